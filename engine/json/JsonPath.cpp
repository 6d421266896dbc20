/*
 * Spells out a path by recursing to the root first, so the parts are appended from the outermost
 * inwards.
 */
#include "engine/json/JsonPath.h"

namespace engine {

std::string JsonPath::ToString() const {
    std::string out;
    AppendTo(out);
    return out.empty() ? std::string("(top level)") : out;
}

void JsonPath::AppendTo(std::string& out) const {
    if (parent_) parent_->AppendTo(out);
    switch (kind_) {
    case Kind::Root: out += text_; break;
    case Kind::Field:
        // Without a label before it, a field prints as "Radius", not ".Radius".
        if (!out.empty()) out += '.';
        out += text_;
        break;
    case Kind::Index:
        out += '[';
        out += std::to_string(index_);
        out += ']';
        break;
    case Kind::Key:
        out += "[\"";
        out += text_;
        out += "\"]";
        break;
    }
}

} // namespace engine
