/*
 * Passes video requests on to the installed player, or shows a translated message line when there
 * is none.
 */
#include "game/ui/RewardVideo.h"

#include "engine/core/Log.h"
#include "game/frame/LocalizeManager.h"
#include "game/ui/MessageTextManager.h"

#include <exception>

namespace DevAroridi {

RewardVideo::Player& RewardVideo::player() {
    static Player installed;
    return installed;
}

void RewardVideo::SetPlayer(Player p) { player() = std::move(p); }

// Without a player `onFinished` is dropped and never runs.
void RewardVideo::Show(Action onFinished) {
    if (!player()) {
        engine::Log::Warning("Rewarded video asked for, but no advert manager is set up");
        ShowNoVideoMessage();
        return;
    }
    player()(std::move(onFinished));
}

// A failed translation is logged and ends the call; without a MessageTextManager the text reaches
// only the debug log.
void RewardVideo::ShowNoVideoMessage() {
    std::string text;
    try {
        text = LocalizeManager::Instance().TranslateByIndex("noVideo");
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return;
    }
    engine::Log::Debug("Message line: " + text);
    if (MessageTextManager::Instance) MessageTextManager::Instance->ShowMessage(text);
}

} // namespace DevAroridi
