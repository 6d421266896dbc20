/*
 * Checks the race tracks first as data and then as things the engine loads. The suite reads each
 * track scene once into a TrackScene, kept under its build index, which is the number the table
 * rows hold in SceneIndex. ForEachTrack wraps each scene in a TrackRules; its checks return lists
 * of problems, and ExpectNone turns those into failures. Later tests load the meshes, materials
 * and skies, compare the drawn road with its collider and build whole scenes. One test without the
 * fixture runs the track generator script in its check mode.
 */
#include "tests/game/content/ContentFixture.h"
#include "tests/game/content/TrackRules.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Bounds.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Render.h"
#include "engine/render/Texture.h"
#include "engine/resources/SceneManager.h"
#include "game/boot/GameTypes.h"
#include "game/frame/LayerManager.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>

using namespace DevAroridi;
using engine::Json;
using engine::Vector3;

namespace {

// An empty list passes. Each problem is a non-fatal failure, so one run shows every fault of a
// scene and the checks after it still run.
void ExpectNone(const std::vector<std::string>& problems) {
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

} // namespace

// The track scenes of the build list and the rows of the track table, read as files.
class TrackContentTest : public ContentTest {
protected:
    static void SetUpTestSuite() {
        // A local static is initialised once per process, so the loaders aren't registered again
        // if the suite is set up more than once.
        static const bool registered = [] {
            engine::RegisterRenderLoaders();
            return true;
        }();
        (void)registered;
        ContentTest::SetUpTestSuite();
        // Held through a pointer so that TearDownTestSuite can free the scenes at the end of the
        // suite instead of at program exit.
        tracks_ = new std::map<int, TrackScene>();
        const auto& list = engine::SceneManager::BuildList();
        // The first two scenes of the build list are the loader and the garage, so tracks begin at
        // 2.
        for (size_t i = 2; i < list.size(); ++i) {
            std::string error;
            auto scene = TrackScene::Load(list[i], error);
            // A scene that fails to load is only noted here. ForEachTrack and the row test assert
            // on the list, so the failure shows up in the tests that need the scenes.
            if (scene) tracks_->emplace(static_cast<int>(i), std::move(*scene));
            else loadErrors_.push_back(list[i] + ": " + error);
        }
    }
    static void TearDownTestSuite() {
        delete tracks_;
        tracks_ = nullptr;
        engine::SceneManager::Reset();
    }

    // Every rule check of every track scene.
    static void ForEachTrack(const std::function<void(const TrackRules&)>& check) {
        // The first error is read only when the assertion fails, so front() isn't called on an
        // empty list. A fatal failure here leaves ForEachTrack, not the test that called it.
        ASSERT_TRUE(loadErrors_.empty()) << loadErrors_.front();
        // Without this an empty build list would let every per-scene check pass without having
        // run.
        ASSERT_FALSE(tracks_->empty()) << "the build list has no track scenes";
        for (const auto& [index, scene] : *tracks_) {
            SCOPED_TRACE("scene " + std::to_string(index) + " " + scene.name());
            // The TrackRules object is a temporary that lasts for this one call; a check must not
            // keep a reference to it.
            check(TrackRules(scene));
        }
    }

    // The rows of the track table and of the story chapters, each with a label for messages.
    static std::vector<std::pair<std::string, LevelData>> AllRows() {
        // The pairs hold copies of the rows, so the result doesn't depend on the configuration
        // lists. Labels count from 0 within each table, as in "track 0" and "story 0".
        std::vector<std::pair<std::string, LevelData>> out;
        const auto& levels = Configs().GetStandardLevelConfigs();
        for (size_t t = 0; t < levels.size(); ++t) out.push_back({"track " + std::to_string(t), levels[t]});
        const auto& stories = Configs().GetStoryConfigs();
        for (size_t s = 0; s < stories.size(); ++s) out.push_back({"story " + std::to_string(s), stories[s].levelData});
        return out;
    }

    // Keyed by build index, so a row's SceneIndex finds its scene directly. Filled from
    // SetUpTestSuite until TearDownTestSuite and null outside that span.
    static std::map<int, TrackScene>* tracks_;
    // One entry for each scene that didn't load, made of its name in the build list and the
    // reason.
    static std::vector<std::string> loadErrors_;
};

std::map<int, TrackScene>* TrackContentTest::tracks_ = nullptr;
std::vector<std::string> TrackContentTest::loadErrors_;

TEST_F(TrackContentTest, EveryRowDrivesATrackSceneAndEverySceneHasARow) {
    const int scenes = engine::SceneManager::sceneCountInBuildSettings();
    // Collects scenes from standard and story rows together, so a scene driven by a story alone
    // still counts as used.
    std::set<int> used;
    for (const auto& [label, row] : AllRows()) {
        SCOPED_TRACE(label);
        EXPECT_GE(row.SceneIndex, 2) << "0 is the loader, 1 the garage";
        EXPECT_LT(row.SceneIndex, scenes) << "not in the build list";
        used.insert(row.SceneIndex);
    }
    for (int s = 2; s < scenes; ++s) EXPECT_TRUE(used.count(s)) << "no row drives scene " << s;
    // The table's rows are the tracks; each scene is driven once in its authored direction.
    std::map<int, int> forward;
    // Stories are left out on purpose and reversed rows aren't counted. A scene with one forward
    // and one reversed row counts 1 and passes; two forward rows count 2 and fail.
    for (const LevelData& row : Configs().GetStandardLevelConfigs())
        if (!row.IsReverse) ++forward[row.SceneIndex];
    // Reading a scene that has no forward row creates the entry with 0, which fails as it should.
    for (int s = 2; s < scenes; ++s) EXPECT_EQ(forward[s], 1) << "scene " << s;
}

// This test and the five after it each run one group of rules over all scenes, so the test name
// tells which rule broke and the trace tells which scene.
TEST_F(TrackContentTest, EachSceneHasOneLevelInfoWhoseReferencesResolve) {
    ForEachTrack([](const TrackRules& t) { ExpectNone(t.LevelInfo()); });
}

TEST_F(TrackContentTest, WaypointsCarryWidthAndLanesAndStaySpacedAndGentle) {
    ForEachTrack([](const TrackRules& t) { ExpectNone(t.Waypoints()); });
}

TEST_F(TrackContentTest, BendsAreWiderThanHalfTheRoadAndTheLoopNeverMeetsItself) {
    ForEachTrack([](const TrackRules& t) {
        ExpectNone(t.Bends());
        ExpectNone(t.PlanOverlap());
    });
}

TEST_F(TrackContentTest, CheckpointsSpanTheRoadInTheMiddleOfASegment) {
    ForEachTrack([](const TrackRules& t) { ExpectNone(t.Checkpoints()); });
}

TEST_F(TrackContentTest, ObstaclesLeaveACarWidthAndAMetreFree) {
    ForEachTrack([](const TrackRules& t) { ExpectNone(t.Obstacles()); });
}

TEST_F(TrackContentTest, SectionsOf400MetresHaveAGateAtEachBorder) {
    ForEachTrack([](const TrackRules& t) { ExpectNone(t.Sections()); });
}

TEST_F(TrackContentTest, EveryRowRacesForwardFromStartToEndWithinItsTime) {
    // This test walks the rows and not the scenes, so it doesn't go through ForEachTrack and has
    // to check the load errors itself.
    ASSERT_TRUE(loadErrors_.empty()) << loadErrors_.front();
    const auto& traffic = Configs().GetNpcCarDistribution();
    for (const auto& [label, row] : AllRows()) {
        auto it = tracks_->find(row.SceneIndex);
        // Reported without ending the test, so the remaining rows are still checked; the scene
        // can't be used past this point, hence the continue.
        if (it == tracks_->end()) {
            ADD_FAILURE() << label << ": scene " << row.SceneIndex << " is not a track of the build list";
            continue;
        }
        ExpectNone(TrackRules(it->second).Row(row, label, traffic));
    }
}

TEST_F(TrackContentTest, TheGroundRayFindsTheRoadAndNothingSolidAboveIt) {
    // One scene can serve several rows, so they are grouped first and the scene is checked with
    // all of its rows in one call.
    std::map<int, std::vector<LevelData>> rowsByScene;
    for (const auto& [label, row] : AllRows()) rowsByScene[row.SceneIndex].push_back(row);
    ForEachTrack([&](const TrackRules& t) {
        // TrackRules gives its scene but not the build index, so the index is found by comparing
        // addresses. This relies on scene() returning the very object held in tracks_; a copy
        // would match nothing and the check wouldn't run.
        for (const auto& [index, scene] : *tracks_)
            if (&scene == &t.scene()) ExpectNone(t.RoadIsClear(rowsByScene[index]));
    });
}

// What the scenes draw with loads: meshes, materials and the sky, without a warning.
TEST_F(TrackContentTest, EveryMeshMaterialAndSkyOfTheTracksLoads) {
    ForEachTrack([](const TrackRules& t) {
        // Sets, because many objects share a mesh or material and each needs loading only once per
        // scene.
        std::set<std::string> meshes, materials, textures;
        for (const TrackObject& o : t.scene().objects()) {
            if (const Json* f = o.Fields("MeshFilter")) meshes.insert(f->value("mesh", std::string()));
            if (const Json* f = o.Fields("MeshRenderer"))
                for (const Json& m : f->value("materials", Json::array())) materials.insert(m.get<std::string>());
            if (const Json* f = o.Fields("SceneRenderSettings")) {
                // The reflection is loaded as a texture, while the skybox is loaded as a material
                // and so joins the other set.
                textures.insert(f->value("customReflection", std::string()));
                materials.insert(f->value("skybox", std::string()));
            }
        }
        // Must exist before the first load below, since it is read at the end for the warnings and
        // errors those loads gave.
        engine::LogCapture log;
        for (const std::string& m : meshes) {
            auto mesh = engine::Resources::Load<engine::Mesh>(m);
            // A fatal failure leaves only this lambda, so the other scenes are still checked.
            ASSERT_NE(mesh, nullptr) << m;
            EXPECT_FALSE(mesh->triangles().empty()) << m;
            // One normal for each vertex.
            EXPECT_EQ(mesh->normals().size(), mesh->vertices().size()) << m;
        }
        for (const std::string& m : materials) {
            auto mat = engine::Resources::Load<engine::Material>(m);
            ASSERT_NE(mat, nullptr) << m;
            EXPECT_NE(mat->shader(), nullptr) << m;
        }
        for (const std::string& tex : textures)
            EXPECT_NE(engine::Resources::Load<engine::Texture>(tex), nullptr) << tex;
        for (const auto& e : log.Entries())
            if (e.level == engine::LogLevel::Warning || e.level == engine::LogLevel::Error) ADD_FAILURE() << e.message;
    });
}

// The drawn road is the driven one: it faces up and lies where its collider is.
TEST_F(TrackContentTest, TheDrawnRoadFacesUpOverItsCollider) {
    ForEachTrack([](const TrackRules& t) {
        for (const TrackObject& o : t.scene().objects()) {
            // Only road objects that are both drawn and solid can be compared; one without a mesh
            // or without a collider is passed over.
            if (o.layer != LayerManager::RoadLayer || !o.Fields("MeshFilter") || !o.Fields("MeshCollider")) continue;
            auto mesh = engine::Resources::Load<engine::Mesh>(o.Fields("MeshFilter")->value("mesh", std::string()));
            ASSERT_NE(mesh, nullptr);
            const auto& v = mesh->vertices();
            const auto& tris = mesh->triangles();
            int down = 0;
            // Each three indices form a triangle; the bound on i + 2 keeps an incomplete last
            // group from being read.
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                // The cross product of two edges is the triangle's normal, and its direction
                // follows from the order of the corners. For corners (0,0,0), (0,0,1) and (1,0,0)
                // the edges give (0,1,0), which points up; swapping the last two gives (0,-1,0).
                const Vector3 n = Vector3::Cross(v[static_cast<size_t>(tris[i + 1])] - v[static_cast<size_t>(tris[i])],
                                                 v[static_cast<size_t>(tris[i + 2])] - v[static_cast<size_t>(tris[i])]);
                // Zero counts as down too, so an upright triangle or one without area also fails.
                if (n.y <= 0) ++down;
            }
            EXPECT_EQ(down, 0) << o.path << ": triangles facing down";
            // The start values lie far outside the heights of a track, so the first vertex
            // replaces both. If the collider has no vertices they stay as they are, and both
            // comparisons below fail.
            float lo = 1e9f, hi = -1e9f;
            for (const Json& p : o.Fields("MeshCollider")->value("vertices", Json::array())) {
                // A vertex is an array of coordinates, and entry 1 is the height.
                lo = std::min(lo, p[1].get<float>());
                hi = std::max(hi, p[1].get<float>());
            }
            const engine::Bounds b = mesh->bounds();
            // Compares the lowest and highest points of the two shapes, with a tolerance of 0.1.
            EXPECT_NEAR(b.min().y, lo, 0.1f) << o.path;
            EXPECT_NEAR(b.max().y, hi, 0.1f) << o.path;
        }
    });
}

// The committed scenes, meshes and rows are what the generator makes of the descriptions.
TEST(TrackGeneratorTest, RunningTheGeneratorAgainGivesTheCommittedBytes) {
    // Asks for the version only to learn whether python3 can be started; its output is thrown
    // away. A machine without it skips the test instead of failing it.
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    const std::string command = std::string("python3 ") + STREETRACE_SOURCE_DIR + "/tools/gen_tracks.py --check";
    // Zero is the only status that passes, so a script that can't run fails the test as well as
    // one that finds differences.
    EXPECT_EQ(std::system(command.c_str()), 0) << command << " found files that differ (its output says which)";
}

// Building each scene with the engine's own loader: every engine component and field it names
// is read without a complaint. Track components that are not registered yet are the only
// tolerated messages, so the scenes keep loading cleanly as the track code arrives.
TEST_F(TrackContentTest, EachSceneBuildsWithTheEnginesComponentsAndFields) {
    // The registrations are done once per process, and before the first scene is built, since a
    // type missing from the registry is reported as unknown.
    static const bool registered = [] {
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        RegisterGameTypes();
        return true;
    }();
    (void)registered;
    const int scenes = engine::SceneManager::sceneCountInBuildSettings();
    // With two scenes or fewer the loop below wouldn't run, and the test would pass without
    // building anything.
    ASSERT_GT(scenes, 2);
    for (int s = 2; s < scenes; ++s) {
        SCOPED_TRACE("scene " + std::to_string(s));
        // A new capture for each scene, so its messages belong to the scene named in the trace.
        engine::LogCapture log;
        engine::Scene* scene = engine::SceneManager::LoadSceneNow(s);
        ASSERT_NE(scene, nullptr);
        for (const auto& e : log.Entries()) {
            if (e.level != engine::LogLevel::Warning && e.level != engine::LogLevel::Error) continue;
            const auto quote = e.message.find("Unknown component type '");
            if (quote != std::string::npos) {
                // 24 is the length of the text searched for above, including its quote mark, so
                // the name runs from there to the next quote mark. In "Unknown component type
                // 'DevAroridi.Foo'" it starts at 24, the closing mark is at 38, and 38 - 0 - 24
                // gives the 14 characters of the name.
                const std::string type = e.message.substr(quote + 24, e.message.find('\'', quote + 24) - quote - 24);
                // rfind with position 0 matches only at the start, so this asks whether the name
                // begins with one of the two namespaces.
                const bool trackType = type.rfind("DevAroridi.", 0) == 0 || type.rfind("VodIzorodiTool.", 0) == 0;
                // Tolerated only if the registry really lacks the type. Any other unknown type,
                // such as one of the engine's own, goes on to the failure below.
                if (trackType && !engine::TypeRegistry::Get().Find(type)) continue;
            }
            ADD_FAILURE() << e.message;
        }
    }
    // Resets the engine after the last scene, so that what was built here doesn't stay for later
    // tests.
    engine::Engine::Reset();
}
