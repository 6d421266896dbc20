#pragma once
#include "engine/resources/Asset.h"

#include <cstdint>
#include <span>
#include <string>

namespace engine {

// The contents of a .json, .csv or .txt file.
class TextAsset : public Asset {
public:
    TextAsset(std::string name, std::string contents) : Asset(std::move(name)), contents_(std::move(contents)) {}

    // The contents as text, without a leading UTF-8 byte-order mark.
    std::string_view text() const {
        std::string_view t = contents_;
        if (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
        return t;
    }
    // The file's bytes as they are.
    std::span<const uint8_t> bytes() const {
        return {reinterpret_cast<const uint8_t*>(contents_.data()), contents_.size()};
    }

private:
    std::string contents_;
};

} // namespace engine
