/*
 * Turns JSON text and files into nlohmann trees, and trees back into text. The library's
 * exceptions are caught at these entry points and rethrown as JsonError without their bracketed
 * prefix, while a file that can't be opened or read raises a plain runtime_error.
 */
#include "engine/json/Json.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
// nlohmann's messages start with "[json.exception.parse_error.101] "; the id means nothing to a reader.
std::string WithoutId(const char* message) {
    std::string_view text(message);
    if (text.starts_with("[json.exception.")) {
        const auto end = text.find("] ");
        if (end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    return std::string(text);
}

template <class J>
std::string Dump(const J& tree, bool pretty) {
    try {
        // An indent of -1 puts everything on one line. The strict handler throws on a string that
        // is not valid UTF-8, which then becomes a JsonError.
        return tree.dump(pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(WithoutId(e.what()));
    }
}
} // namespace

Json ParseJson(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(WithoutId(e.what()));
    }
}

Json ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("the file can't be opened");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error("the file can't be read");
    return ParseJson(text.str());
}

std::string DumpJson(const Json& tree, bool pretty) { return Dump(tree, pretty); }
std::string DumpJson(const nlohmann::ordered_json& tree, bool pretty) { return Dump(tree, pretty); }

} // namespace engine
