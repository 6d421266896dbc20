/*
 * Checks how anchors, pivot, offsets and size combine into a rect, and how the canvas scale turns
 * canvas units into screen pixels. WorldRect is in pixels from the screen's lower-left corner,
 * while rect() is in canvas units measured from the object's own pivot. Writes to position, size
 * or parent are checked by reading back the values derived from them. The last test builds a tree
 * from JSON and shows that copies of it keep the same rect.
 */
#include "engine/core/ObjectTree.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UITestFixture.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// Allows a thousandth of a unit for float rounding. Failures are reported from inside this
// function, so callers that loop need a trace to tell which case failed.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

class RectTransform_ : public UITest {};

TEST_F(RectTransform_, PinnedAndStretchedRectsFollowTheScreenThroughTheScaler) {
    auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({800, 600});
    scaler->set_matchWidthOrHeight(0); // follow the width

    // Pinned to the top-right corner, 10 left and 20 down from it.
    RectTransform* corner = Node("Corner", root(), {100, 50});
    // With anchors and pivot all at (1, 1), the anchored position is the gap between the two
    // top-right corners. At scale 2 on a 1600 wide screen, the right edge is at 1600 - 20 = 1580
    // and the left at 1600 - 220 = 1380.
    corner->set_anchorMin({1, 1});
    corner->set_anchorMax({1, 1});
    corner->set_pivot({1, 1});
    corner->set_anchoredPosition({-10, -20});
    // Stretched over the canvas with a 10-unit border.
    RectTransform* panel = Node("Panel", root());
    panel->set_anchorMin({0, 0});
    panel->set_anchorMax({1, 1});
    panel->set_offsetMin({10, 10});
    panel->set_offsetMax({-10, -10});
    // A child centred in the panel keeps its own size.
    RectTransform* inner = Node("Inner", panel, {40, 40});

    struct Case {
        int w, h;
        float scale;
    };
    // The last case has another aspect ratio. Following the width, the scale stays 2, and the
    // canvas is only 450 units high instead of 600.
    const Case cases[] = {{800, 600, 1}, {1600, 1200, 2}, {1600, 900, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // No frame runs between this and the checks, so the scale and the rects must already
        // reflect the new size when they are read.
        Screen::SetSize(c.w, c.h);
        float s = c.scale, W = static_cast<float>(c.w), H = static_cast<float>(c.h);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), s);
        ExpectRect(corner->WorldRect(), Rect::MinMaxRect(W - 110 * s, H - 70 * s, W - 10 * s, H - 20 * s));
        ExpectRect(panel->WorldRect(), Rect(10 * s, 10 * s, W - 20 * s, H - 20 * s));
        // At 1600 by 900 this is 780 by 430 units, starting at (-390, -215) because the pivot is
        // in the middle.
        ExpectRect(panel->rect(), Rect(-(W / s - 20) / 2, -(H / s - 20) / 2, W / s - 20, H / s - 20));
        ExpectRect(inner->WorldRect(), Rect(W / 2 - 20 * s, H / 2 - 20 * s, 40 * s, 40 * s));
    }
}

TEST_F(RectTransform_, ScalerModesGiveTheirFactors) {
    // Needs no canvas, as ComputeScaleFactor is handed the screen size directly.
    CanvasScaler scaler;
    scaler.set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.set_referenceResolution({800, 600});
    struct Case {
        CanvasScaler::ScreenMatchMode mode;
        float match;
        float w, h;
        float expected;
    };
    // At 1600 by 600 the width ratio is 2 and the height ratio 1; a match of 0.5 gives the square
    // root of 2 * 1. At 1600 by 900 the ratios are 2 and 1.5: Expand takes the smaller, Shrink the
    // larger.
    const Case cases[] = {
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 1600, 600, 2},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 1600, 600, 1},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1600, 600, std::sqrt(2.0f)}, // log-scale blend
        {CanvasScaler::ScreenMatchMode::Expand, 0, 1600, 900, 1.5f},
        {CanvasScaler::ScreenMatchMode::Shrink, 0, 1600, 900, 2},
    };
    for (const Case& c : cases) {
        scaler.set_screenMatchMode(c.mode);
        scaler.set_matchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.w, c.h), c.expected, 1e-5f)
            << c.w << "x" << c.h << " match " << c.match;
    }
}

TEST_F(RectTransform_, OffsetsAndSizeWithCurrentAnchorsKeepTheAnchors) {
    RectTransform* bar = Node("Bar", root());
    bar->set_anchorMin({0, 0.5f});
    bar->set_anchorMax({1, 0.5f});
    // Offsets run from the anchors to the rect's corners. The width is 800 - 20 - 30 = 750, and
    // the height is 15 on either side of the middle line.
    bar->set_offsetMin({20, -15});
    bar->set_offsetMax({-30, 15});
    ExpectRect(bar->rect(), Rect(-375, -15, 750, 30));
    EXPECT_EQ(bar->offsetMin(), Vector2(20, -15));
    EXPECT_EQ(bar->offsetMax(), Vector2(-30, 15));

    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 400);
    EXPECT_FLOAT_EQ(bar->rect().width, 400);
    EXPECT_EQ(bar->anchorMin(), Vector2(0, 0.5f));
    EXPECT_FLOAT_EQ(bar->sizeDelta().x, -400); // 400 = 800 spanned + (-400)
}

TEST_F(RectTransform_, LocalAndWorldPositionWritesMoveTheAnchoredPosition) {
    RectTransform* panel = Node("Panel", root(), {200, 200});
    panel->set_anchorMin({0, 0});
    panel->set_anchorMax({0, 0});
    panel->set_pivot({0, 0});
    panel->set_anchoredPosition({100, 50}); // lower-left corner at (100, 50)
    // The local position is the pivot relative to the parent's pivot (the canvas centre).
    EXPECT_EQ(Vector2(panel->localPosition()), Vector2(-300, -250));

    // Puts the pivot on the canvas centre, which is (400, 300) from the lower-left corner the
    // panel is anchored to.
    panel->set_localPosition({0, 0, 0});
    EXPECT_EQ(panel->anchoredPosition(), Vector2(400, 300));
    panel->set_position({150, 160, 0});
    EXPECT_EQ(panel->anchoredPosition(), Vector2(150, 160));

    // A change of the parent's rect keeps the anchored position and moves the local position.
    RectTransform* tag = Node("Tag", panel, {10, 10});
    tag->set_anchorMin({1, 1});
    tag->set_anchorMax({1, 1});
    tag->set_anchoredPosition({-5, -5});
    // The pivot is the lower-left corner, so the panel stays at (150, 160) and only its top-right
    // corner moves, to (450, 260), taking the tag with it.
    panel->set_sizeDelta({300, 100});
    EXPECT_EQ(tag->anchoredPosition(), Vector2(-5, -5));
    EXPECT_EQ(Vector2(tag->position()), Vector2(150 + 300 - 5, 160 + 100 - 5));

    // Reparenting keeping the world position gives the anchored position that holds it there.
    tag->SetParent(root(), true);
    EXPECT_EQ(Vector2(tag->position()), Vector2(445, 255));
    // The tag's anchors stay at (1, 1) but now refer to the canvas's corner at (800, 600), which
    // gives (-355, -345).
    EXPECT_EQ(tag->anchoredPosition(), Vector2(445 - 800, 255 - 600));
}

TEST_F(RectTransform_, TreesWithRectTransformsBuildAndCopy) {
    // In this JSON library, a braced list of pairs that each start with a string becomes an
    // object. The extra pair of braces around each component and child makes an array of objects.
    nlohmann::json tree = {{"name", "Row"},
                           {"rectTransform",
                            {{"anchorMin", {0, 1}},
                             {"anchorMax", {1, 1}},
                             {"pivot", {0.5, 1}},
                             {"sizeDelta", {-20, 60}},
                             {"anchoredPosition", {0, -10}}}},
                           {"components", {{{"type", "Image"}, {"fields", {{"color", {1, 0, 0, 1}}}}}}},
                           {"children", {{{"name", "Label"}, {"rectTransform", {{"sizeDelta", {50, 20}}}}}}}};
    GameObject* row = ObjectTree::Build(tree, nullptr, root(), "row.json");
    ASSERT_NE(row, nullptr);
    auto* rt = dynamic_cast<RectTransform*>(&row->transform());
    // Stops the test here on failure, because the pointer is dereferenced right after.
    ASSERT_NE(rt, nullptr);
    // The width is 800 - 20 = 780, centred at x 10. The top is 10 below 600, and 60 of height puts
    // the bottom at 530.
    ExpectRect(rt->WorldRect(), Rect(10, 530, 780, 60));
    auto* label = dynamic_cast<RectTransform*>(rt->Find("Label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->sizeDelta(), Vector2(50, 20));

    // A copy under the same parent lands in the same place with the same rect.
    GameObject* copy = Instantiate(row, root());
    auto* crt = dynamic_cast<RectTransform*>(&copy->transform());
    ASSERT_NE(crt, nullptr);
    EXPECT_EQ(crt->anchorMin(), Vector2(0, 1));
    ExpectRect(crt->WorldRect(), rt->WorldRect());
    EXPECT_EQ(copy->GetComponent<Image>()->color(), Color::red);

    // The "copy at the root, then parent keeping the world pose" way ends in the same place.
    GameObject* loose = Instantiate(row);
    loose->transform().SetParent(root(), true);
    auto* lrt = static_cast<RectTransform*>(&loose->transform());
    // The row is stretched across its parent, so having had no parent for a while must not leave
    // its offsets or size changed.
    EXPECT_EQ(lrt->anchoredPosition(), Vector2(0, -10));
    ExpectRect(lrt->WorldRect(), rt->WorldRect());
}

} // namespace
