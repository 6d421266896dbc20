/*
 * Checks the small helpers for text, links, random numbers, object trees, fades, key presses and
 * singletons against exact results. The UtilityTree tests build on EngineTest because they create
 * game objects, and one runs a coroutine frame by frame. Random and Input are global, so the tests
 * that use them seed or reset them first and do not depend on what ran before.
 */
#include "game/frame/Utility.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Color.h"
#include "engine/platform/Application.h"
#include "game/frame/KeyDownEvent.h"
#include "game/frame/Singleton.h"
#include "game/frame/StringFormat.h"
#include "tests/support/EngineFixture.h"

#include <atomic>
#include <thread>

using namespace DevAroridi;

namespace {

// The text is minutes, seconds and milliseconds, padded to 2, 2 and 3 digits: 83.456 s is 1 min 23
// s 456 ms. The buffer starts with old text to show that it is replaced and not appended to.
TEST(UtilityText, FormatTime) {
    struct Case {
        float t;
        const char* text;
    };
    const Case cases[] = {
        {0, "00'00\"000"}, {600, "10'00\"000"}, {83.456f, "01'23\"456"}, {9.5f, "00'09\"500"}, {61.0f, "01'01\"000"},
    };
    std::string b = "old text";
    for (const Case& c : cases) {
        Utility::FormatTime(c.t, b);
        EXPECT_EQ(b, c.text) << c.t;
    }
    Utility::FormatTime(59.999f, b);
    // 59.999 has no exact float, so cutting to whole milliseconds may give 998. Rounding up to a
    // full minute would be wrong.
    EXPECT_TRUE(b == "00'59\"999" || b == "00'59\"998") << b;
}

// Below 1000 the kilometre text keeps three decimals and cuts the rest, so 999.9 gives 0.999 and
// not 1. From 1000 on it keeps one decimal and drops a zero, so 1000 gives "1". Metres are whole
// numbers.
TEST(UtilityText, FormatDistance) {
    struct Case {
        float d;
        bool meters;
        const char* text;
    };
    const Case cases[] = {
        {999.9f, false, "0.999"}, {1000, false, "1"},  {1234, false, "1.2"}, {523.7f, false, "0.523"},
        {0, false, "0"},          {15.4f, true, "15"}, {0, true, "0"},
    };
    std::string b;
    for (const Case& c : cases) {
        Utility::FormatDistance(c.d, b, c.meters);
        EXPECT_EQ(b, c.text) << c.d;
    }
}

TEST(UtilityText, IntToStringGivesTheSameTextForEqualNumbers) {
    const std::string& a = Utility::IntToString(42);
    EXPECT_EQ(a, "42");
    // Addresses are compared, not just texts: callers may hold on to the reference, so adding
    // other numbers must not move it.
    EXPECT_EQ(&Utility::IntToString(42), &a);
    EXPECT_EQ(Utility::IntToString(-7), "-7");
    EXPECT_EQ(&Utility::IntToString(42), &a); // still the same after the map grew
}

// Arguments may be used in any order. An index without an argument, a name that is not a number
// and an unclosed brace all stay in the text as they are.
TEST(UtilityText, PlaceholdersAreFilledAndUnknownOnesKept) {
    EXPECT_EQ(StringFormat("{0} h {1} min", 3, 5), "3 h 5 min");
    EXPECT_EQ(StringFormat("{1}-{0}-{2}", "a", "b"), "b-a-{2}");
    EXPECT_EQ(StringFormat("{x} {", 1), "{x} {");
}

TEST(UtilityLinks, EscapeUrlUsesPercentTwentyForSpaces) {
    EXPECT_EQ(Utility::MyEscapeURL("a b+c"), "a%20b%2Bc");
    EXPECT_EQ(Utility::MyEscapeURL("x&y=z/?"), "x%26y%3Dz%2F%3F");
    // The character is escaped byte by byte, and it takes three bytes in UTF-8.
    EXPECT_EQ(Utility::MyEscapeURL("车"), "%E8%BD%A6");
    Utility::SendEmail("me@x.org", "Hi there", "a+b");
    EXPECT_EQ(engine::Application::lastOpenedURL(), "mailto:me@x.org?subject=Hi%20there&body=a%2Bb");
    // A search backwards from position 0 can match just at the start, so this tests the prefix and
    // leaves the id open.
    EXPECT_EQ(Utility::GetGooglePlayAppURL().rfind("https://play.google.com/store/apps/details?id=", 0), 0u);
}

TEST(UtilityRandom, ProbabilityEdgesAndSigns) {
    engine::Random::InitState(7);
    int plus = 0;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_FALSE(Utility::Probability(0));
        EXPECT_TRUE(Utility::Probability(1));
        int s = Utility::GetRandomSign();
        ASSERT_TRUE(s == 1 || s == -1);
        plus += s == 1;
    }
    // About 1000 of the 2000 signs should be positive, with a standard deviation near 22, so these
    // limits fail only on a clear bias.
    EXPECT_GT(plus, 800);
    EXPECT_LT(plus, 1200);
    // A Catmull-Rom curve runs through its two middle points, here 1 at the start and 2 at the
    // end.
    EXPECT_FLOAT_EQ(Utility::CatmullRomFloat(0, 1, 2, 3, 0), 1);
    EXPECT_FLOAT_EQ(Utility::CatmullRomFloat(0, 1, 2, 3, 1), 2);
}

class UtilityTree : public EngineTest {};

TEST_F(UtilityTree, LayersTagsAndFindsReachInactiveChildren) {
    engine::GameObject* car = engine::GameObject::Create("car");
    engine::GameObject* a = engine::GameObject::Create("a");
    engine::GameObject* b = engine::GameObject::Create("b");
    a->transform().SetParent(&car->transform());
    b->transform().SetParent(&a->transform());
    // With the middle object inactive, b can be reached only by a search that includes inactive
    // objects.
    a->SetActive(false);
    Utility::SetGameObjectAndChildrenLayer(car, 8);
    EXPECT_EQ(b->layer(), 8);
    b->set_tag("UnderLight");
    auto found = Utility::FindObjectByTagOnObject(car, "UnderLight");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], b);
    EXPECT_TRUE(Utility::FindObjectByTagOnObject(car, "Nothing").empty());
    // This helper returns direct children: a is counted, its child b is not.
    EXPECT_EQ(Utility::GetAllChild(&car->transform()).size(), 1u);
}

// Keeping the world pose instead would turn the local position into (-2, 1, 1.5) and the scale
// into 0.5 under this moved and doubled parent.
TEST_F(UtilityTree, SetParentRestoresTheLocalPose) {
    engine::GameObject* parent = engine::GameObject::Create("p");
    parent->transform().set_position({5, 0, 0});
    parent->transform().set_localScale({2, 2, 2});
    engine::GameObject* child = engine::GameObject::Create("c");
    child->transform().set_localPosition({1, 2, 3});
    Utility::SetGameobjectParent(child, parent);
    EXPECT_EQ(child->transform().localPosition(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(child->transform().localScale(), engine::Vector3(1, 1, 1));
}

// A stand-in graphic: anything with color()/set_color() can be faded.
struct FakeGraphic : engine::Component {
    engine::Color c{1, 1, 1, 1};
    // Keeps each alpha in the order it was set, so a test can check the first step as well as the
    // final colour.
    std::vector<float> alphas;
    engine::Color color() const { return c; }
    void set_color(const engine::Color& next) {
        c = next;
        alphas.push_back(next.a);
    }
};

TEST_F(UtilityTree, FadeAlphaRunsOnRealTimeAndEndsExactly) {
    auto* g = engine::GameObject::Create("g")->AddComponent<FakeGraphic>();
    engine::Time::set_timeScale(0); // a paused game still fades
    g->StartCoroutine(Utility::FadeAlpha(engine::Ref<FakeGraphic>(g), 1, 0, 0.5f));
    Frames(3, 0.1);
    EXPECT_GT(g->c.a, 0.0f);
    EXPECT_LT(g->c.a, 1.0f);
    Frames(5, 0.1);
    EXPECT_EQ(g->c.a, 0.0f);
    struct Case {
        float from, to, time;
    };
    // Equal ends, no duration and a negative duration each jump straight to the target. No frame
    // runs after StartCoroutine, so the value has to be set inside that call.
    for (Case c : {Case{0.3f, 0.3f, 1}, Case{0, 1, 0}, Case{0, 1, -2}}) {
        g->alphas.clear();
        g->StartCoroutine(Utility::FadeAlpha(engine::Ref<FakeGraphic>(g), c.from, c.to, c.time));
        ASSERT_FALSE(g->alphas.empty());
        EXPECT_EQ(g->alphas.front(), c.to); // set at once on the first step
    }
}

TEST(UtilityKeys, KeyDownEventFiresOncePerPress) {
    engine::Input::Reset();
    int fired = 0;
    KeyDownEvent e;
    e.RegisterKeyDownEvent("Fire1", [&] { ++fired; });
    engine::Input::InjectButton("Fire1", true);
    for (int i = 0; i < 5; ++i) {
        engine::Input::BeginFrame(0.02f);
        e.Update();
    }
    EXPECT_EQ(fired, 1);
    // The release gets a frame of its own, so that the next press counts as a new one.
    engine::Input::InjectButton("Fire1", false);
    engine::Input::BeginFrame(0.02f);
    e.Update();
    engine::Input::InjectButton("Fire1", true);
    engine::Input::BeginFrame(0.02f);
    e.Update();
    EXPECT_EQ(fired, 2);
}

struct Counted {
    Counted() { ++made; }
    // Atomic because the constructor may run on either thread.
    static inline std::atomic<int> made{0};
};

TEST(UtilitySingleton, TwoThreadsGetOneInstance) {
    Counted* a = nullptr;
    Counted* b = nullptr;
    std::thread t1([&] { a = &Singleton<Counted>::Instance(); });
    std::thread t2([&] { b = &Singleton<Counted>::Instance(); });
    // Both threads must have finished before the pointers and the count are read.
    t1.join();
    t2.join();
    EXPECT_EQ(a, b);
    EXPECT_EQ(Counted::made.load(), 1);
}

} // namespace
