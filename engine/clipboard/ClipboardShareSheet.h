#pragma once
#include "engine/platform/ShareSheet.h"

namespace engine {

// The share sheet of a desktop: the text goes to the clipboard through SDL, for the player to
// paste wherever they like. Without a desktop (no SDL video, no display to start it on) the
// share goes to the log. Kept in its own module so that headless programs need not link SDL.
class ClipboardShareSheet : public ShareSheet {
public:
    ~ClipboardShareSheet() override;

    void Share(const std::string& text, const std::string& subject,
               const std::optional<std::string>& imagePath) override;

private:
    bool EnsureVideo();

    // SDL's video part was started here (a window module may have started it already).
    bool startedVideo_ = false;
    LogShareSheet log_;
};

} // namespace engine
