/*
 * Asks the World for this scene's roots, keeping no list itself.
 */
#include "engine/core/Scene.h"

#include "engine/core/World.h"

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const { return World::Get().RootsOf(this); }

} // namespace engine
