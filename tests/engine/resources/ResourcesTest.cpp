/*
 * Checks how Resources finds files under a root folder, turns them into assets through loaders,
 * caches them, and builds object templates from .prefab.json files. SetUp registers a component
 * type and three loaders and writes a common set of files, but does not set the root. A test that
 * needs more files writes them first, and then Use() points Resources at the folder. Results are
 * read from the returned assets and objects, from the log lines that LogCapture gathers, and from
 * static counters that SetUp puts back to zero.
 */
#include "engine/resources/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/resources/TextAsset.h"
#include "tests/engine/resources/ResourceFolder.h"
#include "tests/support/EngineFixture.h"

#include <optional>

using namespace engine;

namespace {

// Counts its steps, so a test can see that a template never runs.
struct Counted : Component {
    // Static, so a template's instance and its copy add to the same totals and a step taken by
    // either one shows.
    static inline int awakes = 0;
    static inline int updates = 0;
    int power = 0;
    // Filled from a "ref" id in a template file, so a test can check which object that id led to.
    Ref<GameObject> target;
    void Awake() override { ++awakes; }
    void Update() override { ++updates; }
};

// The png loader makes one without opening the file, so the bytes on disk need not be a real
// picture.
struct FakeTexture : Asset {};

// Raised inside the png loader, so it shows whether the loader ran, which the result of a text
// load can't tell.
int pngLoads = 0;

class ResourcesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The counters are static and outlive the fixture object, which gtest builds anew for each
        // test, so counts from an earlier test would carry over without this.
        Counted::awakes = Counted::updates = 0;
        pngLoads = 0;
        TypeRegistry::Get()
            .Register<Counted>("Test.Counted")
            .Field("power", &Counted::power)
            .Field("target", &Counted::target);
        // Registered without a leading dot, unlike the two below; the typed texture load relies on
        // this form matching car.png as well. The typeid states which kind of asset the loader
        // makes.
        Resources::RegisterLoader(
            "png",
            [](const std::filesystem::path&) {
                ++pngLoads;
                return std::make_shared<FakeTexture>();
            },
            typeid(FakeTexture));
        // The return type has to be written out: the body only throws, so the lambda would
        // otherwise deduce void and not fit a loader that returns an asset.
        Resources::RegisterLoader(".bad", [](const std::filesystem::path&) -> std::shared_ptr<Asset> {
            throw std::runtime_error("decoder exploded");
        });
        // Fails the quiet way, with a null asset and no exception, so the loader itself gives no
        // reason for the log.
        Resources::RegisterLoader(".empty", [](const std::filesystem::path&) { return std::shared_ptr<Asset>(); });

        folder.Write("Configs/GamePlayConfig.json", R"({"speed": 1})");
        folder.Write("Texts/Notes.TXT", "hello");
        // This file and the .png on the next line answer to the same path once case and extension
        // are ignored, even where Icons and icons are two separate folders. Only the asset type
        // asked for tells them apart.
        folder.Write("Icons/Car.json", "icon-meta");
        folder.Write("icons/car.png", "PNG");
        folder.Write("Materials/Road.mat.json", "{}");
        folder.Write("CarPrefab/Bodys/Car01.prefab.json", R"({"name": "Car01"})");
        folder.Write("Broken/Thrower.bad", "x");
        folder.Write("Broken/Nothing.empty", "x");
    }
    // Called by the tests and not by SetUp, so that files a test writes itself are on disk before
    // the root is set.
    void Use() { Resources::SetRoot(folder.root()); }

    // Belongs to the fixture object, so each test gets its own directory, removed when the test
    // ends.
    ResourceFolder folder;
};

TEST_F(ResourcesTest, FindsByPathWithoutExtensionIgnoringCase) {
    Use();
    // Opened before the first load, so the zero-error check at the end covers the missing paths in
    // the table too.
    LogCapture log;
    struct Case {
        const char* path;
        // Empty optional means the load must return null.
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"Configs/GamePlayConfig", R"({"speed": 1})"},
        {"CONFIGS/gameplayconfig", R"({"speed": 1})"},
        {"\\Configs\\GamePlayConfig", R"({"speed": 1})"},
        {"texts/notes", "hello"},                      // upper-case extension on disk
        {"Icons/Car", "icon-meta"},                    // shares its base name with a .png
        {"Configs/GamePlayConfig.json", std::nullopt}, // paths carry no extension
        {"CarPrefab/Bodys/Car01", std::nullopt},       // .prefab.json is a template, not text
        {"Materials/Road", std::nullopt},              // .mat.json has no loader here
        {"Configs", std::nullopt},                     // a folder
        {"Missing/Thing", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto text = Resources::Load<TextAsset>(c.path);
        // Has to be fatal: past this line a non-null asset implies that c.text holds a value, so
        // the dereference below is valid.
        ASSERT_EQ(text != nullptr, c.text.has_value());
        if (text) {
            EXPECT_EQ(text->text(), *c.text);
        }
    }
    // The name keeps the casing of the file on disk, not that of the path asked for.
    EXPECT_EQ(Resources::Load<TextAsset>("configs/gameplayconfig")->name(), "GamePlayConfig");
    GameObject* car = Resources::LoadTemplate("carprefab/BODYS/car01");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), "Car01");
    // The same path gave null from Load above, as no loader takes the file; FindFile finds it once
    // the full two-part extension is given.
    auto road = Resources::FindFile("MATERIALS/road", "mat.json");
    ASSERT_TRUE(road.has_value());
    EXPECT_EQ(road->filename(), "Road.mat.json");
    EXPECT_EQ(log.Count(LogLevel::Error), 0); // missing paths are for the caller to judge
}

TEST_F(ResourcesTest, TypedLoadsPickTheirKindAndFailingLoadersAreLogged) {
    Use();
    auto text = Resources::Load<TextAsset>("Icons/Car");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(pngLoads, 0); // the texture beside it was not loaded for a text load
    auto texture = Resources::Load<FakeTexture>("icons/CAR");
    ASSERT_NE(texture, nullptr);
    // The base name tells which file was used: "car" is the .png, while the .json beside it is
    // "Car".
    EXPECT_EQ(texture->name(), "car");
    // The path exists, but only as text, so a load for another kind gives null and not the wrong
    // asset.
    EXPECT_EQ(Resources::Load<FakeTexture>("Configs/GamePlayConfig"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("Broken/Thrower"), nullptr);

    LogCapture log;
    // The loader's exception must be caught inside Load and become a null result plus a log line
    // with the file name and the exception's text. If it escaped, it would fail the test here.
    EXPECT_EQ(Resources::Load("Broken/Thrower"), nullptr);
    EXPECT_EQ(Resources::Load("Broken/Nothing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't load"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Thrower.bad: decoder exploded"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nothing.empty"));
}

TEST_F(ResourcesTest, CacheSharesAssetsUntilNothingElseHoldsThem) {
    Use();
    auto held = Resources::Load<TextAsset>("Configs/GamePlayConfig");
    // An untyped load with different casing returns the very same pointer, so both spellings lead
    // to one cache entry.
    EXPECT_EQ(Resources::Load("configs/GamePlayConfig"), held);
    // The shared_ptr that Load returns is gone at the end of this statement, so the weak_ptr stays
    // alive only if something else owns the asset.
    std::weak_ptr<TextAsset> dropped = Resources::Load<TextAsset>("Texts/Notes");
    EXPECT_FALSE(dropped.expired()); // the cache keeps it

    auto op = Resources::UnloadUnusedAssets();
    // No frame has been run since the call, so the operation must already be finished when it is
    // returned.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(dropped.expired());
    // The test's own pointer kept this asset in use, so the cache must still hand out the same
    // object and not load a second one.
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/GamePlayConfig"), held);
}

TEST_F(ResourcesTest, TemplateIsBuiltOnceNeverRunsAndInstantiateCopiesIntoTheActiveScene) {
    folder.Write("Templates/Crate.prefab.json", R"({
      "name": "Crate", "tag": "Box",
      "components": [{"type": "Test.Counted", "fields": {"power": 7}}],
      "children": [{"name": "Lid"}]})");
    Use();
    GameObject* tpl = Resources::LoadTemplate("Templates/Crate");
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(Resources::LoadTemplate("templates/crate"), tpl);
    EXPECT_TRUE(tpl->scene()->isAssetScene());
    // Find searches by name and must pass over objects in the asset scene, or game code could pick
    // up a template by mistake.
    EXPECT_EQ(GameObject::Find("Crate"), nullptr);

    GameObject* copy = Instantiate(tpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->scene(), World::Get().activeScene());
    EXPECT_EQ(copy->tag(), "Box");
    EXPECT_EQ(copy->GetComponent<Counted>()->power, 7);
    EXPECT_NE(copy->transform().Find("Lid"), nullptr);
    // Had the template been stepped as well, these three frames would give 2 awakes and 6 updates
    // in place of 1 and 3.
    Frames(3);
    EXPECT_EQ(Counted::awakes, 1); // the copy only
    EXPECT_EQ(Counted::updates, 3);
    EXPECT_EQ(GameObject::Find("Crate(Clone)"), copy);

    // Taken before the reset, because tpl is a plain pointer and must not be used afterwards; a
    // Ref turns false once its object is gone.
    Ref<GameObject> old = tpl;
    Engine::Reset();
    EXPECT_FALSE(old);
    // Use() is not called again: the root outlasts the reset, and the template is built afresh.
    GameObject* again = Resources::LoadTemplate("Templates/Crate");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->scene()->isAssetScene());
}

TEST_F(ResourcesTest, TemplateReferencesTakeOverridesAndKeepTheirInnerReferences) {
    // Both files use ids 1 and 2: the inserted wheels must be renumbered.
    folder.Write("Parts/Wheel.prefab.json", R"({
      "name": "Wheel", "id": 1, "tag": "Wheel",
      "components": [{"type": "Test.Counted", "fields": {"power": 1, "target": {"ref": 2}}}],
      "children": [{"name": "Rim", "id": 2}]})");
    // In this file id 2 is Body, while inside the wheel file it is Rim. The car's ref 20 points to
    // an id that is given only where the wheel is inserted, on a child that comes later in the
    // file than the reference itself.
    folder.Write("Cars/Car.prefab.json", R"({
      "name": "Car", "id": 1,
      "components": [{"type": "Test.Counted", "fields": {"power": 100, "target": {"ref": 20}}}],
      "children": [
        {"name": "Body", "id": 2},
        {"template": "parts/WHEEL", "name": "WheelFL", "id": 20, "position": [-1, 0, 1], "tag": "Front"},
        {"template": "Parts/Wheel", "name": "WheelRR", "position": [1, 0, -1], "children": [{"name": "Extra"}]}
      ]})");
    Use();
    LogCapture log;
    GameObject* car = Resources::LoadTemplate("Cars/Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    Transform* fl = car->transform().Find("WheelFL");
    Transform* rr = car->transform().Find("WheelRR");
    ASSERT_NE(fl, nullptr);
    ASSERT_NE(rr, nullptr);
    EXPECT_EQ(car->GetComponent<Counted>()->target.Get(), &fl->gameObject()); // the override id

    EXPECT_EQ(fl->localPosition(), Vector3(-1, 0, 1));
    EXPECT_EQ(fl->gameObject().tag(), "Front");
    EXPECT_EQ(rr->localPosition(), Vector3(1, 0, -1));
    EXPECT_EQ(rr->gameObject().tag(), "Wheel"); // not overridden: the template's own
    // Both wheels come from one file and so carry the same ids; each reference must stay within
    // its own copy.
    for (Transform* wheel : {fl, rr}) {
        auto* c = wheel->gameObject().GetComponent<Counted>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->target.Get(), &wheel->Find("Rim")->gameObject()); // its own rim, not the car's body
    }
    // Children listed beside a template reference are added after the template's own, so Rim is
    // child 0 and Extra is child 1.
    ASSERT_EQ(rr->childCount(), 2);
    EXPECT_EQ(rr->GetChild(1)->gameObject().name(), "Extra");
}

TEST_F(ResourcesTest, TemplateCyclesAndMissingReferencesAreLoggedAndCut) {
    // Building A inserts B, whose child asks for A while A is still being built. That child is
    // kept under its given name, BackToA, but gets nothing from the template.
    folder.Write("Loop/A.prefab.json", R"({"name": "A", "children": [{"template": "Loop/B"}]})");
    folder.Write("Loop/B.prefab.json", R"({"name": "B", "children": [{"template": "Loop/A", "name": "BackToA"}]})");
    folder.Write("Loop/Self.prefab.json", R"({"name": "Self", "children": [{"template": "loop/self", "name": "Me"}]})");
    folder.Write("Loop/Dangling.prefab.json",
                 R"({"name": "D", "children": [{"template": "Nowhere/Gone", "name": "Ghost"}]})");
    Use();
    struct Case {
        const char* path;
        const char* child;
        const char* logged;
    };
    // The logged chains are in lower case whatever the casing in the files. B has no name
    // override, so the child path uses the name from its own file.
    const Case cases[] = {
        {"Loop/A", "B/BackToA", "loop/a -> loop/b -> loop/a"},
        {"Loop/Self", "Me", "loop/self -> loop/self"},
        {"Loop/Dangling", "Ghost", "nowhere/gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each case, so a message from one can't satisfy the check of the next.
        LogCapture log;
        GameObject* go = Resources::LoadTemplate(c.path);
        ASSERT_NE(go, nullptr);
        Transform* child = go->transform().Find(c.child);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->childCount(), 0); // the cut node is a plain object
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
    }
}

TEST_F(ResourcesTest, BrokenTemplateFilesAreLoggedByName) {
    // The three files fail at different depths: text that doesn't parse, valid JSON that is not an
    // object, and an object whose name is a number.
    folder.Write("Bad/Syntax.prefab.json", R"({"name": )");
    folder.Write("Bad/List.prefab.json", "[1, 2]");
    folder.Write("Bad/Types.prefab.json", R"({"name": 5})");
    Use();
    struct Case {
        const char* path;
        const char* logged;
    };
    // The last path has no file to name, so its message quotes the path as the caller wrote it.
    const Case cases[] = {
        {"Bad/Syntax", "Syntax.prefab.json"},
        {"Bad/List", "List.prefab.json"},
        {"Bad/Types", "Types.prefab.json"},
        {"Bad/None", "'Bad/None' not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_EQ(Resources::LoadTemplate(c.path), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
    }
}

} // namespace
