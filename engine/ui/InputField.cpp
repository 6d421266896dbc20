/*
 * Keeps one line of text, filters what goes into it and mirrors it to a label. Text that is set or
 * typed is decoded to characters, passed through Filter, encoded again and compared with the old
 * text; only a difference is stored, shown and then announced. Focus gates typing and brackets an
 * edit: ActivateInputField starts it, and submitting, deselecting or disabling all end it through
 * DeactivateInputField.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

namespace {
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
// Everything from 0x80 up counts as a letter, so accented names pass; callers that want ASCII only
// test c < 0x80 themselves.
bool IsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c >= 0x80; }
} // namespace

// Judges c by what was accepted before it, so a minus fits only at the start and a second point is
// dropped: "1.2.3" becomes "1.23" as a DecimalNumber.
bool InputField::Allows(char32_t c, const std::u32string& before) const {
    if (c == U'\n' || c == U'\r' || c == 0) return false; // one line
    switch (contentType_) {
    case ContentType::Standard:
    case ContentType::Password: return true;
    case ContentType::Pin: return IsDigit(c);
    case ContentType::IntegerNumber: return IsDigit(c) || (c == U'-' && before.empty());
    case ContentType::DecimalNumber:
        return IsDigit(c) || (c == U'-' && before.empty()) || (c == U'.' && before.find(U'.') == std::u32string::npos);
    case ContentType::Alphanumeric: return IsDigit(c) || (c < 0x80 && IsLetter(c));
    case ContentType::Name: return IsLetter(c) || c == U' ' || c == U'\'' || c == U'-';
    case ContentType::EmailAddress:
        return c < 0x80 && (IsDigit(c) || IsLetter(c) ||
                            std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.@").find(c) != std::u32string_view::npos);
    }
    return true;
}

// Characters already in `before` are not checked again but do count towards the limit; rejected
// ones do not. With limit 4 and IntegerNumber, "12" plus "a345" gives "1234".
std::u32string InputField::Filter(const std::u32string& before, const std::u32string& in) const {
    std::u32string out = before;
    for (char32_t c : in) {
        if (characterLimit_ > 0 && out.size() >= static_cast<size_t>(characterLimit_)) break;
        if (Allows(c, out)) out.push_back(c);
    }
    return out;
}

void InputField::SetText(std::string text, bool notify) {
    std::string filtered = RichText::Encode(Filter({}, RichText::Decode(text)));
    // Compared after filtering, so input that filters down to the present text raises no event.
    if (filtered == text_) return;
    text_ = std::move(filtered);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::set_characterLimit(int n) {
    characterLimit_ = std::max(0, n);
    // Runs the present text through the filter again, which cuts it to the new limit and tells
    // listeners if it got shorter.
    SetText(text_, true);
}

Text* InputField::textComponent() const { return textComponent_.Get(); }
void InputField::set_textComponent(Text* t) {
    textComponent_ = Ref<Text>(t);
    UpdateLabel();
}
Graphic* InputField::placeholder() const { return placeholder_.Get(); }
void InputField::set_placeholder(Graphic* g) {
    placeholder_ = Ref<Graphic>(g);
    UpdateLabel();
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
    // An object that is already selected is not selected again.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() != &gameObject())
        es->SetSelectedGameObject(&gameObject());
}

void InputField::DeactivateInputField() {
    // Makes onEndEdit fire once per edit: after Submit, a later deselect finds focused_ false. The
    // flag is cleared before the event, so a listener that calls back in returns here.
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::AppendText(std::string_view typed) {
    if (!focused_ || readOnly_) return;
    std::string next = RichText::Encode(Filter(RichText::Decode(text_), RichText::Decode(typed)));
    if (next == text_) return;
    text_ = std::move(next);
    UpdateLabel();
    onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
    if (!focused_ || readOnly_ || text_.empty()) return;
    // Decoded first so that a whole character goes, not one byte of its encoding.
    std::u32string chars = RichText::Decode(text_);
    chars.pop_back();
    text_ = RichText::Encode(chars);
    UpdateLabel();
    onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent_.Get()) {
        label->set_supportRichText(false);
        // One asterisk per character, not per byte.
        if (contentType_ == ContentType::Password || contentType_ == ContentType::Pin)
            label->set_text(std::string(RichText::CharacterCount(text_), '*'));
        else label->set_text(text_);
    }
    if (Graphic* p = placeholder_.Get()) p->set_enabled(text_.empty());
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored text in line with the limit and content type without raising
    // onValueChanged.
    text_ = RichText::Encode(Filter({}, RichText::Decode(text_)));
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Rebuild(CanvasUpdate phase) {
    Selectable::Rebuild(phase);
    // Done before the layout so that sizes are measured from the current label text.
    if (phase == CanvasUpdate::PreLayout) UpdateLabel();
}

} // namespace engine
