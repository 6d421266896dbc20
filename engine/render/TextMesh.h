#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Font.h"
#include "engine/ui/TextAnchor.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextAlignment { Left, Center, Right };

// Text drawn in the 3D scene (licence plates, labels), by the MeshRenderer on the same object.
// One pixel of the font at fontSize is characterSize × 0.1 local units, so a line is
// Σ advance × characterSize × 0.1 wide. A fontSize of 0 means the font's own size.
class TextMesh : public Component {
public:
    TextMesh();

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    // Never null: text without a font uses Font::Default().
    const std::shared_ptr<Font>& font() const { return font_; }
    void set_font(std::shared_ptr<Font> font) { font_ = font ? std::move(font) : Font::Default(); }
    int fontSize() const { return fontSize_; }
    void set_fontSize(int size) { fontSize_ = size; }
    FontStyle fontStyle() const { return fontStyle_; }
    void set_fontStyle(FontStyle style) { fontStyle_ = style; }
    float characterSize() const { return characterSize_; }
    void set_characterSize(float size) { characterSize_ = size; }
    float lineSpacing() const { return lineSpacing_; }
    void set_lineSpacing(float spacing) { lineSpacing_ = spacing; }
    // Which point of the text block sits at the object's origin.
    TextAnchor anchor() const { return anchor_; }
    void set_anchor(TextAnchor a) { anchor_ = a; }
    // How lines of different widths line up with each other.
    TextAlignment alignment() const { return alignment_; }
    void set_alignment(TextAlignment a) { alignment_ = a; }
    Color color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }

    // Widths of the lines (split at '\n'), in local units.
    std::vector<float> LineWidths() const;
    // The widest line, in local units.
    float width() const;
    // All lines, in local units.
    float height() const;
    // The block of text around the object's origin (x right, y up), placed by the anchor.
    Rect LocalRect() const;

    // A file that sets the font to null gets the default one.
    void Awake() override;

    // The anchor as files write it, by name ("MiddleCenter"). Its own type, because the UI
    // module writes TextAnchor for its widgets in its own way.
    struct AnchorValue {
        TextAnchor value = TextAnchor::UpperLeft;
        friend void to_json(nlohmann::json& j, const AnchorValue& a);
        friend void from_json(const nlohmann::json& j, AnchorValue& a);
    };

private:
    friend void RegisterRenderTypes();
    AnchorValue anchorValue() const { return {anchor_}; }
    void set_anchorValue(AnchorValue a) { anchor_ = a.value; }
    float Scale() const { return characterSize_ * 0.1f; }
    int EffectiveSize() const { return fontSize_ > 0 ? fontSize_ : font_->fontSize(); }

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 0;
    FontStyle fontStyle_ = FontStyle::Normal;
    float characterSize_ = 1;
    float lineSpacing_ = 1;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    TextAlignment alignment_ = TextAlignment::Left;
    Color color_ = Color::white;
};

} // namespace engine
