/*
 * Turns scene files into live scenes, at once, at the start of the next frame or spread over
 * several. The ways to load meet in two steps: Parse reads a file and expands its templates, then
 * Activate creates the scene, builds its objects and fires sceneLoaded. LoadSceneNow runs both
 * inside the call, LoadScene queues a request, and LoadSceneAsync queues a load that BeginFrame
 * moves on frame by frame. The queues and the cached build list share one State, and the frame
 * system is registered on first use. Names are turned into build indexes before a load is queued
 * or run.
 */
#include "engine/resources/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/SafeCall.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

#include <optional>

namespace engine {

using nlohmann::json;

Event<Scene*, LoadSceneMode> SceneManager::sceneLoaded;

namespace {

// A scene file read, parsed and with its templates expanded, ready to build.
struct ParsedScene {
    std::string name;
    std::string path;
    std::string source; // the file, for messages
    int buildIndex = -1;
    std::vector<json> trees;
};

// One LoadSceneAsync call. BeginFrame moves it on by one step a frame, and the caller watches it
// through op.
struct AsyncLoad {
    std::shared_ptr<AsyncOperation> op;
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    int steps = 0; // 0: not read yet; 1..3: progress 0.3, 0.6, 0.9
    std::optional<ParsedScene> scene;
    // Set when the load has activated or failed; BeginFrame removes such entries after its loop.
    bool finished = false;
};

struct Request {
    // Not checked when queued: a bad index is logged by Parse when the request is carried out.
    int buildIndex;
    LoadSceneMode mode;
};

// Carries out the loads asked for during the previous frame, before anything reads the new one.
class SceneSystem : public EngineSystem {
public:
    void BeginFrame() override;
    void OnReset() override { SceneManager::Reset(); }
};

struct State {
    std::vector<std::string> build;
    std::filesystem::path buildRoot;
    bool buildRead = false;
    std::vector<Request> requests;
    std::vector<std::shared_ptr<AsyncLoad>> loads;
    SceneSystem system;
    bool systemAdded = false;
};

// Built on first use, so a call made during static initialization elsewhere still finds it
// constructed. Being static, it also keeps the address of `system` valid after AddSystem has been
// given it.
State& S() {
    static State s;
    return s;
}

// Reset leaves systemAdded set, so the system is added once per process.
void EnsureSystem() {
    if (S().systemAdded) return;
    S().systemAdded = true;
    Engine::AddSystem(&S().system);
}

std::optional<ParsedScene> Parse(int buildIndex) {
    const auto& list = SceneManager::BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Log::Error("Scene build index " + std::to_string(buildIndex) + " is out of range: the build list has " +
                   std::to_string(list.size()) + " scenes");
        return std::nullopt;
    }
    const std::string& path = list[buildIndex];
    auto file = Resources::FindFile(path, ".scene.json");
    if (!file) {
        Log::Error("Scene '" + path + "' (build index " + std::to_string(buildIndex) + ") not found in " +
                   Resources::Root().string());
        return std::nullopt;
    }
    std::optional<json> doc = Resources::ReadJson(*file);
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        Log::Error("Can't load " + file->string() + ": a scene file is one JSON object");
        return std::nullopt;
    }
    ParsedScene p;
    p.path = path;
    p.source = file->string();
    p.buildIndex = buildIndex;
    // The "name" key wins when it is a string. Otherwise the file name without its 11-character
    // ending is used: "Garage.scene.json" has 17 characters, so the first 6 give "Garage".
    if (auto name = doc->find("name"); name != doc->end() && name->is_string()) {
        p.name = name->get<std::string>();
    } else {
        std::string fileName = file->filename().string();
        p.name = fileName.substr(0, fileName.size() - std::string(".scene.json").size());
    }
    // A file without "objects" is a valid empty scene, but "objects" of another type fails the
    // whole load.
    if (auto objects = doc->find("objects"); objects != doc->end()) {
        if (!objects->is_array()) {
            Log::Error("Can't load " + p.source + ": \"objects\" is not a list");
            return std::nullopt;
        }
        // Templates are expanded here rather than in Activate, so an asynchronous load does this
        // work in its first step and activation only has to build.
        for (const json& tree : *objects) p.trees.push_back(Resources::ExpandTemplates(tree, p.source));
    }
    return p;
}

// Works from a parsed scene, so a broken file has already been refused before the loaded scenes
// are touched.
Scene* Activate(const ParsedScene& p, LoadSceneMode mode) {
    World& world = World::Get();
    std::vector<Scene*> old;
    // Taken before CreateScene, so the new scene is not among those to unload.
    if (mode == LoadSceneMode::Single) old = world.LoadedScenes();
    Scene* scene = world.CreateScene(p.name, p.buildIndex);
    scene->set_path(p.path);
    if (mode == LoadSceneMode::Single) {
        // Active first, so objects made by OnDestroy of the old ones land in the new scene.
        world.SetActiveScene(scene);
        // Goes to World directly: the last-scene check in SceneManager::UnloadScene is not needed,
        // as the new scene already exists.
        for (Scene* s : old) world.UnloadScene(s);
    }
    // All roots at once: objects of a scene refer to each other across roots.
    SafeCall("building scene " + p.source, [&] { ObjectTree::BuildAll(json(p.trees), scene, p.source); });
    SceneManager::sceneLoaded.Invoke(scene, mode);
    return scene;
}

// Carries out the plain requests first, then gives each asynchronous load one step.
void SceneSystem::BeginFrame() {
    State& s = S();
    // Moved out because building a scene can run code that calls LoadScene, which would grow the
    // list during the loop. Such new requests wait in the emptied list for the next frame.
    auto requests = std::move(s.requests);
    s.requests.clear();
    // Run in the order asked for: of two single-mode requests in a frame, the first scene is fully
    // built and then replaced by the second.
    for (const Request& r : requests) SceneManager::LoadSceneNow(r.buildIndex, r.mode);

    // A copy: activating a scene may start new loads, which begin next frame.
    auto loads = s.loads;
    bool blocked = false; // an earlier load has not activated yet
    // The copied shared pointers keep an entry alive even if activating a scene leads to Reset,
    // which clears s.loads.
    for (auto& l : loads) {
        if (l->steps == 0) {
            l->scene = Parse(l->buildIndex);
            if (!l->scene) {
                l->finished = true;
                l->op->Complete();
                // Skips `blocked = true`, so a failed load does not hold up the ones behind it.
                continue;
            }
            l->steps = 1;
            l->op->SetProgress(0.3f);
        } else if (l->steps < 3) {
            ++l->steps;
            // Frames one to three report 0.3, 0.6 and 0.9, so the scene activates in the fourth
            // frame at the earliest. 0.9f is spelled out because 0.3f * 3 rounds to a slightly
            // larger float, and a comparison with 0.9f would miss it.
            l->op->SetProgress(l->steps == 3 ? 0.9f : 0.3f * static_cast<float>(l->steps));
        } else if (!blocked && l->op->allowSceneActivation) {
            Activate(*l->scene, l->mode);
            l->finished = true;
            // Comes after Activate, so whoever sees the operation done also finds the scene built.
            l->op->Complete();
            continue;
        }
        // Reached by a load that is still pending, including one held back by
        // allowSceneActivation. Those behind it still advance to 0.9 but can't activate before it.
        blocked = true;
    }
    // Goes by the flag, not by position, since s.loads may have grown or been cleared since the
    // copy was made.
    std::erase_if(s.loads, [](const auto& l) { return l->finished; });
}

// Gives the caller an operation that is already done, so code waiting on it goes on at once and
// needs no null check.
std::shared_ptr<AsyncOperation> Failed() {
    auto op = std::make_shared<AsyncOperation>();
    op->Complete();
    return op;
}

} // namespace

// Returns a reference to the cached list, so a later Reset or change of resource root alters what
// the caller holds.
const std::vector<std::string>& SceneManager::BuildList() {
    EnsureSystem();
    State& s = S();
    if (s.buildRead && s.buildRoot == Resources::Root()) return s.build;
    s.build.clear();
    // Set before the file is looked for, so a missing or broken list is cached as empty or partial
    // and logged once, not on every call.
    s.buildRead = true;
    s.buildRoot = Resources::Root();
    auto file = Resources::FindFile("scenes/build", ".json");
    if (!file) {
        if (!s.buildRoot.empty()) Log::Warning("No build list (scenes/build.json) in " + s.buildRoot.string());
        return s.build;
    }
    std::optional<json> doc = Resources::ReadJson(*file);
    if (!doc) return s.build;
    if (!doc->is_array()) {
        Log::Error("Can't load " + file->string() + ": the build list is an array of scene paths");
        return s.build;
    }
    for (const json& entry : *doc) {
        if (entry.is_string()) {
            s.build.push_back(entry.get<std::string>());
        } else {
            // Kept as an empty entry so the indexes after it stay right.
            Log::Error("Entry " + std::to_string(s.build.size()) + " of " + file->string() + " is not a path");
            // For example, ["A", 5, "B"] keeps "B" at index 2.
            s.build.emplace_back();
        }
    }
    return s.build;
}

// Matches the whole path or its last part, not the "name" key inside the scene file. When two
// entries end in the same part, the first one is found; the other needs its full path.
int SceneManager::BuildIndexOf(const std::string& nameOrPath) {
    const std::string wanted = Resources::NormalizePath(nameOrPath);
    const auto& list = BuildList();
    for (size_t i = 0; i < list.size(); ++i) {
        std::string path = Resources::NormalizePath(list[i]);
        std::string last = path.substr(path.rfind('/') + 1); // npos + 1 == 0
        // The blank entries that BuildList keeps for broken ones are skipped, so they can't be
        // found by name.
        if (!path.empty() && (path == wanted || last == wanted)) return static_cast<int>(i);
    }
    return -1;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(BuildList().size()); }

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    EnsureSystem();
    S().requests.push_back({buildIndex, mode});
}

// The name is looked up now, so an unknown one is logged during this call, while a missing file
// shows up in the next frame.
void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' is not in the build list");
        return;
    }
    LoadScene(index, mode);
}

// Parse comes first, so on an error the scenes already loaded stay as they are.
Scene* SceneManager::LoadSceneNow(int buildIndex, LoadSceneMode mode) {
    EnsureSystem();
    std::optional<ParsedScene> p = Parse(buildIndex);
    return p ? Activate(*p, mode) : nullptr;
}

Scene* SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' is not in the build list");
        return nullptr;
    }
    return LoadSceneNow(index, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    EnsureSystem();
    auto load = std::make_shared<AsyncLoad>();
    load->op = std::make_shared<AsyncOperation>();
    load->buildIndex = buildIndex;
    load->mode = mode;
    // The queue holds its own reference, so the load goes on even if the caller drops the returned
    // operation.
    S().loads.push_back(load);
    return load->op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' is not in the build list");
        return Failed();
    }
    return LoadSceneAsync(index, mode);
}

Scene* SceneManager::GetActiveScene() { return World::Get().activeScene(); }

// Also refuses asset scenes and the persistent scene, loaded or not.
bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded() || scene->isAssetScene() || scene == World::Get().persistentScene()) return false;
    World::Get().SetActiveScene(scene);
    return true;
}

int SceneManager::sceneCount() { return static_cast<int>(World::Get().LoadedScenes().size()); }

// The index is a position among the loaded scenes, not a build index.
Scene* SceneManager::GetSceneAt(int index) {
    auto scenes = World::Get().LoadedScenes();
    return index >= 0 && index < static_cast<int>(scenes.size()) ? scenes[index] : nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (Scene* s : World::Get().LoadedScenes())
        if (s->name() == name) return s;
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
    // A negative index finds nothing, even if a loaded scene carries the same negative number.
    for (Scene* s : World::Get().LoadedScenes())
        if (buildIndex >= 0 && s->buildIndex() == buildIndex) return s;
    return nullptr;
}

void SceneManager::UnloadScene(Scene* scene) {
    if (!scene || !scene->isLoaded()) return;
    // Objects made with no scene loaded would belong nowhere.
    if (sceneCount() <= 1) {
        Log::Warning("Can't unload '" + scene->name() + "': it is the last loaded scene");
        return;
    }
    World::Get().UnloadScene(scene);
}

void SceneManager::Reset() {
    State& s = S();
    s.requests.clear();
    s.loads.clear();
    // Makes the next BuildList call read the file again even when the resource root is unchanged.
    s.buildRead = false;
    s.build.clear();
}

} // namespace engine
