/*
 * Builds small UI trees and checks the list of draw commands made from them: order, colours, cut
 * quads and clip rectangles. Two routes lead to a list: Frames runs the render step, whose result
 * Current returns, while Build makes one on demand and follows ForceUpdateCanvases where
 * rectangles have to be up to date. The last test changes a tree between two frames to see that
 * what the walk keeps does not go stale.
 */
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "tests/engine/ui/UITestFixture.h"

#include <vector>

using namespace engine;

namespace {

class DrawList_ : public UITest {
protected:
    // Reduces a list to object names in drawing order, so a test can check order and presence
    // without the contents.
    static std::vector<std::string> Sources(const UIDrawList& list) {
        std::vector<std::string> out;
        for (const UIDrawCommand& c : list.commands()) out.push_back(c.source->gameObject().name());
        return out;
    }
};

TEST_F(DrawList_, GraphicsComeInDrawOrderAcrossCanvases) {
    // The overlay is made first but sorts at 1, so Popup coming last shows that sorting order
    // counts and not creation order. Within a canvas a parent comes before its children and
    // siblings go in order.
    Canvas* overlay = MakeCanvas("Overlay", 1);
    Widget<Image>("Popup", &overlay->transform());
    Image* back = Widget<Image>("Back", root(), {200, 200});
    Text* label = Widget<Text>("Label", &back->transform(), {200, 40});
    label->set_text("Hi");
    Widget<Image>("Front", root());
    // Not under a canvas: never drawn.
    Widget<Image>("Loose", nullptr);
    // Drawn by the UI system in the frame's render step.
    Frames(1);
    EXPECT_EQ(Sources(UIDrawList::Current()), (std::vector<std::string>{"Back", "Label", "Front", "Popup"}));
    const UIDrawCommand& text = UIDrawList::Current().commands()[1];
    EXPECT_EQ(text.kind, UIDrawCommand::Kind::Text);
    EXPECT_EQ(text.text.text, "Hi");
}

TEST_F(DrawList_, ColoursCarryTintsAndGroupAlpha) {
    RectTransform* panel = Node("Panel", root(), {200, 200});
    panel->gameObject().AddComponent<CanvasGroup>()->set_alpha(0.5f);
    Image* img = Widget<Image>("Image", panel);
    img->set_color(Color(1, 0, 0, 0.5f));
    img->SetRendererColor(Color(0.5f, 0.5f, 0.5f, 1));
    Text* t = Widget<Text>("Text", panel);
    t->set_text("<color=#00ff00>go</color>");

    Canvas::ForceUpdateCanvases();
    UIDrawList list = UIDrawList::Build();
    ASSERT_EQ(list.size(), 2u);
    // Colour times renderer tint gives (0.5, 0, 0, 0.5); the group's alpha of 0.5 then halves the
    // alpha to 0.25.
    EXPECT_EQ(list.commands()[0].quad.color, Color(0.5f, 0, 0, 0.25f));
    // The green comes from the tag, the alpha of 0.5 from the group.
    EXPECT_EQ(list.commands()[1].text.color, Color(0, 1, 0, 0.5f));
    // The game's colour is left as set.
    EXPECT_EQ(img->color(), Color(1, 0, 0, 0.5f));

    // Fully transparent graphics are left out.
    panel->gameObject().GetComponent<CanvasGroup>()->set_alpha(0);
    EXPECT_TRUE(UIDrawList::Build().empty());
}

TEST_F(DrawList_, FillsAreCutAndRadialFillsPassedOn) {
    Image* bar = Widget<Image>("Bar", root(), {200, 20}); // x 300..500
    bar->set_type(Image::Type::Filled);
    bar->set_fillMethod(Image::FillMethod::Horizontal);
    bar->set_fillOrigin(1); // from the right
    bar->set_fillAmount(0.25f);
    Image* dial = Widget<Image>("Dial", root(), {50, 50});
    dial->set_type(Image::Type::Filled);
    dial->set_fillAmount(1.5f);
    EXPECT_EQ(dial->fillAmount(), 1);
    dial->set_fillAmount(0.6f);

    Canvas::ForceUpdateCanvases();
    UIDrawList list = UIDrawList::Build();
    ASSERT_EQ(list.size(), 2u);
    const UIQuad& q = list.commands()[0].quad;
    // A quarter of 200 is 50, kept at the right end: 500 - 50 = 450. The texture is cut alike,
    // from 1 - 0.25 = 0.75, so the picture is not squeezed.
    EXPECT_EQ(q.rect, Rect(450, 290, 50, 20));
    EXPECT_EQ(q.uv, Rect(0.75f, 0, 0.25f, 1));
    const UIQuad& d = list.commands()[1].quad;
    // A radial fill cannot be expressed by a smaller rectangle, so the quad carries method and
    // amount for the renderer.
    EXPECT_TRUE(d.radialFill);
    EXPECT_EQ(d.fillMethod, UIFillMethod::Radial360);
    EXPECT_FLOAT_EQ(d.fillAmount, 0.6f);

    bar->set_fillAmount(0);
    EXPECT_EQ(UIDrawList::Build().size(), 1u);
}

TEST_F(DrawList_, MasksGiveClipRectsAndMayHideTheirGraphic) {
    Image* window = Widget<Image>("Window", root(), {100, 100});
    auto* mask = window->gameObject().AddComponent<Mask>();
    Image* inner = Widget<Image>("Inner", &window->transform(), {40, 40});
    // Strip has no graphic of its own and adds a clip but no command, hence three commands for
    // four objects.
    RectTransform* strip = Node("Strip", &inner->transform(), {20, 20});
    strip->gameObject().AddComponent<RectMask2D>();
    Widget<Image>("Deep", strip, {200, 200});

    Canvas::ForceUpdateCanvases();
    UIDrawList list = UIDrawList::Build();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FALSE(list.commands()[0].clipped); // the mask's own graphic is its shape, not clipped
    EXPECT_TRUE(list.commands()[1].clipped);
    EXPECT_EQ(list.commands()[1].clip, Rect(350, 250, 100, 100));
    EXPECT_EQ(list.commands()[2].clip, Rect(390, 290, 20, 20)); // nested clips intersect

    mask->set_showMaskGraphic(false);
    EXPECT_EQ(Sources(UIDrawList::Build()), (std::vector<std::string>{"Inner", "Deep"}));
}

// The walk keeps each canvas's object tree from frame to frame. Whatever changes in that tree
// shows in the next frame, also when objects elsewhere change in the same frame.
TEST_F(DrawList_, ChangesToACanvasTreeShowInTheNextFrame) {
    struct Case {
        const char* name;
        void (*change)(Image* a, Image* b, Transform* otherCanvas);
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {"a new graphic", [](Image*, Image* b, Transform*) { Widget<Image>("C", &b->transform()); }, {"A", "B", "C"}},
        {"an object switched off", [](Image* a, Image*, Transform*) { a->gameObject().SetActive(false); }, {"B"}},
        {"an object moved under another", [](Image* a, Image* b, Transform*) { a->transform().SetParent(&b->transform(), false); },
         {"B", "A"}},
        {"an object moved to another canvas",
         [](Image* a, Image*, Transform* other) { a->transform().SetParent(other, false); },
         {"B", "A"}},
        {"a graphic replaced by a label",
         [](Image* a, Image*, Transform*) {
             // The object is fetched first because the image is gone after the destroy.
             GameObject& go = a->gameObject();
             DestroyImmediate(a);
             go.AddComponent<Text>()->set_text("x");
         },
         {"A text", "B"}},
        {"an object destroyed", [](Image* a, Image*, Transform*) { DestroyImmediate(&a->gameObject()); }, {"B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image* a = Widget<Image>("A", root());
        Image* b = Widget<Image>("B", root());
        Canvas* other = MakeCanvas("Over", 1);
        // This frame fills the kept tree; without it the change would have nothing stale to be
        // tested against.
        Frames(1);
        ASSERT_EQ(Sources(UIDrawList::Current()), (std::vector<std::string>{"A", "B"}));
        // Objects made before and after the change keep it from being the first or last thing to
        // happen in the frame.
        GameObject::Create("ElsewhereBefore");
        c.change(a, b, &other->transform());
        GameObject::Create("ElsewhereAfter");
        Frames(1);
        std::vector<std::string> drawn;
        for (const UIDrawCommand& d : UIDrawList::Current().commands())
            drawn.push_back(d.source->gameObject().name() + (d.kind == UIDrawCommand::Kind::Text ? " text" : ""));
        EXPECT_EQ(drawn, c.drawn);
        // Walks a copy, since destroying a child changes the list it is in. The pointer to A
        // cannot be used for this: some cases have destroyed it.
        for (Transform* child : std::vector<Transform*>(root()->children())) DestroyImmediate(&child->gameObject());
        DestroyImmediate(&other->gameObject());
        Frames(1);
    }
}

} // namespace
