#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>

using namespace engine;

namespace {

struct Tagged : Component {};

// A class with its own step, derived from one that keeps the empty default.
struct Loud : Tagged {
    int updates = 0;
    void Update() override { ++updates; }
};

struct Counter : Component {
    int fixedSteps = 0;
    void FixedUpdate() override { ++fixedSteps; }
};

// A component with editor fields (registered) and a run-time listener (not).
struct Wheel : Component {
    float radius = 0.3f;
    std::string label = "wheel";
    Ref<Transform> hub;
    Ref<GameObject> outside;
    Event<int> clicked;
    int awakeRadiusSeen = -1;
    void Awake() override { awakeRadiusSeen = static_cast<int>(radius * 100); }
};

class World_ : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Get()
            .Register<Wheel>("Test.Wheel")
            .Field("radius", &Wheel::radius)
            .Field("label", &Wheel::label)
            .Field("hub", &Wheel::hub)
            .Field("outside", &Wheel::outside);
        TypeRegistry::Get().Register<Tagged>("Test.Tagged");
    }
};

// Systems that a system's hook adds or removes take part from the next step on; the step in
// which it happens goes over the systems as they were when it began.
TEST_F(World_, SystemsAddedOrRemovedByAHookChangeFromTheNextStep) {
    struct Logged : EngineSystem {
        std::string name;
        std::string* log = nullptr;
        std::function<void()> onBegin;
        void BeginFrame() override {
            *log += name;
            if (onBegin) onBegin();
        }
        void Render() override { *log += name; }
    };
    std::string log;
    Logged a, b, c;
    a.name = "a", b.name = "b", c.name = "c";
    a.log = b.log = c.log = &log;
    a.onBegin = [&] {
        Engine::RemoveSystem(&b);
        Engine::AddSystem(&c);
        Engine::AddSystem(&c); // once only
        a.onBegin = nullptr;
    };
    Engine::AddSystem(&a);
    Engine::AddSystem(&b);
    Engine::Step(0.02);
    Engine::Step(0.02);
    Engine::RemoveSystem(&a);
    Engine::RemoveSystem(&c);
    EXPECT_EQ(log, "ab" "ac" "ac" "ac");
}

TEST_F(World_, FixedStepsPerFrameFollowScaledTime) {
    struct Case {
        double frame;
        float scale;
        int frames;
        int expected;
    };
    const Case cases[] = {
        {0.02, 1, 10, 10},   // one step per frame
        {0.01, 1, 10, 5},    // every other frame
        {0.05, 1, 4, 10},    // 2.5 per frame on average
        {0.02, 0.5f, 10, 5}, // slowed down
        {0.02, 0, 10, 0},    // paused
        {1.0, 1, 1, 16},     // a long frame counts as at most a third of a second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " s x" << c.scale);
        Engine::Reset();
        Time::set_timeScale(c.scale);
        auto* counter = GameObject::Create("c")->AddComponent<Counter>();
        Frames(c.frames, c.frame);
        EXPECT_EQ(counter->fixedSteps, c.expected);
    }
}

// The frame loop passes by objects whose components all keep the empty defaults; a component
// with its own step added later, enabled later or started later still gets every step.
TEST_F(World_, StepsReachComponentsAddedToObjectsTheLoopPassedBy) {
    GameObject* plain = GameObject::Create("plain");
    plain->AddComponent<Tagged>();
    Frames(5, 0.02);
    auto* added = plain->AddComponent<Counter>();
    auto* later = plain->AddDisabledComponent<Counter>();
    Frames(3, 0.02);
    EXPECT_EQ(added->fixedSteps, 3);
    EXPECT_EQ(later->fixedSteps, 0);
    later->set_enabled(true);
    Frames(2, 0.02);
    EXPECT_EQ(added->fixedSteps, 5);
    EXPECT_EQ(later->fixedSteps, 2);
    // A second object made inactive and back keeps its steps as well.
    GameObject* other = GameObject::Create("other");
    auto* counter = other->AddComponent<Counter>();
    other->AddComponent<Tagged>();
    Frames(2, 0.02);
    other->SetActive(false);
    Frames(2, 0.02);
    other->SetActive(true);
    Frames(2, 0.02);
    EXPECT_EQ(counter->fixedSteps, 4);
}

// The passes skip sleeping and passed-by objects by a flag per slot: after earlier slots are
// compacted away, an object a step wakes or a component it enables again later in the order
// steps in that same frame, and components or objects a step adds step from the next frame
// on, in creation order.
TEST_F(World_, PassesFollowObjectsAStepWakesMakesOrGivesComponents) {
    struct Recorder : Component {
        std::vector<std::string>* log = nullptr;
        std::function<void()> once;
        void Update() override {
            log->push_back(gameObject().name());
            if (auto f = std::exchange(once, nullptr)) f();
        }
    };
    std::vector<std::string> log;
    auto recorder = [&](GameObject* go) {
        go->AddComponent<Recorder>()->log = &log;
        return go;
    };
    GameObject* doomed = GameObject::Create("doomed");
    GameObject* plain = GameObject::Create("plain");
    plain->AddComponent<Tagged>();
    GameObject* first = recorder(GameObject::Create("first"));
    GameObject* sleeper = recorder(GameObject::Create("sleeper"));
    GameObject* dormant = recorder(GameObject::Create("dormant"));
    Frames(3);
    DestroyImmediate(doomed);
    sleeper->SetActive(false);
    dormant->GetComponent<Recorder>()->set_enabled(false);
    Frames(1); // the destroyed slot is compacted away
    log.clear();
    first->GetComponent<Recorder>()->once = [&] {
        sleeper->SetActive(true);
        dormant->GetComponent<Recorder>()->set_enabled(true);
        recorder(plain);
        recorder(GameObject::Create("made"));
    };
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "sleeper", "dormant"}));
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"plain", "first", "sleeper", "dormant", "made"}));
}

// The loop's per-object flags move with the objects when destroyed ones are cleared away:
// every object after a freed slot keeps, gets or regains its steps.
TEST_F(World_, StepsFollowObjectsPastTheSlotsOfDestroyedOnes) {
    GameObject* gone = GameObject::Create("gone");
    gone->AddComponent<Counter>();
    GameObject* sleeper = GameObject::Create("sleeper");
    auto* sleeping = sleeper->AddComponent<Counter>();
    sleeper->SetActive(false);
    GameObject* runner = GameObject::Create("runner");
    auto* running = runner->AddComponent<Counter>();
    GameObject* plain = GameObject::Create("plain");
    plain->AddComponent<Tagged>();
    Frames(2, 0.02);
    Destroy(gone);
    Frames(1, 0.02); // the destroyed object's slot is freed at the frame's end
    // Each change gives the counter that should then step once a frame.
    struct Case {
        const char* what;
        std::function<Counter*()> change;
    };
    const Case cases[] = {
        {"an active object keeps its steps", [&] { return running; }},
        {"an inactive object woken", [&] {
             sleeper->SetActive(true);
             return sleeping;
         }},
        {"a plain object given a step", [&] { return plain->AddComponent<Counter>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counter* counter = c.change();
        const int before = counter->fixedSteps;
        Frames(2, 0.02);
        EXPECT_EQ(counter->fixedSteps - before, 2);
    }
}

// A disabled component is taken to keep a step's empty default once another object of its
// exact class was seen keeping it; one whose class has its own step still runs when enabled.
TEST_F(World_, DisabledComponentsOfClassesWithTheirOwnStepRunOnceEnabled) {
    GameObject::Create("quiet")->AddComponent<Tagged>(); // Tagged is seen keeping the default
    struct Case {
        const char* what;
        bool taggedFirst, taggedEnabled, loudEnabled;
    };
    const Case cases[] = {
        {"beside an enabled object of its base class", true, true, false},
        {"beside a disabled object of its base class", true, false, false},
        {"alone, enabled from the start", false, false, true},
        {"after a disabled one of its base class, enabled from the start", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = GameObject::Create(c.what);
        if (c.taggedFirst) go->AddComponent<Tagged>()->set_enabled(c.taggedEnabled);
        auto* loud = go->AddComponent<Loud>();
        loud->set_enabled(c.loudEnabled);
        Frames(3, 0.02);
        EXPECT_EQ(loud->updates, c.loudEnabled ? 3 : 0);
        loud->set_enabled(true);
        const int before = loud->updates;
        Frames(2, 0.02);
        EXPECT_EQ(loud->updates - before, 2);
    }
}

// The passes read the objects' flags eight at a time: one object with a step among many
// passed by gets every step wherever it lies, whatever state its neighbours are in.
TEST_F(World_, OneObjectWithAStepAmongManyPassedByGetsItsSteps) {
    for (int at : {0, 1, 7, 8, 9, 15, 16, 30, 31}) {
        SCOPED_TRACE(at);
        Engine::Reset();
        Counter* counter = nullptr;
        for (int i = 0; i < 32; ++i) {
            GameObject* go = GameObject::Create("o" + std::to_string(i));
            if (i == at) counter = go->AddComponent<Counter>();
            else if (i % 2 == 0) go->SetActive(false);
            else go->AddComponent<Tagged>();
        }
        Frames(6, 0.02);
        EXPECT_EQ(counter->fixedSteps, 6);
    }
}

// Among hundreds of objects (the passes find theirs 64 slots at a time), objects with a step
// at the edges of those runs step every frame, and a step that wakes a later object or puts
// one to sleep, in its own run of slots or a later one, changes that same frame's pass.
TEST_F(World_, StepsReachObjectsAcrossHundredsOfSlots) {
    struct Waker : Component {
        std::function<void()> once;
        void FixedUpdate() override {
            if (auto f = std::exchange(once, nullptr)) f();
        }
    };
    constexpr int kCount = 200;
    const std::vector<int> stepping = {0, 62, 63, 64, 65, 127, 128, 191, 192, 199};
    std::vector<GameObject*> objects;
    std::vector<Counter*> counters(kCount, nullptr);
    for (int i = 0; i < kCount; ++i) {
        GameObject* go = GameObject::Create("o" + std::to_string(i));
        objects.push_back(go);
        if (std::find(stepping.begin(), stepping.end(), i) != stepping.end() || i == 40 || i == 100 || i == 150)
            counters[i] = go->AddComponent<Counter>();
        else if (i % 3 == 0) go->SetActive(false);
        else go->AddComponent<Tagged>();
    }
    auto* waker = objects[1]->AddComponent<Waker>();
    Frames(3, 0.02);
    for (int i : stepping) EXPECT_EQ(counters[i]->fixedSteps, 3) << i;
    objects[40]->SetActive(false);  // woken by a step in its own run of 64
    objects[150]->SetActive(false); // woken by a step two runs on
    Frames(1, 0.02);
    EXPECT_EQ(counters[40]->fixedSteps, 3);
    EXPECT_EQ(counters[100]->fixedSteps, 4);

    waker->once = [&] {
        objects[40]->SetActive(true);
        objects[150]->SetActive(true);
        objects[100]->SetActive(false);
    };
    Frames(1, 0.02);
    EXPECT_EQ(counters[40]->fixedSteps, 4);
    EXPECT_EQ(counters[150]->fixedSteps, 4);
    EXPECT_EQ(counters[100]->fixedSteps, 4);
    for (int i : stepping) EXPECT_EQ(counters[i]->fixedSteps, 5) << i;
}

TEST_F(World_, FindsAreDepthFirstInCreationOrder) {
    GameObject* r1 = GameObject::Create("r1");
    GameObject* r2 = GameObject::Create("r2");
    GameObject* c1 = GameObject::Create("c1");
    GameObject* c2 = GameObject::Create("c2");
    c2->transform().SetParent(&r1->transform());
    c1->transform().SetParent(&r1->transform());
    for (GameObject* g : {r2, c2, c1}) g->AddComponent<Tagged>();
    std::vector<std::string> names;
    for (Tagged* t : GameObject::FindObjectsOfType<Tagged>()) names.push_back(t->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"c2", "c1", "r2"}));
    c1->SetActive(false);
    EXPECT_EQ(r1->GetComponentsInChildren<Tagged>(false).size(), 1u);
    EXPECT_EQ(r1->GetComponentsInChildren<Tagged>(true).size(), 2u);
    c2->set_tag("Wheel");
    EXPECT_EQ(GameObject::FindWithTag("Wheel"), c2);
}

// A type's own list of its components, put in find order, is what the world walk finds: random
// trees with inactive branches, reordered siblings, several components on an object, objects
// and components destroyed (at once and pending the end of the frame).
TEST_F(World_, InFindOrderListsWhatTheWalkFindsInItsOrder) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        Engine::Reset();
        std::mt19937 random(seed);
        auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
        std::vector<GameObject*> objects;
        for (int i = 0; i < 40; ++i) {
            GameObject* go = GameObject::Create("o" + std::to_string(i));
            if (!objects.empty() && pick(4) != 0) go->transform().SetParent(&objects[pick(objects.size())]->transform());
            for (size_t k = pick(3); k > 0; --k) go->AddComponent<Tagged>();
            objects.push_back(go);
        }
        for (int i = 0; i < 8; ++i) objects[pick(objects.size())]->transform().SetSiblingIndex(0);
        for (int i = 0; i < 6; ++i) objects[pick(objects.size())]->SetActive(false);
        DestroyImmediate(objects[pick(objects.size())]);
        // What is left, inactive ones included, asked for in a shuffled order.
        std::vector<Component*> alive;
        for (Tagged* t : GameObject::FindObjectsOfType<Tagged>(true)) alive.push_back(t);
        ASSERT_GE(alive.size(), 2u);
        Destroy(alive[pick(alive.size())]);                // pending until the frame's end
        Destroy(&alive[pick(alive.size())]->gameObject()); // pending as well
        std::shuffle(alive.begin(), alive.end(), random);

        std::vector<Component*> walked;
        for (Tagged* t : GameObject::FindObjectsOfType<Tagged>()) walked.push_back(t);
        EXPECT_EQ(GameObject::InFindOrder(alive), walked);
        Frames(1);
        walked.clear();
        for (Tagged* t : GameObject::FindObjectsOfType<Tagged>()) walked.push_back(t);
        std::vector<Component*> left;
        for (Tagged* t : GameObject::FindObjectsOfType<Tagged>(true)) left.push_back(t);
        EXPECT_EQ(GameObject::InFindOrder(left), walked);
    }
}

TEST_F(World_, InstantiateCopiesEditorFieldsRemapsInnerRefsAndDropsListeners) {
    GameObject* outside = GameObject::Create("outside");
    GameObject* car = GameObject::Create("car");
    GameObject* hub = GameObject::Create("hub");
    hub->transform().SetParent(&car->transform());
    auto* w = car->AddComponent<Wheel>();
    w->radius = 0.42f;
    w->label = "front";
    w->hub = &hub->transform();
    w->outside = outside;
    int clicks = 0;
    w->clicked.Subscribe(nullptr, [&](int) { ++clicks; });

    GameObject* copy = Instantiate(car);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "car(Clone)");
    auto* cw = copy->GetComponent<Wheel>();
    ASSERT_NE(cw, nullptr);
    EXPECT_EQ(cw->radius, 0.42f);
    EXPECT_EQ(cw->label, "front");
    EXPECT_EQ(cw->awakeRadiusSeen, 42); // fields were set before Awake
    ASSERT_TRUE(cw->hub);
    EXPECT_EQ(cw->hub.Get(), copy->transform().Find("hub")); // points into the copy
    EXPECT_EQ(cw->outside.Get(), outside);                   // outside the tree: unchanged
    cw->clicked.Invoke(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(cw->clicked.Count(), 0u);
}

TEST_F(World_, BuildsTemplatesFromTheirJsonFormAndReportsBadParts) {
    LogCapture log;
    auto tree = nlohmann::json::parse(R"({
      "name": "tpl", "active": false, "tag": "Car", "layer": 8, "position": [1, 2, 3],
      "components": [ {"type": "Test.Wheel", "fields": {"radius": 0.5, "hub": {"ref": 7}, "label": 12}},
                      {"type": "No.Such"} ],
      "children": [ {"name": "h", "id": 7} ]
    })");
    GameObject* go = ObjectTree::Build(tree, nullptr, nullptr, "tpl.prefab.json");
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(go->tag(), "Car");
    EXPECT_EQ(go->layer(), 8);
    auto* w = go->GetComponent<Wheel>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->radius, 0.5f);
    EXPECT_EQ(w->label, "wheel"); // did not fit: default kept
    EXPECT_EQ(w->hub.Get(), go->transform().Find("h"));
    EXPECT_EQ(w->awakeRadiusSeen, -1); // inactive: not awake yet
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No.Such"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Test.Wheel.label"));
    go->SetActive(true);
    EXPECT_EQ(w->awakeRadiusSeen, 50);
}

// A step that changes a later component on its own object decides that component's call in the
// same pass: destroyed or disabled, it gets no call; enabled or added, it waits for the next
// frame (the pass goes over the object's components as they were when it reached it). The
// components before and after it keep their calls.
TEST_F(World_, ChangesAStepMakesToLaterComponentsOnItsObjectTakeHoldAsBefore) {
    struct Probe : Component {
        int* calls = nullptr; // outlives the component, so a destroyed one can be checked
        void Update() override { ++*calls; }
    };
    struct Actor : Component {
        std::function<void()> once;
        void Update() override {
            if (auto f = std::exchange(once, nullptr)) f();
        }
    };
    struct Case {
        const char* what;
        bool watchedEnabled;
        int callsThatFrame, callsNextFrame;
        // Changes the watched probe, or adds a probe counting into `added` after it.
        std::function<void(Probe*, int* added)> change;
    };
    const Case cases[] = {
        {"destroyed", true, 0, 0, [](Probe* p, int*) { DestroyImmediate(p); }},
        {"disabled", true, 0, 0, [](Probe* p, int*) { p->set_enabled(false); }},
        {"enabled", false, 0, 1, [](Probe* p, int*) { p->set_enabled(true); }},
        {"added", true, 0, 1, [](Probe* p, int* added) { p->gameObject().AddComponent<Probe>()->calls = added; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int beforeCalls = 0, watchedCalls = 0, afterCalls = 0, addedCalls = 0;
        GameObject* go = GameObject::Create(c.what);
        auto* actor = go->AddComponent<Actor>();
        go->AddComponent<Probe>()->calls = &beforeCalls;
        auto* watched = go->AddComponent<Probe>();
        watched->calls = &watchedCalls;
        watched->set_enabled(c.watchedEnabled);
        go->AddComponent<Probe>()->calls = &afterCalls;
        Frames(2);
        ASSERT_EQ(watchedCalls, c.watchedEnabled ? 2 : 0);
        actor->once = [&] { c.change(watched, &addedCalls); };
        const bool added = std::string(c.what) == "added";
        int& seen = added ? addedCalls : watchedCalls;
        const int start = seen;
        Frames(1);
        EXPECT_EQ(seen - start, c.callsThatFrame);
        Frames(1);
        EXPECT_EQ(seen - start, c.callsNextFrame);
        EXPECT_EQ(beforeCalls, 4);
        EXPECT_EQ(afterCalls, 4);
        if (added) {
            EXPECT_EQ(watchedCalls, 4);
        }
        DestroyImmediate(go); // its probes count into this case's locals
    }
}

// What a component's physics step or Update changes on its object holds for the passes still
// to come in that frame: the Update and LateUpdate lists of an object are made no earlier than
// the change.
TEST_F(World_, ChangesInOnePassHoldForTheLaterPassesOfTheFrame) {
    struct Probe : Component {
        int* updates = nullptr; // outlive the component, so a destroyed one can be checked
        int* lateUpdates = nullptr;
        void Update() override { ++*updates; }
        void LateUpdate() override { ++*lateUpdates; }
    };
    struct Actor : Component {
        std::function<void()> inFixedUpdate, inUpdate;
        void FixedUpdate() override {
            if (auto f = std::exchange(inFixedUpdate, nullptr)) f();
        }
        void Update() override {
            if (auto f = std::exchange(inUpdate, nullptr)) f();
        }
    };
    struct Case {
        const char* what;
        bool probeEnabled; // after its first frames
        bool inUpdate;     // else in the physics step
        std::function<void(Probe*, int*, int*)> change; // the probe, or counters for a new one
        int updates, lateUpdates;                       // that frame
    };
    const Case cases[] = {
        {"disabled in the physics step", true, false, [](Probe* p, int*, int*) { p->set_enabled(false); }, 0, 0},
        {"enabled in the physics step", false, false, [](Probe* p, int*, int*) { p->set_enabled(true); }, 1, 1},
        {"destroyed in the physics step", true, false, [](Probe* p, int*, int*) { DestroyImmediate(p); }, 0, 0},
        {"added in the physics step", true, false,
         [](Probe* p, int* u, int* l) {
             auto* added = p->gameObject().AddComponent<Probe>();
             added->updates = u;
             added->lateUpdates = l;
         },
         1, 1},
        {"disabled in Update", true, true, [](Probe* p, int*, int*) { p->set_enabled(false); }, 0, 0},
        {"enabled in Update", false, true, [](Probe* p, int*, int*) { p->set_enabled(true); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int updates = 0, lateUpdates = 0, addedUpdates = 0, addedLateUpdates = 0;
        GameObject* go = GameObject::Create(c.what);
        auto* actor = go->AddComponent<Actor>();
        auto* probe = go->AddComponent<Probe>();
        probe->updates = &updates;
        probe->lateUpdates = &lateUpdates;
        Frames(2, 0.02); // started
        probe->set_enabled(c.probeEnabled);
        Frames(1, 0.02);
        ASSERT_EQ(updates, c.probeEnabled ? 3 : 2);
        ASSERT_EQ(lateUpdates, c.probeEnabled ? 3 : 2);
        const bool added = std::string(c.what).starts_with("added");
        auto change = [&] { c.change(probe, &addedUpdates, &addedLateUpdates); };
        (c.inUpdate ? actor->inUpdate : actor->inFixedUpdate) = change;
        const int updatesBefore = added ? addedUpdates : updates;
        const int lateBefore = added ? addedLateUpdates : lateUpdates;
        Frames(1, 0.02);
        EXPECT_EQ((added ? addedUpdates : updates) - updatesBefore, c.updates);
        EXPECT_EQ((added ? addedLateUpdates : lateUpdates) - lateBefore, c.lateUpdates);
        DestroyImmediate(go); // its probes count into this case's locals
    }
}

TEST_F(World_, AddComponentByRegisteredName) {
    GameObject* go = GameObject::Create("g");
    EXPECT_NE(dynamic_cast<Wheel*>(go->AddComponent("Test.Wheel")), nullptr);
    EXPECT_EQ(go->AddComponent("Test.Missing"), nullptr);
    EXPECT_EQ(go->GetComponent("Test.Wheel"), go->GetComponent<Wheel>());
}

TEST_F(World_, EventSubscriptionsEndWithTheirSubscriber) {
    Event<int> e;
    GameObject* owner = GameObject::Create("owner");
    int owned = 0, free = 0;
    e.Subscribe(owner, [&](int v) { owned += v; });
    {
        Subscription s = e.Subscribe([&](int v) { free += v; });
        e.Invoke(1);
    }
    DestroyImmediate(owner);
    e.Invoke(10);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(free, 1);
    EXPECT_EQ(e.Count(), 0u);
}

TEST_F(World_, EventHandlerThatThrowsIsLoggedAndOthersRun) {
    LogCapture log;
    Event<> e;
    int ran = 0;
    e.Subscribe(nullptr, [] { throw std::runtime_error("handler broke"); });
    e.Subscribe(nullptr, [&] { ++ran; });
    e.Invoke();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "handler broke"));
}

TEST_F(World_, SeededRandomRepeatsAndStaysInRange) {
    Random::InitState(42);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(-100, 100));
    Random::InitState(42);
    std::set<int> seen;
    for (int i = 0; i < 50; ++i) {
        int v = Random::Range(-100, 100);
        EXPECT_EQ(v, a[i]);
        EXPECT_GE(v, -100);
        EXPECT_LT(v, 100);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 200; ++i) seen.insert(Random::Range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

} // namespace

namespace {

TEST_F(World_, ABrokenTreeLeavesNothingBehind) {
    LogCapture log;
    size_t before = World::Get().objectCount();
    auto tree = nlohmann::json::parse(R"({"name": "root", "children": [{"name": "ok"}, {"name": 7}]})");
    EXPECT_EQ(ObjectTree::Build(tree, nullptr, nullptr, "broken.prefab.json"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.prefab.json"));
    EXPECT_EQ(World::Get().objectCount(), before);
}

} // namespace
