/*
 * Holds the view size and dpi in one function-local static, created on first use with defaults
 * that stand until they are set.
 */
#include "engine/ui/Screen.h"

#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {

namespace {
struct ScreenState {
    int width = 1280;
    int height = 720;
    float dpi = 96;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
} // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }

void Screen::SetSize(int width, int height) {
    S().width = std::max(1, width);
    S().height = std::max(1, height);
    // Comes after both fields are stored, so the canvases see the new pair.
    Canvas::ForceUpdateCanvases();
}

void Screen::set_dpi(float dpi) { S().dpi = dpi > 0 ? dpi : 96; }

} // namespace engine
