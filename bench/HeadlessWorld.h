#pragma once
// The engine as the car benches run it: the virtual clock, a fresh world with the physics and
// render types, the game's resource folder and an empty configuration store.
#include "game/data/ConfigFileManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Render.h"
#include "engine/resources/Resources.h"

#include <memory>

inline void StartHeadlessWorld(float fixedStep) {
    engine::Engine::SetClock(std::make_unique<engine::VirtualClock>());
    engine::Engine::Reset();
    engine::Time::set_fixedDeltaTime(fixedStep);
    engine::RegisterPhysicsTypes();
    engine::RegisterPhysicsLoaders();
    engine::RegisterRenderTypes();
    engine::RegisterRenderLoaders();
    engine::PhysicsWorld::Get();
    engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
    DevAroridi::ConfigFileManager::Instance().Clear();
}
