#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UITestFixture.h"

using namespace engine;

namespace {

class Raycast_ : public UITest {
protected:
    GameObject* Pick(Vector2 p) {
        Canvas::ForceUpdateCanvases();
        return GraphicRaycaster::PickTop(p);
    }
    const Vector2 centre{400, 300};
};

TEST_F(Raycast_, LaterSiblingsAndChildrenAreOnTop) {
    Image* back = Widget<Image>("Back", root(), {200, 200});
    Image* front = Widget<Image>("Front", root(), {200, 200});
    EXPECT_EQ(Pick(centre), &front->gameObject());

    front->transform().SetAsFirstSibling();
    EXPECT_EQ(Pick(centre), &back->gameObject());

    // A child draws over its parent, even over a parent that is the later sibling.
    Image* child = Widget<Image>("Child", &front->transform(), {50, 50});
    EXPECT_EQ(Pick(centre), &back->gameObject());
    back->transform().SetAsFirstSibling();
    EXPECT_EQ(Pick(centre), &child->gameObject());
    // Outside the child, its parent.
    EXPECT_EQ(Pick({400 + 60, 300}), &front->gameObject());
    // Outside everything, nothing.
    EXPECT_EQ(Pick({10, 10}), nullptr);
}

TEST_F(Raycast_, CanvasesStackBySortingOrderNotCreationOrder) {
    Canvas* top = canvas;
    top->set_sortingOrder(5);
    Canvas* lower = MakeCanvas("Lower", 0);
    Image* a = Widget<Image>("OnTop", &top->transform(), {100, 100});
    Widget<Image>("Below", &lower->transform(), {100, 100});
    EXPECT_EQ(Pick(centre), &a->gameObject());

    // A nested canvas that overrides the sorting is its own layer.
    Canvas* popup = Widget<Canvas>("Popup", &lower->transform(), {100, 100});
    popup->set_overrideSorting(true);
    popup->set_sortingOrder(10);
    Image* p = Widget<Image>("PopupImage", &popup->transform(), {100, 100});
    EXPECT_EQ(Pick(centre), &p->gameObject());
}

TEST_F(Raycast_, InactiveNonTargetsAndNonBlockingGroupsLetThePointerThrough) {
    Image* bottom = Widget<Image>("Bottom", root(), {200, 200});
    Image* top = Widget<Image>("Top", root(), {200, 200});
    GameObject* b = &bottom->gameObject();

    top->set_raycastTarget(false);
    EXPECT_EQ(Pick(centre), b);
    top->set_raycastTarget(true);

    top->gameObject().SetActive(false);
    EXPECT_EQ(Pick(centre), b);
    top->gameObject().SetActive(true);

    top->set_enabled(false);
    EXPECT_EQ(Pick(centre), b);
    top->set_enabled(true);

    // A group high up turns ray casts off below it, unless a lower group ignores its parents.
    RectTransform* holder = Node("Holder", root(), {200, 200});
    top->transform().SetParent(holder, false);
    auto* group = holder->gameObject().AddComponent<CanvasGroup>();
    group->set_blocksRaycasts(false);
    EXPECT_EQ(Pick(centre), b);
    auto* own = top->gameObject().AddComponent<CanvasGroup>();
    own->set_ignoreParentGroups(true);
    EXPECT_EQ(Pick(centre), &top->gameObject());

    // A disabled canvas takes its whole tree out.
    canvas->set_enabled(false);
    EXPECT_EQ(Pick(centre), nullptr);
}

TEST_F(Raycast_, MasksClipWhatIsBelowThem) {
    RectTransform* view = Node("View", root(), {100, 100});
    view->gameObject().AddComponent<RectMask2D>();
    // Content sticking out to the right of the view.
    Image* content = Widget<Image>("Content", view, {300, 100}, {100, 0});
    EXPECT_EQ(Pick({420, 300}), &content->gameObject()); // inside the view
    EXPECT_EQ(Pick({500, 300}), nullptr);                // visible only outside the mask
}

TEST_F(Raycast_, NonInteractableGroupStillBlocksButDoesNotClick) {
    Image* behind = Widget<Image>("Behind", root(), {200, 200});
    Button* button = Widget<Button>("Button", root(), {200, 200});
    button->gameObject().AddComponent<Image>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* group = button->gameObject().AddComponent<CanvasGroup>();
    group->set_interactable(false);

    EXPECT_TRUE(events->Click(&button->gameObject()));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_NE(events->ClickAt(centre), &behind->gameObject());

    group->set_interactable(true);
    events->Click(&button->gameObject());
    EXPECT_EQ(clicks, 1);
}

} // namespace
