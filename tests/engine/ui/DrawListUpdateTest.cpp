/*
 * Holds the draw list that the render step carries over from frame to frame against one built from
 * scratch, both written out as text. A fixture sets up a HUD panel and an overlay and runs frames
 * so that a kept list exists. One parameterised test applies an entry from the table at the end,
 * runs a frame, compares the two lists and taps the button where it was drawn; another changes a
 * label frame after frame. A new input to drawing belongs in both Dump and the table.
 */
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "tests/engine/ui/UITestFixture.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>

using namespace engine;

namespace {

// Carries a name and no image data, enough to stand as a texture whose identity and name show in
// the dump.
struct Picture : Asset {
    explicit Picture(std::string name) : Asset(std::move(name)) {}
};

// Everything a command tells the renderer, one line each.
std::string Dump(const UIDrawList& list) {
    // Streams print floats with six significant digits, so smaller differences do not show. A
    // field left out here is one the tests cannot see go stale.
    std::ostringstream out;
    for (const UIDrawCommand& c : list.commands()) {
        out << c.source->gameObject().name() << " layer " << c.layer;
        if (c.clipped) out << " clip " << c.clip.x << "," << c.clip.y << "," << c.clip.width << "," << c.clip.height;
        // Just the half that matches the kind is printed. For quads the corners stand in for the
        // rectangle, because they show rotation as well.
        if (c.kind == UIDrawCommand::Kind::Quad) {
            const UIQuad& q = c.quad;
            out << " quad";
            for (const Vector2& p : q.corners) out << " " << p.x << "," << p.y;
            // The asset is printed as an address, so two textures with the same name still differ.
            // Addresses are comparable here because the dumps come from one run.
            out << " colour " << q.color.r << "," << q.color.g << "," << q.color.b << "," << q.color.a << " texture '"
                << q.texture << "' asset " << q.textureAsset.get() << " uv " << q.uv.x << "," << q.uv.y << ","
                << q.uv.width << "," << q.uv.height << " radial " << q.radialFill << " " << int(q.fillMethod) << " "
                << q.fillAmount << " " << q.fillOrigin << " " << q.fillClockwise;
        } else {
            const UITextRun& t = c.text;
            out << " text '" << t.text << "' font '" << t.font << "' " << t.fontSize << " colour " << t.color.r << ","
                << t.color.g << "," << t.color.b << "," << t.color.a << " rect " << t.rect.x << "," << t.rect.y << ","
                << t.rect.width << "," << t.rect.height << " align " << int(t.alignment) << " b" << t.bold << " i"
                << t.italic << " link '" << t.link << "'";
        }
        out << "\n";
    }
    return out.str();
}

// A HUD panel (a group and a mask over it) with a button, a two-line label, a dial and a
// picture, and a second canvas on top with a badge.
class DrawListUpdate_ : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        panel = Node("Panel", root(), {400, 300});
        group = panel->gameObject().AddComponent<CanvasGroup>();
        panel->gameObject().AddComponent<Image>()->set_sprite("ui/frame");
        mask = panel->gameObject().AddComponent<Mask>();

        button = Widget<Button>("Go", panel, {120, 40}, {0, -80});
        buttonImage = button->gameObject().AddComponent<Image>();
        buttonImage->set_sprite("ui/go");
        button->onClick.AddListener([this] { ++clicks; });

        label = Widget<Text>("Speed", panel, {200, 20}, {0, 60});
        // Two lines in a rectangle 20 high: the default overflow and the Overflow mode give
        // different lists, which the LabelOverflow entry relies on.
        label->set_text("<b>120</b>\nkm/h");
        dial = Widget<Image>("Dial", panel, {80, 80}, {-120, 0});
        dial->set_type(Image::Type::Filled);
        dial->set_fillAmount(0.5f);
        map = Widget<RawImage>("Map", panel, {80, 80}, {120, 0});
        // The fixture keeps its own reference, so a change can rename the picture while the map
        // shows it, and the address cannot be reused when the map gets another.
        picture = std::make_shared<Picture>("minimap");
        map->set_texture(picture);

        slot = Node("Slot", panel, {40, 40}, {0, -20});
        row = Node("Row", panel, {200, 30}, {0, 110});
        // Without a layout A and B get the same place; adding one later moves them, which is what
        // LayoutAddedToRow needs.
        Widget<Image>("A", row, {40, 30});
        Widget<Image>("B", row, {40, 30});

        overlay = MakeCanvas("Overlay", 1);
        Widget<Image>("Badge", &overlay->transform(), {50, 50}, {300, 200});
        Frames(2);
    }

public:
    // The changes below run outside the fixture.
    static void Frame() { Frames(1); }
    static Image* AddImage(const std::string& name, Transform* parent, Vector2 size, Vector2 pos) {
        return Widget<Image>(name, parent, size, pos);
    }

    RectTransform* panel = nullptr;
    CanvasGroup* group = nullptr;
    Mask* mask = nullptr;
    Button* button = nullptr;
    Image* buttonImage = nullptr;
    Text* label = nullptr;
    Image* dial = nullptr;
    RawImage* map = nullptr;
    std::shared_ptr<Picture> picture;
    RectTransform* slot = nullptr; // no graphic yet
    RectTransform* row = nullptr;  // two images, no layout yet
    Canvas* overlay = nullptr;
    int clicks = 0;
};

struct Change {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::function<void(DrawListUpdate_&)> apply;
};

class DrawListUpdateChange_ : public DrawListUpdate_, public ::testing::WithParamInterface<Change> {};

// The render step keeps what did not change from the frame before; a change to any input of a
// graphic shows in the next frame's list exactly as a list made afresh has it, and the button
// still takes a tap where it is drawn.
TEST_P(DrawListUpdateChange_, AChangeShowsInTheNextFrameAsInAFreshList) {
    const std::string before = Dump(UIDrawList::Current());
    // The lists must agree before the change, or a mismatch afterwards would say nothing about the
    // change.
    ASSERT_EQ(before, Dump(UIDrawList::Build()));

    GetParam().apply(*this);
    Frames(1);
    const std::string now = Dump(UIDrawList::Current());
    // A change without effect would satisfy the comparison below for free, so the output has to
    // differ from the start.
    EXPECT_NE(now, before);
    // Brings layout up to date for Build. As the dump of the frame was taken before, this cannot
    // hide something the frame missed.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(now, Dump(UIDrawList::Build()));
    // And the frame after, with nothing changed, keeps it.
    Frames(1);
    EXPECT_EQ(Dump(UIDrawList::Current()), now);

    const std::vector<const UIDrawCommand*> drawn = UIDrawList::Current().From(&button->gameObject());
    ASSERT_EQ(drawn.size(), 1u);
    // Copied out, because the pointers in drawn lead into the current list and the next frame may
    // replace it.
    const Rect r = drawn[0]->quad.rect;
    const Vector2 at(r.x + r.width / 2, r.y + r.height / 2);
    Input::InjectTouch(1, at, true);
    Frames(1);
    Input::InjectTouch(1, at, false);
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

// A HUD label that changes every frame (a clock, the speed) is drawn anew each frame, also when
// its line count changes and when other graphics change or go in the same frame.
TEST_F(DrawListUpdate_, ALabelChangingEveryFrameShowsEachFrame) {
    // Lets lines run past the rectangle's 20 units, so that a change in the line count shows in
    // the list.
    label->set_verticalOverflow(Text::VerticalWrapMode::Overflow);
    // Goes through the same line count, more lines, fewer, none and back from none, so that what
    // the label adds to the list has to grow, shrink and vanish between frames.
    const std::vector<std::string> texts = {"<b>121</b>\nkm/h", "<b>122</b>\nkm/h", "3 lines\nof\ntext", "one",
                                            "", "<b>125</b>\nkm/h", "<b>126</b>\nkm/h"};
    for (size_t i = 0; i < texts.size(); ++i) {
        label->set_text(texts[i]);
        // At 5 the label comes back from empty as the dial changes; at 6 an object drawn after the
        // label goes away, so other commands change around the label in the same frame.
        if (i == 5) dial->set_fillAmount(0.25f);
        if (i == 6) map->gameObject().SetActive(false);
        Frames(1);
        const std::string now = Dump(UIDrawList::Current());
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(now, Dump(UIDrawList::Build())) << "frame " << i;
        // The bar after each text makes the count of runs part of the comparison: "ab|" and "a|b|"
        // differ.
        std::string shown;
        for (const UIDrawCommand* c : UIDrawList::Current().From(&label->gameObject())) shown += c->text.text + "|";
        std::string expected;
        const UIDrawList fresh = UIDrawList::Build();
        for (const UIDrawCommand& c : fresh.commands())
            if (&c.source->gameObject() == &label->gameObject()) expected += c.text.text + "|";
        EXPECT_EQ(shown, expected) << "frame " << i;
        // Guards against both sides being empty by mistake: just the entry "" may draw nothing.
        EXPECT_EQ(shown.empty(), texts[i].empty()) << "frame " << i;
    }
}

using T = DrawListUpdate_;
// Each entry runs as a test of its own on a new fixture, so entries neither build on nor disturb
// each other. An entry for a new property needs a visible effect on the dump, or the check that
// the list differs fails.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DrawListUpdateChange_,
    ::testing::Values(
        Change{"LabelText", [](T& t) { t.label->set_text("<b>121</b>\nkm/h"); }},
        Change{"LabelGainsALine",
               [](T& t) {
                   // Switching to Overflow is itself a change, so it gets its own frame. The frame
                   // under test then sees nothing but the added line.
                   t.label->set_verticalOverflow(Text::VerticalWrapMode::Overflow);
                   T::Frame();
                   t.label->set_text("<b>120</b>\nkm/h\nmax");
               }},
        Change{"LabelLosesALine",
               [](T& t) {
                   t.label->set_verticalOverflow(Text::VerticalWrapMode::Overflow);
                   T::Frame();
                   t.label->set_text("120 km/h");
               }},
        Change{"LabelEmptied", [](T& t) { t.label->set_text(""); }},
        Change{"LabelAndBadgeChanged",
               [](T& t) {
                   t.label->set_text("<b>99</b>\nkm/h");
                   t.overlay->transform().GetChild(0)->gameObject().GetComponent<Image>()->set_sprite("ui/star");
               }},
        Change{"LabelChangedDialHidden",
               [](T& t) {
                   t.label->set_text("<b>7</b>\nkm/h");
                   t.dial->gameObject().SetActive(false);
               }},
        Change{"PanelImageGone", [](T& t) { t.panel->gameObject().GetComponent<Image>()->set_enabled(false); }},
        Change{"LabelColour", [](T& t) { t.label->set_color(Color(1, 0, 0, 1)); }},
        Change{"LabelFont", [](T& t) { t.label->set_font("mono"); }},
        Change{"LabelFontSize", [](T& t) { t.label->set_fontSize(20); }},
        Change{"LabelFontStyle", [](T& t) { t.label->set_fontStyle(Text::FontStyle::Italic); }},
        Change{"LabelAlignment", [](T& t) { t.label->set_alignment(TextAnchor::MiddleRight); }},
        Change{"LabelRichTextOff", [](T& t) { t.label->set_supportRichText(false); }},
        Change{"LabelLineSpacing",
               [](T& t) {
                   t.label->set_verticalOverflow(Text::VerticalWrapMode::Overflow);
                   T::Frame();
                   t.label->set_lineSpacing(2);
               }},
        Change{"LabelOverflow", [](T& t) { t.label->set_verticalOverflow(Text::VerticalWrapMode::Overflow); }},
        Change{"LabelSize", [](T& t) { static_cast<RectTransform&>(t.label->transform()).set_sizeDelta({30, 20}); }},
        Change{"LabelScale", [](T& t) { t.label->transform().set_localScale({2, 2, 1}); }},
        Change{"LabelHidden", [](T& t) { t.label->gameObject().SetActive(false); }},
        Change{"ButtonSprite", [](T& t) { t.buttonImage->set_sprite("ui/go_down"); }},
        Change{"ButtonColour", [](T& t) { t.buttonImage->set_color(Color(0, 1, 0, 1)); }},
        Change{"ButtonRendererColour", [](T& t) { t.buttonImage->SetRendererColor(Color(0.5f, 0.5f, 0.5f, 1)); }},
        Change{"LabelTint", [](T& t) { t.label->set_transitionTint(Color(0.8f, 0.8f, 0.8f, 1)); }},
        Change{"ButtonMoved",
               [](T& t) { static_cast<RectTransform&>(t.button->transform()).set_anchoredPosition({20, -90}); }},
        Change{"ButtonRotated", [](T& t) { t.button->transform().set_localEulerAngles({0, 0, 10}); }},
        Change{"DialFillAmount", [](T& t) { t.dial->set_fillAmount(0.75f); }},
        Change{"DialFillMethod", [](T& t) { t.dial->set_fillMethod(Image::FillMethod::Vertical); }},
        Change{"DialFillOrigin", [](T& t) { t.dial->set_fillOrigin(2); }},
        Change{"DialClockwise", [](T& t) { t.dial->set_fillClockwise(false); }},
        Change{"DialType", [](T& t) { t.dial->set_type(Image::Type::Simple); }},
        Change{"DialDisabled", [](T& t) { t.dial->set_enabled(false); }},
        Change{"DialLast", [](T& t) { t.dial->transform().SetAsLastSibling(); }},
        Change{"MapUv", [](T& t) { t.map->set_uvRect(Rect(0.5f, 0.5f, 0.5f, 0.5f)); }},
        Change{"MapTexture", [](T& t) { t.map->set_texture(std::make_shared<Picture>("other")); }},
        Change{"MapTextureRenamed", [](T& t) { t.picture->set_name("minimap2"); }},
        Change{"PanelMoved", [](T& t) { t.panel->set_anchoredPosition({-30, 10}); }},
        Change{"PanelResized", [](T& t) { t.panel->set_sizeDelta({300, 200}); }},
        Change{"PanelStretchedLabel",
               [](T& t) {
                   // Anchored to both sides of the panel, the label gets its width from the
                   // panel's. The extra frame lets the kept list settle on that, so the resize
                   // reaches the label through its parent alone.
                   auto& rt = static_cast<RectTransform&>(t.label->transform());
                   rt.set_anchorMin({0, 1});
                   rt.set_anchorMax({1, 1});
                   T::Frame();
                   t.panel->set_sizeDelta({360, 300}); // the label's rect grows, its place stays
               }},
        Change{"GroupAlpha", [](T& t) { t.group->set_alpha(0.5f); }},
        Change{"MaskGraphicHidden", [](T& t) { t.mask->set_showMaskGraphic(false); }},
        Change{"MaskOff", [](T& t) { t.mask->set_enabled(false); }},
        Change{"OverlayBelow", [](T& t) { t.overlay->set_sortingOrder(-1); }},
        Change{"LabelToOverlay", [](T& t) { t.label->transform().SetParent(&t.overlay->transform(), true); }},
        Change{"ScreenSize", [](T&) { Screen::SetSize(1024, 768); }},
        // The shape of the tree.
        Change{"GraphicAddedToAnObject", [](T& t) { t.slot->gameObject().AddComponent<Image>(); }},
        Change{"ObjectAdded", [](T& t) { T::AddImage("Extra", t.panel, {30, 30}, {100, 100}); }},
        Change{"DialDestroyedNow", [](T& t) { DestroyImmediate(&t.dial->gameObject()); }},
        Change{"DialDestroyedAtTheFrameEnd",
               [](T& t) {
                   // Destroy waits for the end of the frame, so a frame is run here to let the
                   // dial go before the frame that is compared.
                   Destroy(&t.dial->gameObject());
                   T::Frame();
               }},
        Change{"DialImageDestroyed", [](T& t) { DestroyImmediate(t.dial); }},
        Change{"OverlayOff", [](T& t) { t.overlay->set_enabled(false); }},
        Change{"LabelOwnLayer",
               [](T& t) {
                   // Order 5 puts the label's own canvas above the overlay's 1, so the label moves
                   // from the middle of the list to its end.
                   auto* own = t.label->gameObject().AddComponent<Canvas>();
                   own->set_overrideSorting(true);
                   own->set_sortingOrder(5);
               }},
        Change{"GroupAddedToDial", [](T& t) { t.dial->gameObject().AddComponent<CanvasGroup>()->set_alpha(0.5f); }},
        Change{"LayoutAddedToRow", [](T& t) { t.row->gameObject().AddComponent<HorizontalLayoutGroup>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
