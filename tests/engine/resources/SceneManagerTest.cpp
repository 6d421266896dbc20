/*
 * Checks how SceneManager loads, activates and unloads scenes, whether at once, at the next frame
 * or spread over several frames. SetUp writes a build list and the scene and template files it
 * leads to; the order of that list gives the indices the tests load by. Tracker components append
 * to one list of events when they wake and when they are destroyed, and the tests read it to learn
 * what happened and in which order. Deferred loads move on only as a test runs frames, so the
 * calls to Frames(1) mark the points where state may change.
 */
#include "engine/resources/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "tests/engine/resources/ResourceFolder.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::FloatEq;

namespace {

// Kept in the order the calls came, which Position relies on. It outlives each fixture, so SetUp
// empties it.
std::vector<std::string> events;

struct Tracker : Component {
    // Set from the scene file. An Awake that ran before the fields were filled would be recorded
    // as "?.Awake".
    std::string label = "?";
    void Awake() override { events.push_back(label + ".Awake"); }
    void OnDestroy() override { events.push_back(label + ".OnDestroy"); }
};

// Adds nothing to Component; it only gives the async test something to start a coroutine on.
struct Host : Component {};

bool Happened(const std::string& e) { return std::find(events.begin(), events.end(), e) != events.end(); }
// An event that never came yields events.size(), which compares as later than every recorded one.
long Position(const std::string& e) { return std::find(events.begin(), events.end(), e) - events.begin(); }

// The operation is taken by value, so the coroutine owns a share of it while suspended. The flag
// is a plain pointer and must stay valid until the coroutine has finished.
Routine WaitForLoad(std::shared_ptr<AsyncOperation> op, bool* resumed) {
    co_await WaitForAsync(op);
    *resumed = true;
}

class Scenes : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        events.clear();
        TypeRegistry::Get().Register<Tracker>("Test.Tracker").Field("label", &Tracker::label);
        // Build indices follow this order: Loader 0, Garage 1, Broken 2, Missing 3, Messy 4. No
        // file is written for Missing.
        folder.Write("Scenes/build.json",
                     R"(["Scenes/Loader", "Scenes/Garage", "Scenes/Broken", "Scenes/Missing", "Scenes/Messy"])");
        folder.Write("Scenes/Loader.scene.json", R"({"name": "Loader", "objects": [
            {"name": "LoaderRoot", "components": [{"type": "Test.Tracker", "fields": {"label": "loader"}}]}]})");
        folder.Write("Scenes/Garage.scene.json", R"({"name": "Garage", "objects": [
            {"name": "GarageRoot", "components": [{"type": "Test.Tracker", "fields": {"label": "garage"}}]},
            {"template": "Props/Lamp", "name": "Lamp1"}]})");
        folder.Write("Props/Lamp.prefab.json",
                     R"({"name": "Lamp", "components": [{"type": "Test.Tracker", "fields": {"label": "lamp"}}]})");
        // The text stops inside the objects array, so the file exists but can't be parsed.
        folder.Write("Scenes/Broken.scene.json", R"({"name": "Broken", "objects": [)");
        // Only the first entry is sound. The others have an unknown component type, a template
        // that contains itself, a number where an object belongs, and a child whose name is not a
        // string.
        folder.Write("Scenes/Messy.scene.json", R"({"name": "Messy", "objects": [
            {"name": "Ok"},
            {"name": "Odd", "components": [{"type": "No.Such.Component"}]},
            {"template": "Props/Loop"},
            42,
            {"name": "Kids", "children": [{"name": 7}]}]})");
        folder.Write("Props/Loop.prefab.json", R"({"name": "Loop", "children": [{"template": "Props/Loop"}]})");
        // Comes last, when the build list and the scenes are already on disk.
        Resources::SetRoot(folder.root());
    }

    // The label is set after AddComponent returns, so an Awake run inside that call would be
    // recorded under "?". Tests that use these objects look only for their OnDestroy events.
    static GameObject* Tracked(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Tracker>()->label = name;
        return go;
    }

    ResourceFolder folder;
};

TEST_F(Scenes, SingleLoadDestroysEverythingButThePersistentObjects) {
    // Held through a Ref, so the test can ask after the load whether the object is gone without
    // touching a dead pointer.
    Ref<GameObject> old = Tracked("old");
    GameObject* keeper = Tracked("keeper");
    DontDestroyOnLoad(keeper);
    std::vector<std::pair<std::string, LoadSceneMode>> loaded;
    // Declared after the vector its handler writes to, and so destroyed before it.
    Subscription sub = SceneManager::sceneLoaded.Subscribe([&](Scene* s, LoadSceneMode m) {
        loaded.push_back({s->name(), m});
    });

    Scene* loader = SceneManager::LoadSceneNow(0);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->name(), "Loader");
    EXPECT_EQ(loader->buildIndex(), 0);
    EXPECT_EQ(SceneManager::GetActiveScene(), loader);
    // The keeper lives on, yet whatever holds it does not count as a loaded scene.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_TRUE(Happened("old.OnDestroy"));
    EXPECT_FALSE(old);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_NE(GameObject::Find("LoaderRoot"), nullptr);

    // By name, at the start of the next frame.
    SceneManager::LoadScene("garage");
    // Must be checked before the frame runs: the load then replaces this scene, and the pointer is
    // not used again.
    EXPECT_EQ(SceneManager::GetActiveScene(), loader);
    Frames(1);
    Scene* garage = SceneManager::GetActiveScene();
    EXPECT_EQ(garage->name(), "Garage");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(GameObject::Find("LoaderRoot"), nullptr);
    EXPECT_NE(GameObject::Find("Lamp1"), nullptr);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_FALSE(Happened("keeper.OnDestroy"));
    EXPECT_LT(Position("loader.OnDestroy"), Position("garage.Awake")); // the old scene goes first
    // Both ways of loading report through sceneLoaded, once for each scene and with the mode used.
    EXPECT_EQ(loaded, (std::vector<std::pair<std::string, LoadSceneMode>>{{"Loader", LoadSceneMode::Single},
                                                                          {"Garage", LoadSceneMode::Single}}));
}

TEST_F(Scenes, AdditiveLoadKeepsTheOtherScenes) {
    Scene* loader = SceneManager::LoadSceneNow("Scenes/Loader");
    Scene* garage = SceneManager::LoadSceneNow(1, LoadSceneMode::Additive);
    ASSERT_NE(garage, nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // An additive load leaves the active scene as it was; switching takes the explicit
    // SetActiveScene call below.
    EXPECT_EQ(SceneManager::GetActiveScene(), loader);
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1), garage);
    EXPECT_EQ(SceneManager::GetSceneAt(1), garage);
    // GarageRoot and Lamp1; an object built from a template counts as a root like one written in
    // the scene file.
    EXPECT_EQ(garage->GetRootGameObjects().size(), 2u);
    EXPECT_NE(GameObject::Find("LoaderRoot"), nullptr);

    EXPECT_TRUE(SceneManager::SetActiveScene(garage));
    // Garage is active at this point, so unloading it must also hand the active role back to the
    // remaining scene.
    SceneManager::UnloadScene(garage);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene(), loader);
    EXPECT_FALSE(SceneManager::SetActiveScene(garage));
    EXPECT_TRUE(Happened("garage.OnDestroy"));
    EXPECT_NE(GameObject::Find("LoaderRoot"), nullptr);

    // Unloading the only scene left must be refused with a warning, so that there is still an
    // active scene afterwards.
    LogCapture log;
    SceneManager::UnloadScene(loader); // the last one stays
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "last loaded scene"));
    EXPECT_EQ(SceneManager::GetActiveScene(), loader);
    EXPECT_NE(GameObject::Find("LoaderRoot"), nullptr);
}

TEST_F(Scenes, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    GameObject* host = GameObject::Create("host");
    // The load below is a single one and destroys the old scene's objects; the host has to outlast
    // it, or its coroutine would not be there to resume.
    DontDestroyOnLoad(host);
    SceneManager::LoadSceneNow(0);

    auto op = SceneManager::LoadSceneAsync(1);
    // Set before any frame runs, so the scene can't become active on its own.
    op->allowSceneActivation = false;
    bool resumed = false;
    host->AddComponent<Host>()->StartCoroutine(WaitForLoad(op, &resumed));
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        progress.push_back(op->progress());
        EXPECT_FALSE(op->isDone());
    }
    // Progress grows by 0.3 a frame and reaches 0.9 on the third; the last two frames show it
    // waiting there.
    EXPECT_THAT(progress, ElementsAre(FloatEq(0.3f), FloatEq(0.6f), FloatEq(0.9f), FloatEq(0.9f), FloatEq(0.9f)));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Loader");
    // While the load is held back, nothing from the new scene can be found and the old one stays
    // active.
    EXPECT_EQ(GameObject::Find("GarageRoot"), nullptr);
    EXPECT_FALSE(resumed);

    op->allowSceneActivation = true;
    // One frame must cover it all: activation, the removal of the old scene, the finished flag and
    // the waiting coroutine's resumption.
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Garage");
    EXPECT_EQ(GameObject::Find("LoaderRoot"), nullptr);
    EXPECT_TRUE(resumed);
}

TEST_F(Scenes, FailedLoadsAreLoggedAndLoadNothing) {
    // The scene that was active before any load; each failure must leave it active and alone.
    Scene* before = SceneManager::GetActiveScene();
    struct Case {
        int index;
        const char* logged;
    };
    // A file that doesn't parse, a listed scene without a file, and an index beyond the five
    // entries.
    const Case cases[] = {
        {2, "Broken.scene.json"},
        {3, "'Scenes/Missing' (build index 3) not found"},
        {99, "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        LogCapture log;
        EXPECT_EQ(SceneManager::LoadSceneNow(c.index), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        // Drops the message of the immediate load, so the check below can be met only by the async
        // one.
        log.Clear();
        auto op = SceneManager::LoadSceneAsync(c.index);
        // A failed async load still finishes, within one frame, so code waiting for it is not left
        // hanging.
        Frames(1);
        EXPECT_TRUE(op->isDone());
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        EXPECT_EQ(SceneManager::GetActiveScene(), before);
        EXPECT_EQ(SceneManager::sceneCount(), 1);
    }
    LogCapture log;
    EXPECT_EQ(SceneManager::LoadSceneNow("NoSuchScene"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not in the build list"));
}

TEST_F(Scenes, BadPartsOfASceneAreLoggedAndTheRestLoads) {
    LogCapture log;
    Scene* messy = SceneManager::LoadSceneNow("Messy");
    ASSERT_NE(messy, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), messy);
    EXPECT_NE(GameObject::Find("Ok"), nullptr);
    // Trouble inside an entry doesn't cost the whole object: Odd exists without its unknown
    // component, and Loop without its cut child.
    EXPECT_NE(GameObject::Find("Odd"), nullptr);
    EXPECT_NE(GameObject::Find("Loop"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No.Such.Component"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "props/loop -> props/loop"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a JSON object"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't build"));
}

TEST_F(Scenes, BrokenBuildListIsLoggedAndEmpty) {
    ResourceFolder other;
    // Valid JSON, but an object where a list is expected. The capital B also shows that the build
    // list is found regardless of case.
    other.Write("Scenes/Build.json", R"({"first": "Scenes/Loader"})");
    // Opened before the root changes, so the error is caught whether the list is read by SetRoot
    // or by the count call.
    LogCapture log;
    Resources::SetRoot(other.root());
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Build.json"));
    Resources::SetRoot(folder.root());
    // The list is read anew for each root and not remembered as empty. Entries count even if their
    // scene is broken or missing, hence 5.
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 5);
}

} // namespace
