/*
 * Checks the sizes and places that layout groups give their children, and how a fitted list grows
 * with its content. Each test sets up a group, adds children whose own sizes differ from the ones
 * expected, and calls Canvas::ForceUpdateCanvases before reading any rect. That call is needed
 * again after every change to a group or its children. Places are compared through TopLeft, in the
 * parent's terms.
 */
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UITestFixture.h"

#include <vector>

using namespace engine;

namespace {

class Layout_ : public UITest {
protected:
    // A box's place in its parent: left and top edges measured from the parent's top-left.
    static Vector2 TopLeft(RectTransform* child) {
        auto* parent = child->parentRectTransform();
        auto c = child->GetWorldCorners();
        auto p = parent->GetWorldCorners();
        // Corner 1 is the top-left one. World y grows upward, so the child's top is taken from the
        // parent's to give a distance that grows downward.
        return {c[1].x - p[1].x, p[1].y - c[1].y};
    }
};

TEST_F(Layout_, HorizontalGroupPlacesChildrenInSiblingOrder) {
    RectTransform* row = Node("Row", root(), {500, 100});
    auto* h = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    h->set_padding({10, 10, 5, 5});
    h->set_spacing(20);
    // Width comes from each LayoutElement, replacing the 10 set on the node, while height is left
    // alone and stays 40.
    h->set_childControlWidth(true);
    h->set_childControlHeight(false);
    h->set_childForceExpandWidth(false);
    h->set_childAlignment(TextAnchor::MiddleLeft);
    std::vector<RectTransform*> kids;
    for (float w : {100.0f, 50.0f, 80.0f}) {
        RectTransform* k = Node("Item", row, {10, 40});
        k->gameObject().AddComponent<LayoutElement>()->set_preferredWidth(w);
        kids.push_back(k);
    }
    // Left out: an inactive child and one that ignores layout.
    Node("Hidden", row, {999, 40})->gameObject().SetActive(false);
    Node("Free", row, {999, 40})->gameObject().AddComponent<LayoutElement>()->set_ignoreLayout(true);
    // The visible order is now 50, 100, 80 wide, while `kids` keeps the order of creation.
    kids[1]->SetAsFirstSibling();

    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(TopLeft(kids[1]), Vector2(10, 30));  // 50 wide, first; centred vertically: (100-40)/2
    EXPECT_EQ(TopLeft(kids[0]), Vector2(80, 30));  // 10 + 50 + 20
    EXPECT_EQ(TopLeft(kids[2]), Vector2(200, 30)); // 80 + 100 + 20
    EXPECT_FLOAT_EQ(kids[2]->rect().width, 80);
    EXPECT_FLOAT_EQ(h->preferredWidth(), 10 + 50 + 20 + 100 + 20 + 80 + 10);

    // Force-expanded, the spare width is shared equally.
    h->set_childForceExpandWidth(true);
    Canvas::ForceUpdateCanvases();
    // The preferred width is 290 with padding and gaps included, so 210 is spare and each of the
    // three children gains 70. The first goes from 50 to 120.
    float spare = 500 - h->preferredWidth();
    EXPECT_NEAR(kids[1]->rect().width, 50 + spare / 3, 1e-3f);
}

TEST_F(Layout_, VerticalListGrowsToItsContent) {
    RectTransform* list = Node("Content", root(), {300, 10});
    list->set_pivot({0.5f, 1});
    auto* v = list->gameObject().AddComponent<VerticalLayoutGroup>();
    v->set_spacing(10);
    v->set_childForceExpandHeight(false);
    list->gameObject().AddComponent<ContentSizeFitter>()->set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
    // Read after the pivot is set and before any row exists, as the edge that must stay put while
    // the list grows.
    float top = list->WorldRect().yMax();
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 4; ++i) {
        RectTransform* r = Node("Row", list, {10, 10});
        r->gameObject().AddComponent<LayoutElement>()->set_preferredHeight(50);
        rows.push_back(r);
    }
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(list->rect().height, 4 * 50 + 3 * 10);
    EXPECT_FLOAT_EQ(list->WorldRect().yMax(), top); // grew downward from its top pivot
    // Three rows of 50, each followed by a gap of 10, lie above it.
    EXPECT_EQ(TopLeft(rows[3]), Vector2(0, 180));
    EXPECT_FLOAT_EQ(rows[3]->rect().width, 300); // controlled and expanded across

    // Wrapped text rows ask for their height at the width the group gives them.
    Text* text = Widget<Text>("Message", list, {10, 10});
    text->set_fontSize(20);
    text->set_text("a long message that needs several lines in the list");
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(text->rectTransform()->rect().width, 300);
    // More than one and a half lines high means the text wrapped, which depends on the width of
    // 300 being settled before the height is asked for.
    EXPECT_GT(text->rectTransform()->rect().height, TextLayout::LineHeight(20) * 1.5f);
    EXPECT_FLOAT_EQ(list->rect().height, 4 * 50 + 4 * 10 + text->rectTransform()->rect().height);
}

TEST_F(Layout_, GridFillsRowsOfFixedColumns) {
    RectTransform* grid = Node("Grid", root(), {400, 400});
    auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
    g->set_cellSize({50, 40});
    g->set_spacing({10, 5});
    g->set_constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    g->set_constraintCount(3);
    // The first value is the left padding and the third the top one, as the place of the first
    // cell shows.
    g->set_padding({4, 0, 6, 0});
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(Node("Cell", grid, {1, 1}));
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(TopLeft(cells[0]), Vector2(4, 6));
    EXPECT_EQ(TopLeft(cells[2]), Vector2(4 + 2 * 60, 6));
    // A column step is 50 + 10 and a row step 40 + 5. Cell 3 opens the second row and cell 6 the
    // third.
    EXPECT_EQ(TopLeft(cells[3]), Vector2(4, 6 + 45));
    EXPECT_EQ(TopLeft(cells[6]), Vector2(4, 6 + 2 * 45));
    EXPECT_EQ(cells[6]->rect().size(), Vector2(50, 40));
    EXPECT_FLOAT_EQ(g->preferredHeight(), 6 + 3 * 40 + 2 * 5);

    // Flexible: as many columns as fit (400 wide: 6 of 60), filled from the upper right.
    g->set_constraint(GridLayoutGroup::Constraint::Flexible);
    g->set_startCorner(GridLayoutGroup::Corner::UpperRight);
    g->set_padding({});
    Canvas::ForceUpdateCanvases();
    // Six columns take 6 * 50 + 5 * 10 = 350, and a seventh would need 410. The block still starts
    // at the left edge, so its rightmost column is at 300, not 350.
    EXPECT_EQ(TopLeft(cells[0]), Vector2(5 * 60, 0));
    EXPECT_EQ(TopLeft(cells[6]), Vector2(5 * 60, 45));
}

} // namespace
