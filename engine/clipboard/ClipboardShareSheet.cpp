#include "engine/clipboard/ClipboardShareSheet.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {

namespace {
// SDL would otherwise try the console's display drivers; the clipboard is only worth it on a
// desktop, or where a video driver was named on purpose (SDL_VIDEODRIVER=dummy in tests).
bool DesktopPossible() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}
} // namespace

ClipboardShareSheet::~ClipboardShareSheet() {
    if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool ClipboardShareSheet::EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (!DesktopPossible()) return false;
    // Kept running once started: on X11 the clipboard's text is served by this process.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string("Share: no desktop for the clipboard (") + SDL_GetError() + ")");
        return false;
    }
    startedVideo_ = true;
    return true;
}

void ClipboardShareSheet::Share(const std::string& text, const std::string& subject,
                                const std::optional<std::string>& imagePath) {
    if (!EnsureVideo()) {
        log_.Share(text, subject, imagePath);
        return;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warning(std::string("Share: cannot copy to the clipboard (") + SDL_GetError() + ")");
        log_.Share(text, subject, imagePath);
        return;
    }
    Log::Info("Share \"" + subject + "\": the text is on the clipboard");
}

} // namespace engine
