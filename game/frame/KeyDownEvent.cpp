/*
 * Polls one button in Update and uses isDown as a latch, so the callback runs again only after a
 * release has been seen.
 */
#include "game/frame/KeyDownEvent.h"

#include "engine/input/Input.h"

namespace DevAroridi {

void KeyDownEvent::RegisterKeyDownEvent(std::string keyName, KeyDownEventDelegate onKeyDown) {
    KeyName = std::move(keyName);
    OnKeyDown = std::move(onKeyDown);
}

void KeyDownEvent::Update() {
    if (engine::Input::GetButtonDown(KeyName) && !isDown) {
        isDown = true;
        if (OnKeyDown) OnKeyDown();
    } else if (engine::Input::GetButtonUp(KeyName) && isDown) {
        isDown = false;
    }
}

} // namespace DevAroridi
