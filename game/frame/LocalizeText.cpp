/*
 * Shows a key's translation in a label and remembers which language it was made in. Enabling and
 * language changes both lead to Refresh, which returns early while the language is the same, so
 * changing Key alone does not update the label.
 */
#include "game/frame/LocalizeText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/frame/LocalizeManager.h"

namespace DevAroridi {

void LocalizeText::Awake() {
    // A label on an inactive object catches up when it is enabled again (OnEnable).
    LocalizeManager::Instance().LanguageChanged.Subscribe(this, [this] {
        if (isActiveAndEnabled()) Refresh();
    });
}

void LocalizeText::OnEnable() { Refresh(); }

void LocalizeText::Refresh() {
    if (!text) text = GetComponent<engine::Text>();
    LocalizeManager& localize = LocalizeManager::Instance();
    const int32_t language = static_cast<int32_t>(localize.GetLanguage());
    if (currentLangageType == language) return;
    engine::Text* label = text.Get();
    if (!label) {
        engine::Log::Error("LocalizeText \"" + Key + "\" on '" + gameObject().name() + "' has no Text to show it in");
        return;
    }
    label->set_text(localize.Translate(Key, true));
    // Recorded only after Translate has returned, so a label whose key was missing is tried again
    // at the next refresh.
    currentLangageType = language;
}

} // namespace DevAroridi
