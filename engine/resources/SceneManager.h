#pragma once
#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class LoadSceneMode { Single, Additive };

// Loads scenes from the resource folder. The build list, scenes/build.json, is an array of
// resource paths (["Scenes/Loader", "Scenes/Garage"]); each names a .scene.json file:
//   {"name": "Loader", "objects": [ tree, tree, ... ]}
// with trees in the form of engine/core/ObjectTree.h (template references allowed).
//
// A single-mode load destroys every object of every loaded scene except the persistent
// (DontDestroyOnLoad) scene, unloads those scenes, builds the new one, makes it the active
// scene and fires sceneLoaded. An additive load keeps the others (and the active scene).
// Errors (an index out of range, a missing or broken file) are logged; nothing is loaded.
class SceneManager {
public:
    // Loads at the start of the next frame.
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // By the scene's name ("Garage") or its path in the build list ("Scenes/Garage").
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads now (the app's first scene, tests); nullptr on error.
    static Scene* LoadSceneNow(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

    // Loads over the next frames: the file is read and parsed in the first, then progress rises
    // by 0.3 per frame to 0.9 and holds there until allowSceneActivation is true; in a later
    // frame the scene activates, and the operation is done with progress 1. A failed load is
    // done without a scene. Loads activate in the order they were asked for.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);

    static Scene* GetActiveScene();
    // False when the scene is not loaded.
    static bool SetActiveScene(Scene* scene);
    // The loaded scenes (not the persistent or asset scenes).
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetSceneByBuildIndex(int buildIndex); // a loaded scene, or nullptr
    static int sceneCountInBuildSettings();
    // The build list's paths; -1 from BuildIndexOf when `nameOrPath` is not in it.
    static const std::vector<std::string>& BuildList();
    static int BuildIndexOf(const std::string& nameOrPath);
    // Destroys the scene's objects now and unloads it; the last loaded scene stays (logged).
    static void UnloadScene(Scene* scene);

    // After a load, once the scene's objects have run Awake and OnEnable.
    static Event<Scene*, LoadSceneMode> sceneLoaded;

    // Engine reset: drops the queued loads and the cached build list.
    static void Reset();
};

} // namespace engine
