#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <optional>
#include <string>

namespace DevAroridi {

// The system share sheet for the main menu's invitation. The text goes out 0.1 s of game time
// after the call, through the platform's share sheet (on the desktop: the clipboard, or the log).
// The main menu attaches it to its own object.
class NativeShare : public engine::Component {
public:
    static constexpr float ShareDelay = 0.1f; // seconds of game time

    std::string ScreenshotName = "QuorvikScreenshot.png";

    // title: the subject the share sheet shows.
    void ShareWithTextOnly(const std::string& text, const std::string& title);
    // url is not used.
    void Share(const std::string& shareText, const std::optional<std::string>& imagePath,
               const std::optional<std::string>& url, const std::string& subject);

private:
    engine::Routine DelayShare(std::string text, std::string title, std::optional<std::string> imagePath);
};

} // namespace DevAroridi
