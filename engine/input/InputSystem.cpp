/*
 * Passes the engine's frame start and reset on to Input, with unscaled time as the frame length.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

void InputSystem::Install() {
    static InputSystem system;
    Engine::AddSystem(&system);
}

void InputSystem::BeginFrame() { Input::BeginFrame(Time::unscaledDeltaTime()); }

void InputSystem::OnReset() { Input::Reset(); }

} // namespace engine
