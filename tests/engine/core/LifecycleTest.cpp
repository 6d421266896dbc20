/*
 * Checks when a component's call-backs run, from being added to being destroyed, and what happens
 * when one throws. Probes write "label.Step" into the shared calls list; a test sets up objects,
 * drives time with Frames and compares the list with the expected order. The list outlives a test,
 * so the fixture empties it before each one, and tests empty it again once set-up has left entries
 * they don't want to count. Other small components provoke the special cases: throwing from a
 * step, or adding objects and components from inside a call-back.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> calls;

struct Probe : Component {
    std::string label = "p";
    explicit Probe(std::string l = "p") : label(std::move(l)) {}
    void Awake() override { calls.push_back(label + ".Awake"); }
    void OnEnable() override { calls.push_back(label + ".OnEnable"); }
    void Start() override { calls.push_back(label + ".Start"); }
    void Update() override { calls.push_back(label + ".Update"); }
    void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
    void FixedUpdate() override { calls.push_back(label + ".FixedUpdate"); }
    void OnDisable() override { calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
};

struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom in update"); }
};

// Throws in the step named by `throwIn`.
std::string throwIn;
struct StepThrower : Component {
    static void Maybe(const char* step) {
        // Compares the text, so only the step named at the moment throws. throwIn is shared by all
        // StepThrowers and the fixture does not reset it: a test that sets it has to clear it.
        if (throwIn == step) throw std::runtime_error(std::string("boom in ") + step);
    }
    void Awake() override { Maybe("Awake"); }
    void OnEnable() override { Maybe("OnEnable"); }
    void OnDisable() override { Maybe("OnDisable"); }
    void OnDestroy() override { Maybe("OnDestroy"); }
};

// Makes a new object with a Probe from inside a physics step.
struct Spawner : Component {
    bool done = false;
    void FixedUpdate() override {
        // Without this guard the second fixed step would spawn another "s" object, whose entries
        // would mix into the order under test.
        if (done) return;
        done = true;
        GameObject::Create("spawned")->AddComponent<Probe>("s");
    }
};

std::vector<std::string> Only(const std::string& prefix) {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the very start, so this keeps the entries that begin
    // with the prefix, in call order.
    for (auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

class Lifecycle : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
    }
};

TEST_F(Lifecycle, EnabledComponentRunsAwakeAndOnEnableInsideAddThenStartBeforeFirstUpdate) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Probe>();
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    // A frame of 0.02 s holds exactly one fixed step, and it comes after Start and before Update.
    Frames(1, 0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update",
                                               "p.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButWaitsForEnable) {
    GameObject* go = GameObject::Create("a");
    Probe* p = go->AddDisabledComponent<Probe>();
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake"}));
    Frames(2);
    // Still only Awake after two frames: a disabled component gets neither Start nor updates. The
    // list below also shows that enabling it does not run Awake again.
    EXPECT_EQ(calls.size(), 1u);
    p->set_enabled(true);
    Frames(1, 0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update",
                                               "p.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Probe>();
    Frames(2);
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    // No frame runs in between: SetActive itself makes the deferred calls before it returns.
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(Lifecycle, DeactivatingAnAncestorDisablesDescendants) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform().SetParent(&parent->transform());
    child->AddComponent<Probe>("c");
    calls.clear();
    parent->SetActive(false);
    // Switching off the parent leaves the child's own flag alone; only its state in the hierarchy
    // changes. That is why switching the parent on again is enough to bring the child back.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
    Frames(1);
    EXPECT_EQ(calls.size(), 1u); // no updates while inactive
    parent->SetActive(true);
    EXPECT_EQ(calls.back(), "c.OnEnable");
}

TEST_F(Lifecycle, CallbacksRunInCreationOrderThenAttachOrder) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    // Attached in the opposite order to the objects' creation: the expected a1, a2, b1 shows that
    // the object's age decides first, and the attach order only within one object.
    b->AddComponent<Probe>("b1");
    a->AddComponent<Probe>("a1");
    a->AddComponent<Probe>("a2");
    calls.clear();
    Frames(1, 0.001); // no fixed step in so short a frame
    EXPECT_EQ(Only("a1.Start").size() + Only("a2.Start").size() + Only("b1.Start").size(), 3u);
    std::vector<std::string> updates;
    for (auto& c : calls)
        if (c.find(".Update") != std::string::npos) updates.push_back(c);
    EXPECT_EQ(updates, (std::vector<std::string>{"a1.Update", "a2.Update", "b1.Update"}));
}

TEST_F(Lifecycle, ObjectMadeInsideAPhysicsStepStartsBeforeItsFirstFixedUpdate) {
    GameObject::Create("spawner")->AddComponent<Spawner>();
    // The first step creates the object and the second is the first it can take part in. Start
    // must fall between them, so the fourth entry is a FixedUpdate and not an Update.
    Frames(1, 0.04); // two fixed steps
    auto s = Only("s.");
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s[0], "s.Awake");
    EXPECT_EQ(s[1], "s.OnEnable");
    EXPECT_EQ(s[2], "s.Start");
    EXPECT_EQ(s[3], "s.FixedUpdate");
}

// From its Start, adds a Probe to another object.
struct Adder : Component {
    GameObject* target = nullptr;
    std::string label;
    void Start() override { target->AddComponent<Probe>(label); }
};

TEST_F(Lifecycle, LateComponentsStartInCreationOrderEvenAfterEarlierObjectsAreGone) {
    GameObject* first = GameObject::Create("first");
    GameObject* later = GameObject::Create("later");
    GameObject* sleeping = GameObject::Create("sleeping");
    sleeping->SetActive(false);
    sleeping->AddComponent<Probe>("z");
    later->AddComponent<Probe>("l");
    Frames(2, 0.001);
    // Added from a Start on an earlier object to a later, long started one: starts in the
    // same pass, before that object's Update.
    auto* adder = first->AddComponent<Adder>();
    // AddComponent has returned but Start waits for the next frame, so the fields Start reads can
    // still be filled in here.
    adder->target = later;
    adder->label = "n";
    calls.clear();
    Frames(1, 0.001);
    // "l" had its Start in the earlier frames, so only "n" starts now. Both then update in attach
    // order, and every Update comes before the first LateUpdate.
    EXPECT_EQ(calls, (std::vector<std::string>{"n.Awake", "n.OnEnable", "n.Start", "l.Update", "n.Update",
                                               "l.LateUpdate", "n.LateUpdate"}));
    // The earlier objects gone (their slots reused), the inactive one still starts when woken.
    Destroy(first);
    Destroy(later);
    Frames(2, 0.001);
    calls.clear();
    sleeping->SetActive(true);
    Frames(1, 0.001);
    EXPECT_EQ(calls, (std::vector<std::string>{"z.Awake", "z.OnEnable", "z.Start", "z.Update", "z.LateUpdate"}));
}

TEST_F(Lifecycle, DeferredDestroyRunsAtFrameEndAndEmptiesRefs) {
    GameObject* go = GameObject::Create("a");
    GameObject* child = GameObject::Create("child");
    child->transform().SetParent(&go->transform());
    Ref<Probe> probe = child->AddComponent<Probe>();
    Ref<GameObject> ref = go;
    Destroy(go);
    // Destroy only schedules: handles to the object and to its child's component stay valid until
    // the frame ends, then the whole hierarchy goes at once.
    EXPECT_TRUE(ref);
    EXPECT_TRUE(probe);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_EQ(ref.Get(), nullptr);
    // The prefix "p.OnD" picks OnDisable and OnDestroy but leaves out the OnEnable from set-up.
    EXPECT_EQ(Only("p.OnD"), (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("child"), nullptr);
}

TEST_F(Lifecycle, ImmediateDestroyRunsCallbacksAtOnceAndHandlesStayEmptyAfterSlotReuse) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Probe>();
    Ref<GameObject> ref = go;
    calls.clear();
    DestroyImmediate(go);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
    EXPECT_FALSE(ref);
    Frames(1);
    for (int i = 0; i < 10; ++i) GameObject::Create("filler"); // reuses freed slots
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, TimedDestroyWaitsForScaledTime) {
    Ref<GameObject> ref = GameObject::Create("a");
    Destroy(ref.Get(), 0.5f);
    // 20 frames of 0.02 s make 0.4 s, short of the 0.5 s delay; the next 10 bring it to 0.6 s.
    Frames(20, 0.02);
    EXPECT_TRUE(ref);
    Frames(10, 0.02);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ExceptionInUpdateIsLoggedAndOthersStillRun) {
    LogCapture log;
    GameObject::Create("bad")->AddComponent<Thrower>();
    GameObject::Create("good")->AddComponent<Probe>();
    calls.clear();
    Frames(2, 0.001);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom in update"));
    // One update for each of the two frames: the exception cost the other object nothing, and the
    // loop went on to the next frame.
    EXPECT_EQ(Only("p.Update").size(), 2u);
}

// A call-back that throws is logged with its component's type, the step and the object, and
// the object's other components still get theirs.
TEST_F(Lifecycle, ExceptionInACallBackIsLoggedWithWhereItHappened) {
    struct Case {
        const char* step;
        bool whenAdded; // thrown while the component is attached
        void (*act)(GameObject& go);
    };
    const Case cases[] = {
        {"Awake", true, [](GameObject&) {}},
        {"OnEnable", true, [](GameObject&) {}},
        {"OnDisable", false, [](GameObject& go) { go.SetActive(false); }},
        {"OnDestroy", false, [](GameObject& go) { DestroyImmediate(&go); }},
        {"OnEnable", false,
         [](GameObject& go) {
             // The first OnEnable passed unharmed during attachment; going off and on runs it a
             // second time, now with throwIn set.
             go.SetActive(false);
             go.SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        LogCapture log;
        calls.clear();
        GameObject* go = GameObject::Create("bad one");
        // Set twice: here for the steps that run inside AddComponent, and again before act for
        // those that need a later trigger.
        throwIn = c.whenAdded ? c.step : "";
        // Using the returned pointer relies on AddComponent catching the exception itself and
        // still handing back the component.
        const std::string type = go->AddComponent<StepThrower>()->TypeName();
        go->AddComponent<Probe>();
        throwIn = c.step;
        c.act(*go);
        // Cleared before the clean-up below, whose own OnDisable and OnDestroy calls could
        // otherwise throw again.
        throwIn.clear();
        EXPECT_TRUE(log.Contains(LogLevel::Error, type + "." + c.step + " on 'bad one'"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("boom in ") + c.step));
        EXPECT_FALSE(Only(std::string("p.") + c.step).empty());
        // The OnDestroy case has already destroyed its object in act.
        if (!go->destroyed()) DestroyImmediate(go);
    }
}

TEST_F(Lifecycle, PersistentObjectsAreFoundAndSurviveWorldQueries) {
    GameObject* keep = GameObject::Create("keep");
    DontDestroyOnLoad(keep);
    // DontDestroyOnLoad puts the object into the persistent scene, and Find has to search there
    // too.
    EXPECT_EQ(keep->scene(), World::Get().persistentScene());
    EXPECT_EQ(GameObject::Find("keep"), keep);
}

} // namespace
