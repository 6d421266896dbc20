/*
 * Exercises the game's start-up: scene 0 brings in a loader object that looks Main up in the type
 * registry and attaches it, and Main in turn adds the managers to its own object and sets up a
 * separate camera object. The tests either load scene 0 and step frames, or add Main by hand, and
 * then look up the live objects by name. The type registry is shared between tests, so the fixture
 * registers the game types both before and after each one.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "game/boot/GameLoader.h"
#include "game/boot/GameTypes.h"
#include "game/boot/Main.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/GamePlayServerConfig.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/SoundManager.h"
#include "game/frame/Utility.h"
#include "game/garage/GarageManager.h"
#include "game/net/NetManager.h"
#include "game/race/CameraManager.h"
#include "game/race/GameManager.h"
#include "game/race/InputManager.h"
#include "game/race/LevelManager.h"
#include "game/services/AdManager.h"
#include "game/services/SocialManager.h"
#include "game/track/NPCCarManager.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarManager.h"
#include "tests/support/EngineFixture.h"

#include <typeindex>

using namespace DevAroridi;
using engine::GameObject;

namespace {

class Startup : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
        engine::SetupEngine();
        RegisterGameTypes();
    }
    void TearDown() override {
        RegisterGameTypes(); // a test may have taken Main out of the registry
        EngineTest::TearDown();
    }

    // Returns every match rather than the first, so a test can detect duplicates as well as
    // absence. The pointers are plain and go stale once their objects are destroyed, so look
    // objects up again after a reset or restart.
    static std::vector<GameObject*> ObjectsWith(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* root : engine::World::Get().Roots())
            for (GameObject* go : root->SelfAndDescendants(true))
                if (go->name() == name) out.push_back(go);
        return out;
    }
};

TEST_F(Startup, LoaderKeepsItselfRemovesItsCameraAndAttachesMain) {
    // The capture has to exist before the scene loads, or the start-up message checked at the end
    // would be missed.
    engine::LogCapture log;
    engine::SceneManager::LoadSceneNow(0);
    Frames(1);
    ASSERT_EQ(ObjectsWith("GameLoader").size(), 1u);
    GameObject* loader = ObjectsWith("GameLoader")[0];
    EXPECT_EQ(loader->scene(), engine::World::Get().persistentScene());
    EXPECT_TRUE(ObjectsWith("LoaderCamera").empty());
    EXPECT_NE(loader->GetComponent<Main>(), nullptr);
    EXPECT_TRUE(log.Contains("Start-up: main component and managers attached"));
}

// Checked right after Main's Awake: from the first frame on, the managers' own steps change
// things (the login screen enables the network manager, the UI adds its gesture component).
TEST_F(Startup, MainAttachesTheManagersInOrderWithTwoOfThemDisabled) {
    GameObject* go = GameObject::Create("main");
    go->AddComponent<Main>();
    std::vector<std::type_index> order;
    // Dereferencing gives the component's dynamic type, so the list holds concrete classes in
    // attachment order. Comparing whole vectors makes a missing, extra or swapped manager fail
    // alike.
    for (engine::Component* c : go->GetAllComponents()) order.emplace_back(typeid(*c));
    const std::vector<std::type_index> expected = {
        typeid(engine::Transform), typeid(Main),          typeid(SocialManager), typeid(InputManager),
        typeid(CarManager),        typeid(NPCCarManager), typeid(GameManager),   typeid(ResourcesManager),
        typeid(NetManager),        typeid(GarageManager), typeid(SoundManager),  typeid(UIManager),
        typeid(LevelManager),      typeid(AdManager)};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(go->GetComponent<NetManager>()->enabled());
    EXPECT_FALSE(go->GetComponent<GarageManager>()->enabled());
    EXPECT_NE(NetManager::Instance, nullptr); // Awake ran although it is disabled

    // The camera manager is not in the list above because it sits on an object of its own, which
    // must also be in the persistent scene.
    auto cameras = ObjectsWith("CameraManager");
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0]->scene(), engine::World::Get().persistentScene());
    EXPECT_NE(cameras[0]->GetComponent<CameraManager>(), nullptr);
    EXPECT_EQ(engine::Time::targetFrameRate(), 45);
}

TEST_F(Startup, MainIsFoundByItsLibraryQualifiedNameOrTheFailureIsLogged) {
    auto& registry = engine::TypeRegistry::Get();
    // With the plain name gone, only the name with the library suffix can lead to Main.
    registry.Unregister("DevAroridi.Main");
    registry.Register<Main>("DevAroridi.Main,Game");
    engine::SceneManager::LoadSceneNow(0);
    Frames(1);
    EXPECT_NE(ObjectsWith("GameLoader")[0]->GetComponent<Main>(), nullptr);

    // The second half needs the first run's objects gone: index 0 below could otherwise be the old
    // loader, which does have Main.
    engine::Engine::Reset();
    registry.Unregister("DevAroridi.Main,Game");
    engine::LogCapture log;
    engine::SceneManager::LoadSceneNow(0);
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can not find class Main"));
    EXPECT_EQ(ObjectsWith("GameLoader")[0]->GetComponent<Main>(), nullptr);
    EXPECT_TRUE(ObjectsWith("CameraManager").empty());
}

TEST_F(Startup, RestartLeavesOneOfEachAndKeepsThePlainSingleInstances) {
    engine::SceneManager::LoadSceneNow(0);
    Frames(2);
    // Something read before the restart: the configuration cache keeps it.
    const auto* before = &ConfigFileManager::Instance().GetGamePlayConfig();
    ResourcesManager::Instance->LoadFile("Configs/NoSuchFile");
    ASSERT_FALSE(ResourcesManager::Instance->FileMaps.empty());
    // The reference tests false once its object is destroyed, where a raw pointer would dangle. A
    // count of one after the restart could not tell a surviving camera from a rebuilt one.
    engine::Ref<GameObject> oldCamera = ObjectsWith("CameraManager")[0];

    Utility::RestartApp();
    // Tested before any frame runs, so the old objects must be gone by the time RestartApp
    // returns.
    EXPECT_FALSE(oldCamera);
    Frames(3);
    EXPECT_EQ(ObjectsWith("GameLoader").size(), 1u);
    EXPECT_EQ(ObjectsWith("CameraManager").size(), 1u);
    ASSERT_NE(ResourcesManager::Instance, nullptr);
    // The new run's screens load their own files; what the old run read is gone.
    EXPECT_EQ(ResourcesManager::Instance->FileMaps.count("Configs/NoSuchFile"), 0u);
    // Compares addresses, not contents: the configuration must be the very same cached object, not
    // an equal one read again.
    EXPECT_EQ(&ConfigFileManager::Instance().GetGamePlayConfig(), before);
    int mains = 0;
    for (GameObject* go : ObjectsWith("GameLoader")) mains += go->GetComponent<Main>() ? 1 : 0;
    EXPECT_EQ(mains, 1);
}

} // namespace
