/*
 * Writes each notice to the debug log, then passes it to the banner or message-line layer if that
 * exists. The log line comes first, so it is written even when nothing can be shown.
 */
#include "game/net/ReplyNotices.h"

#include "game/ui/MessageTextManager.h"
#include "game/ui/MessageUIManager.h"
#include "game/ui/UIManager.h"

#include "engine/core/Log.h"

namespace DevAroridi {

std::function<void(uint32_t)> ReplyNotices::ShowCoinBanner;

void ReplyNotices::Banner(MessageIconType icon, const std::string& text) {
    engine::Log::Debug("Banner " + std::to_string(static_cast<int>(icon)) + ": " + text);
    if (UIManager::GetUIRoot()) MessageUIManager::GetInstance()->Show(icon, text);
}

void ReplyNotices::CoinNotice(uint32_t coins) {
    engine::Log::Debug("Coin notice: " + std::to_string(coins));
    // Both are needed: the UI root to show on, and a callback that has been set, since calling an
    // empty std::function throws.
    if (UIManager::GetUIRoot() && ShowCoinBanner) ShowCoinBanner(coins);
}

void ReplyNotices::ErrorLine(const std::string& text) {
    engine::Log::Debug("Error line: " + text);
    if (MessageTextManager::Instance) MessageTextManager::Instance->ShowErrorMessage(text);
}

void ReplyNotices::MessageLine(const std::string& text) {
    engine::Log::Debug("Message line: " + text);
    if (MessageTextManager::Instance) MessageTextManager::Instance->ShowMessage(text);
}

} // namespace DevAroridi
