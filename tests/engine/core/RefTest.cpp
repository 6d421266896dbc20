#include "engine/core/Ref.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Reads its target's name every frame, as game code reads the objects it keeps handles to.
struct Follower : Component {
    Ref<GameObject> target;
    std::string seen;
    void Update() override { seen = target->name(); }
};

struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

// Each test sets the action it checks and puts the build's back afterwards.
class RefTest : public EngineTest {
protected:
    void TearDown() override {
        SetEmptyRefAction(buildDefault_);
        EngineTest::TearDown();
    }
    const EmptyRefAction buildDefault_ = GetEmptyRefAction();
};

TEST_F(RefTest, ALiveHandleDereferencesToItsObject) {
    GameObject* go = GameObject::Create("car");
    Ref<GameObject> ref(go);
    EXPECT_EQ(&*ref, go);
    EXPECT_EQ(ref->name(), "car");
}

TEST_F(RefTest, UsingAnEmptyOrDestroyedHandleThrowsNamingTheType) {
    SetEmptyRefAction(EmptyRefAction::Throw);
    GameObject* go = GameObject::Create("gone");
    Ref<Transform> destroyed(&go->transform());
    DestroyImmediate(go);
    struct Case {
        const char* name;
        Ref<Transform> ref;
    };
    for (const Case& c : {Case{"empty", Ref<Transform>()}, Case{"destroyed", destroyed}}) {
        SCOPED_TRACE(c.name);
        try {
            (void)c.ref->parent();
            ADD_FAILURE() << "-> did not throw";
        } catch (const EmptyRefError& e) {
            EXPECT_NE(std::string(e.what()).find("Ref<engine::Transform>"), std::string::npos) << e.what();
        }
        EXPECT_THROW((void)*c.ref, EmptyRefError);
        // Testing and Get() stay the way to ask for "none".
        EXPECT_FALSE(c.ref);
        EXPECT_EQ(c.ref.Get(), nullptr);
    }
}

TEST_F(RefTest, InAReleaseBuildTheGuardLogsTheFaultAndTheFrameGoesOn) {
#ifndef NDEBUG
    SetEmptyRefAction(EmptyRefAction::Throw); // a release build's own choice is tested as it is
#endif
    GameObject* target = GameObject::Create("rival");
    GameObject* go = GameObject::Create("camera");
    auto* follower = go->AddComponent<Follower>();
    auto* counter = go->AddComponent<Counter>();
    follower->target = target;
    Frames(1);
    EXPECT_EQ(follower->seen, "rival");

    Destroy(target);
    Frames(1);
    LogCapture log;
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Ref<engine::GameObject> used while empty or destroyed"));
    EXPECT_EQ(counter->updates, 3); // the component after the faulty one still ran
}

TEST_F(RefTest, InADebugBuildUsingAnEmptyHandleStopsWithTheTypesName) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SetEmptyRefAction(EmptyRefAction::Assert);
    Ref<GameObject> empty;
    EXPECT_DEATH((void)empty->name(), "Ref<engine::GameObject> used while empty or destroyed");
}

TEST_F(RefTest, HandlesFollowTheirObjectsWhileTheTableGrowsAndSlotsAreReused) {
    GameObject* first = GameObject::Create("first");
    Ref<GameObject> firstRef(first);
    GameObject* doomed = GameObject::Create("doomed");
    Ref<GameObject> doomedRef(doomed);
    DestroyImmediate(doomed);
    // Enough new objects to reuse the freed slot and move the table to new storage.
    std::vector<Ref<GameObject>> made;
    for (int i = 0; i < 3000; ++i) made.emplace_back(GameObject::Create("made" + std::to_string(i)));
    EXPECT_EQ(firstRef.Get(), first);
    EXPECT_EQ(doomedRef.Get(), nullptr); // its slot's new owner does not answer for it
    for (int i : {0, 1499, 2999}) EXPECT_EQ(made[i]->name(), "made" + std::to_string(i));
    EXPECT_EQ(Ref<GameObject>().Get(), nullptr);
}

} // namespace
