#include "game/frame/LocalizeText.h"

#include "game/frame/LocalizeManager.h"

namespace DevAroridi {

void LocalizeText::OnEnable() {
    // UI seam: when `text` (the Text component reference) is not set, take the Text
    // component of this object here.
    LocalizeManager& localize = LocalizeManager::Instance();
    const int32_t language = static_cast<int32_t>(localize.GetLanguage());
    if (currentLangageType == language) return;
    SetShownText(localize.Translate(Key, true));
    currentLangageType = language;
}

void LocalizeText::SetShownText(const std::string& value) {
    shownText = value;
    // UI seam: set the Text component's text to `value` here.
}

} // namespace DevAroridi
