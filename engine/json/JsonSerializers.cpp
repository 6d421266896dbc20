#include "engine/json/JsonSerializers.h"

#include <charconv>

namespace engine::json_detail {

namespace {
std::string Describe(const nlohmann::json& value) {
    if (value.is_number()) return value.dump();
    return value.type_name();
}
} // namespace

void ThrowExpected(const JsonPath& path, const char* expected, const nlohmann::json& got) {
    throw JsonError(path.ToString() + ": expected " + expected + ", got " + Describe(got));
}

void ThrowOutOfRange(const JsonPath& path, const nlohmann::json& got, const char* typeName) {
    throw JsonError(path.ToString() + ": " + got.dump() + " is out of range for " + typeName);
}

void ThrowBadKey(const JsonPath& keyPath, const char* typeName) {
    throw JsonError(keyPath.ToString() + ": key is not a decimal " + typeName + " number");
}

void ThrowNotFinite(const JsonPath& path, double value) {
    throw JsonError(path.ToString() + ": " + std::to_string(value) + " has no JSON form (not a finite number)");
}

double ShortFloat(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = 0.0;
    std::from_chars(text, written.ptr, shortest);
    // A handful of floats (7.038531e-26f is one) have a shortest form that, read as a double,
    // rounds to the neighbouring float. Those keep their exact value and print longer.
    if (static_cast<float>(shortest) != value) return value;
    return shortest;
}

} // namespace engine::json_detail
