/*
 * Measures a text block in local units and places it around the object's origin. LineWidths does
 * the walk over the characters; width, height and LocalRect are all derived from it, so each call
 * measures the text again.
 */
#include "engine/render/TextMesh.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace engine {

TextMesh::TextMesh() : font_(Font::Default()) {}

void TextMesh::Awake() {
    if (!font_) font_ = Font::Default();
}

std::vector<float> TextMesh::LineWidths() const {
    // Starts with one line, so the result is never empty: empty text is one line of width 0, and
    // "A\n" counts as two lines.
    std::vector<float> widths{0};
    const int size = EffectiveSize();
    for (char32_t ch : Font::DecodeUtf8(text_)) {
        if (ch == U'\n') {
            widths.push_back(0);
            continue;
        }
        CharacterInfo info;
        if (font_->GetCharacterInfo(ch, size, fontStyle_, info))
            widths.back() += static_cast<float>(info.advance) * Scale();
    }
    return widths;
}

float TextMesh::width() const {
    std::vector<float> w = LineWidths();
    return *std::max_element(w.begin(), w.end());
}

float TextMesh::height() const {
    const float lines = static_cast<float>(LineWidths().size());
    return lines * static_cast<float>(font_->lineHeight(EffectiveSize())) * lineSpacing_ * Scale();
}

Rect TextMesh::LocalRect() const {
    const float w = width(), h = height();
    const float x = -HorizontalFraction(anchor_) * w;
    // The anchor's fraction counts down from the top; the rect's y is its bottom edge.
    const float top = VerticalFractionFromTop(anchor_) * h;
    // With h = 2 and a fraction of 0.5, top is 1 and the rect runs from y = -1 to 1.
    return {x, top - h, w, h};
}

namespace {
// Indexed by the TextAnchor value in both directions, so the order must follow the enum.
const char* const kAnchorNames[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
}

void to_json(nlohmann::json& j, const TextMesh::AnchorValue& a) { j = kAnchorNames[static_cast<int>(a.value)]; }

void from_json(const nlohmann::json& j, TextMesh::AnchorValue& a) {
    // Files may also give the anchor as its number.
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v < 0 || v > 8) throw std::runtime_error("anchor must be 0..8");
        a.value = static_cast<TextAnchor>(v);
        return;
    }
    std::string name = j.get<std::string>();
    for (int i = 0; i < 9; ++i)
        if (name == kAnchorNames[i]) {
            a.value = static_cast<TextAnchor>(i);
            return;
        }
    throw std::runtime_error("unknown anchor '" + name + "'");
}

} // namespace engine
