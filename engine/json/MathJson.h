/*
 * Supplies the to_json / from_json pairs that ReadValue and WriteValue pick up for math types.
 * Each reader checks the shape first and fetches every component before it assigns, so a bad value
 * leaves the target unchanged. The exceptions thrown here name just the type; ReadValue catches
 * them and puts the field's path in front.
 */
#pragma once
// JSON forms of the math types: vectors, quaternions and colours as arrays of numbers
// ([x, y, z], [x, y, z, w], [r, g, b, a]); a Rect as {"x","y","width","height"}.
#include "engine/json/JsonSerializers.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace engine {

namespace detail {
// Floats are written in their shortest form (0.1, not 0.10000000149011612).
inline double F(float v) { return json_detail::ShortFloat(v); }
// The size is tested because the readers index j without further checks. null is not an array, so
// unlike a null string or list it is an error here.
inline void ExpectArray(const nlohmann::json& j, size_t n, const char* type) {
    if (!j.is_array() || j.size() != n)
        throw std::runtime_error(std::string(type) + ": expected an array of " + std::to_string(n) + " numbers");
}
} // namespace detail

// nlohmann turns a braced list of plain numbers into an array.
inline void to_json(nlohmann::json& j, const Vector2& v) { j = {detail::F(v.x), detail::F(v.y)}; }
inline void from_json(const nlohmann::json& j, Vector2& v) {
    detail::ExpectArray(j, 2, "Vector2");
    v = Vector2(j[0].get<float>(), j[1].get<float>());
}
inline void to_json(nlohmann::json& j, const Vector3& v) { j = {detail::F(v.x), detail::F(v.y), detail::F(v.z)}; }
inline void from_json(const nlohmann::json& j, Vector3& v) {
    detail::ExpectArray(j, 3, "Vector3");
    v = Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}
inline void to_json(nlohmann::json& j, const Vector4& v) {
    j = {detail::F(v.x), detail::F(v.y), detail::F(v.z), detail::F(v.w)};
}
inline void from_json(const nlohmann::json& j, Vector4& v) {
    detail::ExpectArray(j, 4, "Vector4");
    v = Vector4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>());
}
inline void to_json(nlohmann::json& j, const Quaternion& q) {
    j = {detail::F(q.x), detail::F(q.y), detail::F(q.z), detail::F(q.w)};
}
// The components are passed in array order, so w comes last both in the JSON and in the
// constructor call.
inline void from_json(const nlohmann::json& j, Quaternion& q) {
    detail::ExpectArray(j, 4, "Quaternion");
    q = Quaternion(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>());
}
inline void to_json(nlohmann::json& j, const Color& c) {
    j = {detail::F(c.r), detail::F(c.g), detail::F(c.b), detail::F(c.a)};
}
// Three numbers are accepted as an opaque colour: [1, 0, 0] is read as (1, 0, 0, 1). Writing
// always gives four.
inline void from_json(const nlohmann::json& j, Color& c) {
    if (j.is_array() && j.size() == 3) {
        c = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1.0f);
        return;
    }
    detail::ExpectArray(j, 4, "Color");
    c = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>());
}
// F takes a float, so the components are stored as JSON floats: 255 is written as 255.0, and
// get<uint8_t> converts it back on reading.
inline void to_json(nlohmann::json& j, const Color32& c) {
    j = {detail::F(c.r), detail::F(c.g), detail::F(c.b), detail::F(c.a)};
}
inline void from_json(const nlohmann::json& j, Color32& c) {
    detail::ExpectArray(j, 4, "Color32");
    c = Color32(j[0].get<uint8_t>(), j[1].get<uint8_t>(), j[2].get<uint8_t>(), j[3].get<uint8_t>());
}
// A braced list made only of pairs that start with a string becomes an object, not an array.
inline void to_json(nlohmann::json& j, const Rect& r) {
    j = {{"x", detail::F(r.x)}, {"y", detail::F(r.y)}, {"width", detail::F(r.width)}, {"height", detail::F(r.height)}};
}
// at() throws on a missing key, so all four are required, unlike the fields of a bound record.
inline void from_json(const nlohmann::json& j, Rect& r) {
    r = Rect(j.at("x").get<float>(), j.at("y").get<float>(), j.at("width").get<float>(), j.at("height").get<float>());
}

} // namespace engine
