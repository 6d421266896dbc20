#pragma once
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIEvent.h"

#include <string>
#include <vector>

namespace engine {

// A text in its rect. With supportRichText the text's markup is read (see RichText): styles,
// sizes, colours and links; a click on a link's characters raises onLinkClicked with the
// link's href. Texts that come from other players should go through RichText::EscapeMarkup
// first. Without rich text the text is shown exactly as it is.
//
// Lines wrap at the rect's width (horizontalOverflow Wrap); with verticalOverflow Truncate,
// lines after the first that end below the rect are not drawn. Its preferred size (for layout
// groups and content size fitters) is that of the laid-out text.
class Text : public Graphic, public IPointerClickHandler, public ILayoutElement {
public:
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class VerticalWrapMode { Truncate, Overflow };

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    const std::string& font() const { return font_; }
    void set_font(std::string name) { font_ = std::move(name); }
    int fontSize() const { return fontSize_; }
    void set_fontSize(int size) { fontSize_ = size > 0 ? size : 1; }
    FontStyle fontStyle() const { return fontStyle_; }
    void set_fontStyle(FontStyle s) { fontStyle_ = s; }
    TextAnchor alignment() const { return alignment_; }
    void set_alignment(TextAnchor a) { alignment_ = a; }
    bool supportRichText() const { return supportRichText_; }
    void set_supportRichText(bool on);
    float lineSpacing() const { return lineSpacing_; }
    void set_lineSpacing(float s) { lineSpacing_ = s; }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void set_horizontalOverflow(HorizontalWrapMode m) { horizontalOverflow_ = m; }
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void set_verticalOverflow(VerticalWrapMode m) { verticalOverflow_ = m; }

    // The styled runs of the text (one plain run without rich text).
    const std::vector<TextSpan>& spans() const;
    // The text as shown, markup removed.
    std::string visibleText() const;
    // Characters shown (code points).
    int characterCount() const;
    bool HasLinks() const;
    // The text laid out in the current rect.
    LaidOutText Layout() const;
    // The href of the link under the screen point; empty when none.
    std::string LinkAt(const Vector2& screenPoint) const;

    // Raised with the href when a link is clicked.
    UIEvent<const std::string&> onLinkClicked;

    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float minHeight() const override { return 0; }
    float preferredHeight() const override;

    void OnPointerClick(PointerEventData& e) override;
    // Clicks on a text without links go on to its parents (a button's label).
    bool WantsPointerEvents() const override { return HasLinks(); }
    void Populate(UIDrawList& list, const UIDrawContext& ctx) const override;
    bool AddDrawInputs(DrawInputs& inputs) const override;

private:
    friend void RegisterUITypes();
    TextLayoutSettings Settings(bool wrap) const;
    // The layout in the current rect, redone only when the spans, the settings or the advance
    // function changed since the last one (texts are drawn every frame, mostly unchanged).
    const LaidOutText& CurrentLayout() const;

    std::string text_;
    std::string font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool supportRichText_ = true;
    float lineSpacing_ = 1;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;

    mutable std::vector<TextSpan> spans_;
    mutable std::string parsedText_;
    mutable bool parsedRich_ = false;
    mutable bool parsed_ = false;
    mutable unsigned spansVersion_ = 0; // counts the parses

    mutable LaidOutText laid_;
    mutable TextLayoutSettings laidSettings_;
    mutable unsigned laidSpansVersion_ = 0;
    mutable unsigned laidAdvanceGeneration_ = 0;
    mutable bool laidValid_ = false;
};

} // namespace engine
