#include "engine/ui/ScrollRect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UITestFixture.h"

#include <cmath>

using namespace engine;

namespace {

// A 300×300 vertical list view at the screen centre with content 1000 high, its top at the
// view's top (content pivot and anchors at the top).
class ScrollRect_ : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        view = Node("View", root(), {300, 300});
        view->gameObject().AddComponent<Image>();
        view->gameObject().AddComponent<RectMask2D>();
        scroll = view->gameObject().AddComponent<ScrollRect>();
        content = Node("Content", view, {0, 1000});
        content->set_anchorMin({0, 1});
        content->set_anchorMax({1, 1});
        content->set_pivot({0.5f, 1});
        content->set_anchoredPosition({0, 0});
        scroll->set_content(content);
        scroll->set_horizontal(false);
    }
    float y() const { return content->anchoredPosition().y; }

    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRect_, AFlickKeepsMovingAndSlowsToAStop) {
    events->Drag({400, 200}, {400, 320}, 4); // 120 up in 4 frames: a fast flick
    float released = y();
    EXPECT_NEAR(released, 120, 1e-3f);
    float v = scroll->velocity().y;
    EXPECT_GT(v, 500);

    Frames(1);
    float first = y() - released;
    EXPECT_GT(first, 0);
    Frames(1);
    float second = y() - released - first;
    EXPECT_GT(second, 0);
    EXPECT_LT(second, first); // decelerating
    EXPECT_LT(scroll->velocity().y, v);

    Frames(600);
    EXPECT_EQ(scroll->velocity().y, 0);
    float rest = y();
    Frames(10);
    EXPECT_EQ(y(), rest);
    EXPECT_LE(rest, 700 + 1e-3f); // never beyond the end (1000 - 300) once settled
}

TEST_F(ScrollRect_, ElasticPullsBackPastTheEndAndClampedNeverGoesThere) {
    // Dragged down past the top: elastic lets it go part way, then springs back.
    events->Drag({400, 300}, {400, 200}, 5);
    EXPECT_LT(y(), 0);
    EXPECT_GT(y(), -100); // rubber band: less than the finger moved
    Frames(120);
    EXPECT_NEAR(y(), 0, 0.5f);

    scroll->set_movementType(ScrollRect::MovementType::Clamped);
    events->Drag({400, 300}, {400, 200}, 5);
    EXPECT_NEAR(y(), 0, 1e-3f);
    events->Drag({400, 160}, {400, 440}, 2); // a hard flick up
    Frames(300);
    EXPECT_NEAR(y(), 700, 1e-3f);
}

TEST_F(ScrollRect_, NormalizedPositionRunsFromBottomToTop) {
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5f); // showing the top
    scroll->set_verticalNormalizedPosition(0);
    EXPECT_NEAR(y(), 700, 1e-3f);
    scroll->set_verticalNormalizedPosition(0.5f);
    EXPECT_NEAR(y(), 350, 1e-3f);

    // The wheel moves it by the scroll delta: up shows what is above.
    events->Scroll({400, 300}, {0, 50});
    EXPECT_NEAR(y(), 300, 1e-3f);
}

} // namespace
