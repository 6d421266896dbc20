/*
 * Turns race events into translated text and passes it to the screen. The race messages go through
 * Show to GameUI, marked either important or normal, while the coin notice goes to the separate
 * MessageUIManager. Neither target has to exist: without it the message is dropped, not queued, so
 * callers need no check of their own.
 */
#include "game/race/GameMessageManager.h"

#include "game/frame/LocalizeManager.h"
#include "game/frame/StringFormat.h"
#include "game/race/GameUI.h"
#include "game/ui/MessageIconType.h"
#include "game/ui/MessageUIManager.h"

namespace DevAroridi {

GameMessageManager& GameMessageManager::Instance() {
    // Built on first use, so it does not depend on the order in which other statics are
    // initialised.
    static GameMessageManager instance;
    return instance;
}

std::string GameMessageManager::Format(const std::string& key, int64_t number, bool forTitle) {
    // Translates first and then fills in the number, so each language can place it where its
    // sentence needs it.
    return FormatPlaceholders(LocalizeManager::Instance().Translate(key, forTitle), {std::to_string(number)});
}

void GameMessageManager::Show(const std::string& text, GameMessageType type, bool fadeIn) {
    if (GameUI* ui = GameUI::Instance) ui->ShowMessage(text, type, MessageTime, fadeIn);
}

void GameMessageManager::ShowGameStartTitle() {
    Show(LocalizeManager::Instance().Translate("arriveFirst"), GameMessageType::Important);
}
void GameMessageManager::ShowRivalFinishMessage() {
    Show(LocalizeManager::Instance().Translate("rivalFinishGame", true), GameMessageType::Important);
}
void GameMessageManager::ShowTimeOverMessage() {
    Show(LocalizeManager::Instance().Translate("timeOver", true), GameMessageType::Important);
}
void GameMessageManager::ShowReverseDriveMessage() {
    Show(LocalizeManager::Instance().Translate("noneReverse", true), GameMessageType::Important);
}
void GameMessageManager::ShowDriftDistanceMessage(int metres) {
    MessageStringBuiler = Format("doneDriftMeter", metres);
    Show(MessageStringBuiler, GameMessageType::Normal);
}
void GameMessageManager::ShowLeftDistance(int distance, bool metres) {
    // The unit picks both the text and the entrance: kilometre messages fade in, metre messages
    // appear at once. The number is shown as given, so the caller must already have it in that
    // unit.
    MessageStringBuiler = Format(metres ? "distanceToTargetMeter" : "distanceToTargetKM", distance);
    Show(MessageStringBuiler, GameMessageType::Normal, !metres);
}
void GameMessageManager::ShowBrushPastMessage() {
    Show(LocalizeManager::Instance().Translate("brushingPast"), GameMessageType::Normal);
}

void GameMessageManager::ShowMessageGetCoin(uint32_t coins) {
    // Uses the notice display rather than the race message line, so it does not depend on GameUI
    // being present.
    if (MessageUIManager* notices = MessageUIManager::GetInstance())
        notices->Show(MessageIconType::CoinIcon, Format("getCoin", coins, true));
}

} // namespace DevAroridi
