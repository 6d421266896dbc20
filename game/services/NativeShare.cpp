/*
 * Shares text through the platform's share sheet after a short delay run as a coroutine.
 */
#include "game/services/NativeShare.h"

#include "engine/platform/ShareSheet.h"

namespace DevAroridi {

void NativeShare::ShareWithTextOnly(const std::string& text, const std::string& title) {
    StartCoroutine(DelayShare(text, title, std::nullopt));
}

// The strings are taken by value because the coroutine resumes after the caller has returned, when
// references could dangle.
engine::Routine NativeShare::DelayShare(std::string text, std::string title, std::optional<std::string> imagePath) {
    co_await engine::WaitForSeconds(ShareDelay);
    Share(text, imagePath, std::nullopt, title);
}

void NativeShare::Share(const std::string& shareText, const std::optional<std::string>& imagePath,
                        const std::optional<std::string>&, const std::string& subject) {
    engine::ShareSheet::Current().Share(shareText, subject, imagePath);
}

} // namespace DevAroridi
