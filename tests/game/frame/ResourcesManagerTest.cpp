/*
 * Tests the manager that loads resource files through a cache and makes game objects from template
 * files. Each path asked for gets an entry in FileMaps, misses included, and later loads are
 * answered from there until the cache is cleared. The creation methods put a folder in front of a
 * model name, load the template and copy it. Traffic cars go one step further: an inactive object
 * per model is kept in npcCarGameObjectTemplates, and cars are copied from that. Tests write their
 * files before the first load, since a load made too early is remembered as a miss.
 */
#include "game/frame/ResourcesManager.h"

#include "game/data/ConfigFileManager.h"
#include "tests/game/frame/ResourceFolderTest.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/resources/TextAsset.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

using namespace DevAroridi;

namespace {

// The child lets a test see that the whole tree is copied, not just its top object. The name goes
// into the JSON unescaped, so it must hold no quotes or backslashes.
std::string TemplateJson(const std::string& name) {
    return R"({"name": ")" + name + R"(", "children": [{"name": "Part"}]})";
}

class ResourcesManagerTest : public ResourceFolderTest {
protected:
    void TearDown() override {
        // The traffic models are put in a store shared by the process, so they are removed before
        // the next test.
        ConfigFileManager::Instance().Clear();
        ResourceFolderTest::TearDown();
    }

    // Traffic models for PreCreateAllNPCCarTemplates, which reads the game's store.
    void SetTrafficModels(const std::vector<std::string>& names) {
        std::vector<NPCCarData> models;
        for (const std::string& name : names) models.emplace_back().NPCCarModelName = name;
        // Stored under the path that the manager reads, so no config file has to be written.
        ConfigFileManager::Instance().SetConfig("Configs/CarConfig/NPCCarConfigs", models);
    }

    // Live root objects made from the template of that name (copies carry "(Clone)" after it).
    static size_t ObjectsNamed(const std::string& name) {
        size_t count = 0;
        // Matches the start of the name, so it counts a kept template and the cars copied from it
        // alike. Names used in one test must not start with one another.
        for (engine::GameObject* root : engine::World::Get().Roots())
            if (root->name().starts_with(name)) ++count;
        return count;
    }
};

} // namespace

TEST_F(ResourcesManagerTest, IsTheInstanceWhileItLives) {
    EXPECT_EQ(ResourcesManager::Instance, resources_);
    // Destroying the object takes its components with it at once, and the static pointer must be
    // null straight after.
    engine::DestroyImmediate(main_);
    EXPECT_EQ(ResourcesManager::Instance, nullptr);
}

TEST_F(ResourcesManagerTest, AResourceIsLoadedOnceUntilTheCacheIsCleared) {
    Write("texture/icons/track1.txt", "one");
    // The file is found although its folders are written in lower case, and the extension is left
    // out. The cache entry keeps the spelling that was asked for.
    const LoadedResource first = resources_->LoadFile("Texture/Icons/track1");
    ASSERT_TRUE(first.As<engine::TextAsset>());
    EXPECT_EQ(first.As<engine::TextAsset>()->text(), "one");
    EXPECT_EQ(resources_->LoadFile("Texture/Icons/track1").asset, first.asset);
    EXPECT_TRUE(resources_->FileMaps.count("Texture/Icons/track1"));
}

TEST_F(ResourcesManagerTest, AMissIsRememberedUntilTheCacheIsCleared) {
    EXPECT_TRUE(resources_->LoadFile("Texture/Icons/late").IsEmpty());
    EXPECT_TRUE(resources_->FileMaps.count("Texture/Icons/late"));

    Write("texture/icons/late.txt", "here now");
    // The file exists by now, but the remembered miss answers without looking at the disk.
    EXPECT_TRUE(resources_->LoadFile("Texture/Icons/late").IsEmpty());

    resources_->ClearAllLoadedFile();
    EXPECT_TRUE(resources_->FileMaps.empty());
    EXPECT_FALSE(resources_->LoadFile("Texture/Icons/late").IsEmpty());
}

TEST_F(ResourcesManagerTest, ClearAllResourcesLoadsTheFileAgainNextTime) {
    Write("texture/icons/track1.txt", "one");
    // Held weakly, because a shared pointer in the test would itself keep the asset alive and the
    // check for its release would fail.
    std::weak_ptr<engine::Asset> first = resources_->LoadFile("Texture/Icons/track1").asset;
    ASSERT_FALSE(first.expired());

    resources_->ClearAllResources();
    EXPECT_TRUE(resources_->FileMaps.empty());
    EXPECT_TRUE(first.expired()); // nothing held it any more, so the engine let it go
    EXPECT_TRUE(resources_->LoadFile("Texture/Icons/track1").As<engine::TextAsset>());
}

TEST_F(ResourcesManagerTest, TypedLoadsUseTheirFolders) {
    // Plain text files take the place of textures and materials. Each holds its own path, so the
    // loaded text tells which file was used.
    const struct {
        const char* path;
        std::function<std::shared_ptr<engine::Asset>(ResourcesManager&)> load;
    } cases[] = {
        {"Texture/Decals/star", [](auto& r) { return r.LoadDecalTexture("star"); }},
        {"Texture/Icons/track2", [](auto& r) { return r.LoadLevelIconTexture("track2"); }},
        {"Material/EditorDecalMat", [](auto& r) { return r.LoadDecalMaterial(true); }},
        {"Material/DecalMat", [](auto& r) { return r.LoadDecalMaterial(false); }},
    };
    for (const auto& c : cases) Write(std::string(c.path) + ".txt", c.path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto asset = c.load(*resources_);
        ASSERT_TRUE(asset);
        EXPECT_EQ(std::dynamic_pointer_cast<engine::TextAsset>(asset)->text(), c.path);
        EXPECT_TRUE(resources_->FileMaps.count(c.path));
    }
    // A missing texture gives null, while creating an object from a missing template throws.
    EXPECT_EQ(resources_->LoadDecalTexture("missing"), nullptr);
}

TEST_F(ResourcesManagerTest, CarPartsAreMadeFromTheTemplatesOfTheirFolders) {
    const struct {
        const char* folder;
        std::function<engine::GameObject*(ResourcesManager&, const std::string&)> create;
    } cases[] = {
        {"CarPrefab/Bodys/", [](auto& r, const auto& n) { return r.CreateCarBody(n); }},
        {"CarPrefab/Wheels/", [](auto& r, const auto& n) { return r.CreateCarWheel(n); }},
        {"CarPrefab/Spoiler/", [](auto& r, const auto& n) { return r.CreateCarSpoiler(n); }},
        {"CarPrefab/Hood/", [](auto& r, const auto& n) { return r.CreateCarHood(n); }},
        {"CarPrefab/NPCCar/", [](auto& r, const auto& n) { return r.CreateNPCCar(n); }},
    };
    // Every file is called Model, so the object inside is named after its folder. The name of what
    // was made then shows where it came from.
    for (const auto& c : cases) Write(std::string(c.folder) + "Model.prefab.json", TemplateJson(c.folder));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        engine::GameObject* made = c.create(*resources_, "Model");
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->name().starts_with(c.folder)) << made->name();
        EXPECT_EQ(made->transform().childCount(), 1);
        // This matters most for the traffic car, which is copied from an inactive template and has
        // to be switched on.
        EXPECT_TRUE(made->activeInHierarchy());
        EXPECT_TRUE(resources_->FileMaps.count(std::string(c.folder) + "Model"));
    }
}

TEST_F(ResourcesManagerTest, EachCreationIsANewCopy) {
    Write("CarPrefab/Wheels/W1.prefab.json", TemplateJson("W1"));
    engine::GameObject* a = resources_->CreateCarWheel("W1");
    engine::GameObject* b = resources_->CreateCarWheel("W1");
    EXPECT_NE(a, b);
    // Just the two copies are counted: the loaded template is not an object in the world.
    EXPECT_EQ(ObjectsNamed("W1"), 2u);
}

TEST_F(ResourcesManagerTest, CreatingNeedsAnObjectTemplate) {
    Write("CarPrefab/Bodys/TextOnly.txt", "not a template");
    // Three ways to fail end in the same exception: no file, a file that is not a template, and a
    // path outside the car folders.
    EXPECT_THROW(resources_->CreateCarBody("Missing"), std::runtime_error);
    EXPECT_THROW(resources_->CreateCarBody("TextOnly"), std::runtime_error);
    EXPECT_THROW(resources_->CreateGameObjectFromPath("Nowhere/AtAll"), std::runtime_error);
}

TEST_F(ResourcesManagerTest, TrafficTemplatesAreMadeOnceInactiveAndPersistent) {
    Write("CarPrefab/NPCCar/Van.prefab.json", TemplateJson("Van"));
    Write("CarPrefab/NPCCar/Taxi.prefab.json", TemplateJson("Taxi"));
    SetTrafficModels({"Van", "Taxi"});

    resources_->PreCreateAllNPCCarTemplates();
    ASSERT_EQ(resources_->npcCarGameObjectTemplates.size(), 2u);
    for (const auto& [name, carTemplate] : resources_->npcCarGameObjectTemplates) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(carTemplate);
        EXPECT_TRUE(carTemplate->name().starts_with(name)) << carTemplate->name();
        EXPECT_FALSE(carTemplate->activeSelf());
        // Objects in the persistent scene stay when another scene is loaded, so the templates can
        // be used from one race to the next.
        EXPECT_EQ(carTemplate->scene(), engine::World::Get().persistentScene());
    }

    // Models that already have a template are passed over on a second call, so there is still one
    // Van.
    resources_->PreCreateAllNPCCarTemplates();
    EXPECT_EQ(ObjectsNamed("Van"), 1u);

    engine::GameObject* car = resources_->CreateNPCCar("Van");
    EXPECT_TRUE(car->activeSelf());
    EXPECT_NE(car, resources_->npcCarGameObjectTemplates.at("Van").Get());
    EXPECT_FALSE(resources_->npcCarGameObjectTemplates.at("Van")->activeSelf());
    // The kept template and the car copied from it.
    EXPECT_EQ(ObjectsNamed("Van"), 2u);
}

TEST_F(ResourcesManagerTest, ATrafficCarWithoutTemplateGetsOneOnTheSpot) {
    Write("CarPrefab/NPCCar/Bus.prefab.json", TemplateJson("Bus"));
    engine::GameObject* car = resources_->CreateNPCCar("Bus");
    EXPECT_TRUE(car->activeInHierarchy());
    // The model was not prepared beforehand; making the car has also added its template, which the
    // next car can use.
    ASSERT_TRUE(resources_->npcCarGameObjectTemplates.count("Bus"));
    EXPECT_FALSE(resources_->npcCarGameObjectTemplates.at("Bus")->activeSelf());

    // A template destroyed from outside is made again rather than copied from nothing.
    engine::DestroyImmediate(resources_->npcCarGameObjectTemplates.at("Bus").Get());
    EXPECT_TRUE(resources_->CreateNPCCar("Bus")->activeSelf());
    EXPECT_TRUE(resources_->npcCarGameObjectTemplates.at("Bus"));
}

TEST_F(ResourcesManagerTest, ARepeatedTrafficModelIsAnErrorThatLeavesNoStrayTemplate) {
    Write("CarPrefab/NPCCar/Van.prefab.json", TemplateJson("Van"));
    Write("CarPrefab/NPCCar/Taxi.prefab.json", TemplateJson("Taxi"));
    // The second Van stops the run after two templates, before Late is reached. A repeat within
    // one list is an error, unlike a second call with the same list.
    SetTrafficModels({"Van", "Taxi", "Van", "Late"});

    EXPECT_THROW(resources_->PreCreateAllNPCCarTemplates(), std::runtime_error);
    EXPECT_EQ(resources_->npcCarGameObjectTemplates.size(), 2u);
    // The object for the repeated entry must not stay behind: one Van is the template made first.
    EXPECT_EQ(ObjectsNamed("Van"), 1u);
}

TEST_F(ResourcesManagerTest, DestructionEmptiesTheCacheAndDestroysTheTemplates) {
    Write("CarPrefab/NPCCar/Van.prefab.json", TemplateJson("Van"));
    Write("texture/icons/track1.txt", "one");
    resources_->LoadFile("Texture/Icons/track1");
    resources_->CreateNPCCar("Van");
    // This reference turns false once the object is destroyed, so it can be tested safely
    // afterwards, unlike a plain pointer.
    engine::Ref<engine::GameObject> carTemplate = resources_->npcCarGameObjectTemplates.at("Van");
    ASSERT_TRUE(carTemplate);

    // Destroys the component alone; the main object stays.
    engine::DestroyImmediate(resources_);
    // Destruction may be put off to the end of a frame, so one is run before the checks.
    Frames(1);
    EXPECT_FALSE(carTemplate);
    EXPECT_EQ(ResourcesManager::Instance, nullptr);
    // There were two, the template and the car. Cars are independent copies, so they outlive the
    // manager.
    EXPECT_EQ(ObjectsNamed("Van"), 1u); // the car made from it stays
}
