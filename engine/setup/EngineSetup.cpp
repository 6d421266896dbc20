#include "engine/setup/EngineSetup.h"

#include "engine/audio/Audio.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Vector2.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"

namespace engine {

void SetupEngine() {
    RegisterAudioLoaders();
    RegisterAudioTypes();
    RegisterPhysicsLoaders();
    RegisterPhysicsTypes();
    RegisterRenderLoaders();
    RegisterRenderTypes();
    RegisterUITypes();
    InputSystem::Install();
    UISystem::Install();
    // Cameras size their projection from the UI's screen, the one place the window size lives.
    Camera::SetScreenSizeSource(
        [] { return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())); });
}

} // namespace engine
