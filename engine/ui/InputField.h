#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <string>
#include <string_view>

namespace engine {

class Graphic;
class Text;

// A line of text the player types. A click focuses it; typed text (from the platform's text
// input, through EventSystem::InjectText, or AppendText) goes in while it is focused, limited
// to characterLimit characters (0: no limit) and to what the content type allows. onValueChanged
// is raised when the text changes; onEndEdit when editing ends (Submit, or focus moving away).
// The text component shows the text literally (never as markup); the placeholder shows while
// the text is empty.
class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };

    const std::string& text() const { return text_; }
    // Truncated to the limit and filtered by the content type; raises onValueChanged on a change.
    void set_text(std::string text) { SetText(std::move(text), true); }
    void SetTextWithoutNotify(std::string text) { SetText(std::move(text), false); }
    int characterLimit() const { return characterLimit_; }
    void set_characterLimit(int n);
    ContentType contentType() const { return contentType_; }
    void set_contentType(ContentType t) { contentType_ = t; }
    bool readOnly() const { return readOnly_; }
    void set_readOnly(bool on) { readOnly_ = on; }

    Text* textComponent() const;
    void set_textComponent(Text* t);
    Graphic* placeholder() const;
    void set_placeholder(Graphic* g);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends editing: onEndEdit with the text.
    void DeactivateInputField();

    // Typing, while focused and not read-only.
    void AppendText(std::string_view typed);
    void Backspace();
    void Submit() { DeactivateInputField(); }

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Rebuild(CanvasUpdate phase) override;

private:
    friend void RegisterUITypes();
    void SetText(std::string text, bool notify);
    // Keeps the characters of `in` that the content type allows after `before`, up to the limit.
    std::u32string Filter(const std::u32string& before, const std::u32string& in) const;
    bool Allows(char32_t c, const std::u32string& before) const;
    void UpdateLabel();

    std::string text_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    bool readOnly_ = false;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
};

} // namespace engine
