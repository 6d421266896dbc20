// Level sections: only the sections around the player's car are drawn.
#include "game/track/LevelSectionOptimize.h"
#include "game/track/LevelSectionsInfo.h"
#include "game/track/RaceState.h"
#include "game/track/TrackLevel.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/CarUtility.h"
#include "tests/game/track/TrackTestGround.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

using namespace DevAroridi;
using engine::Vector3;

namespace {

// Checks that a window of sections around the current one is drawn while the rest is switched off,
// and how the current section is chosen: by an explicit entry, by the start distance of a race, or
// by the player's car at a gate. The fixture builds sections with one renderer each, hands them to
// the LevelSectionOptimize singleton and reads the outcome back from the renderers themselves. The
// singleton keeps its state between calls, so the order inside a test matters: each entry starts
// from what the previous one left drawn.
class LevelSectionTest : public TrackTestGround {
protected:
    // Sections whose scenery is one renderer each, n of them, s drawn.
    void Sections(int n, int s) {
        auto* go = engine::GameObject::Create("Sections");
        info = go->AddComponent<LevelSectionsInfo>();
        info->numberSectionShow = s;
        // A test may build a second set of sections; only the newest renderers may be counted by
        // Drawn, whose indices would otherwise be shifted by the old ones.
        renderers.clear();
        for (int k = 0; k < n; ++k) {
            auto* scenery = engine::GameObject::Create("Scenery" + std::to_string(k));
            renderers.push_back(scenery->AddComponent<engine::MeshRenderer>());
            info->Sections.push_back({k, {scenery}});
        }
        // The window size and the full section list are in place before Init, which already draws
        // the window around the start section.
        LevelSectionOptimize::Instance().Init(*info);
    }
    // Walks the renderers by index, so the result is in ascending order whatever the centre of the
    // window is: around section 9 of 10 it reads 0, 8, 9, not 8, 9, 0.
    std::vector<int> Drawn() const {
        std::vector<int> out;
        for (size_t k = 0; k < renderers.size(); ++k)
            if (renderers[k]->enabled()) out.push_back(static_cast<int>(k));
        return out;
    }
    LevelSectionsInfo* info = nullptr;
    std::vector<engine::MeshRenderer*> renderers;
};

TEST_F(LevelSectionTest, TheSectionsAroundTheEnteredOneAreDrawn) {
    // With 3 shown, the window is the section itself and one neighbour on each side, and it wraps:
    // the neighbours of 0 are 1 and 9.
    Sections(10, 3); // no level loaded: the start is section 0
    EXPECT_EQ(Drawn(), (std::vector<int>{0, 1, 9}));
    LevelSectionOptimize::Instance().OnEnterSection(5);
    EXPECT_EQ(Drawn(), (std::vector<int>{4, 5, 6}));
    LevelSectionOptimize::Instance().OnEnterSection(6);
    EXPECT_EQ(Drawn(), (std::vector<int>{5, 6, 7}));
    LevelSectionOptimize::Instance().OnEnterSection(9);
    EXPECT_EQ(Drawn(), (std::vector<int>{0, 8, 9}));
    // Fewer sections than are drawn: all of them, each once.
    Sections(2, 3);
    EXPECT_EQ(Drawn(), (std::vector<int>{0, 1}));
    LevelSectionOptimize::Instance().OnEnterSection(1);
    EXPECT_EQ(Drawn(), (std::vector<int>{0, 1}));
}

TEST_F(LevelSectionTest, RenderersOffAtSetUpAreLeftAloneAndDestroyedOnesSkipped) {
    auto* go = engine::GameObject::Create("Sections");
    info = go->AddComponent<LevelSectionsInfo>();
    auto* a = engine::GameObject::Create("A");
    auto* lamp = a->AddComponent<engine::MeshRenderer>();
    auto* child = engine::GameObject::Create("Sign");
    // The sign is not listed in a section of its own; it hangs under A, which is the scenery of
    // section 0.
    child->transform().SetParent(&a->transform());
    auto* sign = child->AddComponent<engine::MeshRenderer>();
    sign->set_enabled(false); // off in the scene: never switched
    auto* b = engine::GameObject::Create("B");
    auto* tree = b->AddComponent<engine::MeshRenderer>();
    for (int k = 0; k < 4; ++k)
        info->Sections.push_back({k, k == 0   ? std::vector<engine::Ref<engine::GameObject>>{a}
                                     : k == 2 ? std::vector<engine::Ref<engine::GameObject>>{b}
                                              : std::vector<engine::Ref<engine::GameObject>>{}});
    // A window of 1 draws the entered section alone, so moving between 0 and 2 has to switch both
    // lamp and tree each time.
    info->numberSectionShow = 1;
    LevelSectionOptimize::Instance().Init(*info);
    EXPECT_TRUE(lamp->enabled());
    EXPECT_FALSE(tree->enabled());
    // The lamp goes while its section is drawn, so leaving section 0 has to pass over a renderer
    // that no longer exists.
    engine::DestroyImmediate(lamp);
    LevelSectionOptimize::Instance().OnEnterSection(2);
    EXPECT_TRUE(tree->enabled());
    LevelSectionOptimize::Instance().OnEnterSection(0);
    EXPECT_FALSE(tree->enabled());
    EXPECT_FALSE(sign->enabled());
}

// Sections are 400 m long: 399.9 m is still section 0 and 400 m is section 1. A distance beyond
// the route length does not wrap, so 1150 on a route of 1100 gives 2 (1150 / 400 = 2.875), not the
// 0 that 50 m would give. A negative distance gives 0.
TEST_F(LevelSectionTest, TheStartSectionIsThatOfTheStartCheckpointOnTheAuthoredRoute) {
    struct Case {
        float distance, lengthNoneLoop;
        int section;
    };
    const Case cases[] = {{0, 1100, 0},    {399.9f, 1100, 0}, {400, 1100, 1},
                          {1150, 1100, 2}, {1200, 1200, 3},   {-1, 1100, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelSectionOptimize::SectionOfDistance(c.distance, c.lengthNoneLoop), c.section) << c.distance;

    // The square: start checkpoint 2 at 650 m is in section 1; the gates are attached.
    BuildScene(LoadFixture("testsquare.scene.json"));
    ASSERT_TRUE(TrackLevel::Instance().Setup("TestSquare", Row(2, 3)));
    LevelSectionOptimize& sections = LevelSectionOptimize::Instance();
    // 650 / 400 = 1.625 puts the start in section 1, hence the window 0, 1, 2.
    EXPECT_EQ(sections.currentSectionsActive, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<SectionEntryTrigger>().size(), 3u);
}

// Passing a gate in the player's car: forward into its forward section, back into its back one.
TEST_F(LevelSectionTest, OnlyThePlayersCarPassingAGateMovesTheDrawnSections) {
    Sections(10, 3);
    auto* gate = engine::GameObject::Create("Gate");
    gate->transform().set_rotation(engine::Quaternion::Euler(0, -90, 0)); // its x axis along +z
    auto* entry = gate->AddComponent<SectionEntry>();
    entry->ForwardSectionIndex = 4;
    entry->BackSectionIndex = 3;
    auto* trigger = gate->AddComponent<SectionEntryTrigger>();
    trigger->Init(entry);

    Car* me = CarManager::Instance->CreateCar(StockRecord(), CarType::MyCar);
    CarManager::Instance->MyCar = me;
    Car* rival = CarManager::Instance->CreateCar(StockRecord(1), CarType::AICar);
    // ProecessEnter is called directly with each car's main collider, so the test needs no
    // physical contact with the gate.
    engine::Collider& mine = *CarUtility::FindCarMainCollider(me);
    engine::Collider& theirs = *CarUtility::FindCarMainCollider(rival);

    // The heading is turned about 17 degrees off the gate's axis; it still counts as passing
    // forward.
    me->transform().set_rotation(engine::Quaternion::LookRotation(Vector3(0.3f, 0, 1)));
    trigger->ProecessEnter(theirs); // the rival changes nothing
    EXPECT_EQ(Drawn(), (std::vector<int>{0, 1, 9}));
    trigger->ProecessEnter(mine);
    EXPECT_EQ(Drawn(), (std::vector<int>{3, 4, 5}));
    // Only the heading changes, not the position: now against the gate's x axis, it selects
    // BackSectionIndex 3 and the window 2, 3, 4.
    me->transform().set_rotation(engine::Quaternion::LookRotation(Vector3(0, 0, -1)));
    trigger->ProecessEnter(mine);
    EXPECT_EQ(Drawn(), (std::vector<int>{2, 3, 4}));
}

} // namespace
