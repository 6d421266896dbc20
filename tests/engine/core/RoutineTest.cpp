/*
 * Checks coroutines started on a component: when their steps run relative to StartCoroutine and to
 * frames, how awaits nest, how exceptions travel, and what ends a routine early. The routines
 * write words into one shared trace, the tests drive time with Frames, and then they compare the
 * trace with the order expected. The scheduler's count shows whether a routine is still held after
 * it finished, threw or was stopped. The fixture empties the trace before each test, so a test
 * that runs several cases has to clear it between them.
 */
#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Host : Component {};

std::vector<std::string> trace;

// Suspends n times, so it ends n frames after its start: Steps(2) writes step0 inside
// StartCoroutine, step1 in the first frame and done in the second.
Routine Steps(int n) {
    for (int i = 0; i < n; ++i) {
        trace.push_back("step" + std::to_string(i));
        co_await NextFrame();
    }
    trace.push_back("done");
}

Routine Child() {
    trace.push_back("child-start");
    co_await NextFrame();
    trace.push_back("child-end");
}

Routine Parent() {
    trace.push_back("parent-start");
    co_await Child();
    trace.push_back("parent-end");
}

Routine ThrowingChild() {
    co_await NextFrame();
    throw std::runtime_error("child failed");
}

Routine CatchingParent() {
    try {
        // The child throws only after a frame has passed, so the exception has to be carried to
        // the point where the parent is resumed and rethrown there for this catch to see it.
        co_await ThrowingChild();
    } catch (const std::exception& e) {
        trace.push_back(std::string("caught ") + e.what());
    }
}

Routine Failing() {
    trace.push_back("before");
    co_await NextFrame();
    throw std::runtime_error("routine step failed");
}

class Routines : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        trace.clear();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    // Not owned by the fixture: it dangles once a test has destroyed its game object.
    Host* host = nullptr;
};

TEST_F(Routines, FirstStepRunsSynchronouslyThenOneStepPerFrame) {
    host->StartCoroutine(Steps(2));
    EXPECT_EQ(trace, (std::vector<std::string>{"step0"}));
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"step0", "step1"}));
    Frames(1);
    EXPECT_EQ(trace.back(), "done");
    EXPECT_EQ(RoutineScheduler::Get().Count(), 0u);
}

TEST_F(Routines, NestedRoutineRunsToCompletionBeforeTheParentGoesOn) {
    host->StartCoroutine(Parent());
    EXPECT_EQ(trace, (std::vector<std::string>{"parent-start", "child-start"}));
    // One frame ends both routines: going back to the parent after the child's end costs no extra
    // frame.
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(Routines, ExceptionInANestedRoutineReachesTheParent) {
    host->StartCoroutine(CatchingParent());
    Frames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"caught child failed"}));
}

TEST_F(Routines, ExceptionInAStepIsLoggedAndTheFrameLoopGoesOn) {
    LogCapture log;
    host->StartCoroutine("failing", Failing());
    // The throw comes in the first of these frames; the other two show that stepping goes on after
    // it.
    Frames(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "routine step failed"));
    // The name given to StartCoroutine must appear in the log too, so that a failure can be traced
    // to its routine.
    EXPECT_TRUE(log.Contains("failing"));
    EXPECT_EQ(RoutineScheduler::Get().Count(), 0u);
}

TEST_F(Routines, AwaitablesResumeWhenTheirConditionHolds) {
    struct Case {
        const char* name;
        std::function<Routine()> make;
        int framesBefore; // frames of 0.1 s that must not resume it
        int framesAfter;  // further frames after which it must have resumed
    };
    bool flag = false;
    auto async = std::make_shared<AsyncOperation>();
    std::vector<Case> cases = {
        {"seconds",
         []() -> Routine {
             // Three frames of 0.1 s make 0.3 s, short of 0.35, and the fourth makes 0.4 s. The
             // limit lies midway between two frames, so rounding cannot move the resume to a
             // neighbouring frame.
             co_await WaitForSeconds(0.35);
             trace.push_back("resumed");
         },
         3, 1},
        {"realtime",
         []() -> Routine {
             co_await WaitForSecondsRealtime(0.35);
             trace.push_back("resumed");
         },
         3, 1},
        {"until",
         [&flag]() -> Routine {
             co_await WaitUntil([&flag] { return flag; });
             trace.push_back("resumed");
         },
         3, 1},
        {"async",
         [&async]() -> Routine {
             co_await WaitForAsync(async);
             trace.push_back("resumed");
         },
         3, 1},
        {"fixed",
         []() -> Routine {
             co_await WaitForFixedUpdate();
             trace.push_back("resumed");
         },
         0, 1},
        {"end of frame",
         []() -> Routine {
             co_await WaitForEndOfFrame();
             trace.push_back("resumed");
         },
         0, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        flag = false;
        // A new operation for each case, because the loop completes it every time: one left from
        // an earlier case would be complete before the wait began. The lambda captures the pointer
        // by reference and so sees the new one.
        async = std::make_shared<AsyncOperation>();
        // The closure stays in the vector for the whole loop, so its captures remain valid while
        // the routine is suspended.
        host->StartCoroutine(c.make());
        Frames(c.framesBefore, 0.1);
        // Where framesBefore is 0, this checks that StartCoroutine alone runs up to the wait and
        // no further.
        EXPECT_TRUE(trace.empty());
        flag = true;
        async->Complete();
        Frames(c.framesAfter, 0.1);
        EXPECT_EQ(trace, (std::vector<std::string>{"resumed"}));
    }
}

TEST_F(Routines, ScaledWaitsStandStillAtTimeScaleZeroButRealtimeWaitsDoNot) {
    Time::set_timeScale(0);
    host->StartCoroutine([]() -> Routine {
        co_await WaitForSeconds(0.1);
        trace.push_back("scaled");
    }());
    host->StartCoroutine([]() -> Routine {
        co_await WaitForSecondsRealtime(0.1);
        trace.push_back("real");
    }());
    // Five frames give 0.25 s of real time, well past 0.1 s, while scaled time gains nothing.
    Frames(5, 0.05);
    EXPECT_EQ(trace, (std::vector<std::string>{"real"}));
}

TEST_F(Routines, WaitForAnotherRoutine) {
    RoutineHandle first = host->StartCoroutine(Steps(2));
    // Values go in as parameters: a coroutine lambda's captures die with the lambda object.
    host->StartCoroutine([](RoutineHandle other) -> Routine {
        co_await WaitForRoutine(other);
        trace.push_back("after");
    }(first));
    // The first routine is done in the second frame; the third leaves the waiting one time to
    // resume.
    Frames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"step0", "step1", "done", "after"}));
}

TEST_F(Routines, StopByNameStopsOnlyThatName) {
    host->StartCoroutine("a", Steps(5));
    host->StartCoroutine("b", Steps(5));
    host->StopCoroutine("a");
    EXPECT_EQ(RoutineScheduler::Get().Count(), 1u);
    host->StopAllCoroutines();
    EXPECT_EQ(RoutineScheduler::Get().Count(), 0u);
}

TEST_F(Routines, StoppedWithTheirObjectDestroyedOrDeactivated) {
    host->StartCoroutine(Steps(10));
    // Deactivating drops the routine at once, with no frame in between. Activating again does not
    // bring it back, which the trace size at the end confirms.
    host->gameObject().SetActive(false);
    EXPECT_EQ(RoutineScheduler::Get().Count(), 0u);
    host->gameObject().SetActive(true);
    host->StartCoroutine(Steps(10));
    Destroy(&host->gameObject());
    Frames(2);
    EXPECT_EQ(RoutineScheduler::Get().Count(), 0u);
    EXPECT_EQ(trace.size(), 3u); // step0 twice (both starts), step1 once before the destroy
}

TEST_F(Routines, ARoutineMayDestroyItsOwnObject) {
    GameObject* go = &host->gameObject();
    host->StartCoroutine([](GameObject* go) -> Routine {
        co_await NextFrame();
        // The routine is running while its object goes, so its body carries on to the next
        // co_await and is not resumed from there. The pointer must not be used after this call.
        DestroyImmediate(go);
        trace.push_back("still running");
        co_await NextFrame();
        trace.push_back("never");
    }(go));
    Frames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"still running"}));
    EXPECT_EQ(RoutineScheduler::Get().Count(), 0u);
}

TEST_F(Routines, InactiveComponentCannotStartARoutine) {
    LogCapture log;
    host->gameObject().SetActive(false);
    // The returned handle tests false, and not even the first step runs, which would have written
    // step0 at once.
    EXPECT_FALSE(host->StartCoroutine(Steps(1)));
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

} // namespace
