#include "engine/render/Render.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GLRenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"
#include "tests/engine/render_gl/GLTestFixture.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace engine;

namespace {

// A folder of this process's own, so suites run at once from two checkouts don't share one.
std::filesystem::path TestFolder(const std::string& name) {
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

// A canvas over the 64 × 48 frame (one unit a pixel, its centre at (32, 24)).
class UIRender : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        RegisterUITypes();
        canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
        MakeCamera(); // a blue background
    }

    static RectTransform* Node(const std::string& name, Transform* parent, Vector2 size, Vector2 pos) {
        GameObject* go = GameObject::CreateUI(name);
        auto* rt = static_cast<RectTransform*>(&go->transform());
        rt->SetParent(parent, false);
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(pos);
        return rt;
    }
    template <class T>
    T* Widget(const std::string& name, Vector2 size, Vector2 pos, Transform* parent = nullptr) {
        return Node(name, parent ? parent : &canvas->transform(), size, pos)->gameObject().template AddComponent<T>();
    }

    void DrawUI() {
        Canvas::ForceUpdateCanvases();
        UIDrawList::SetCurrent(UIDrawList::Build());
        Draw();
    }

    // Pixels in [x0, x1) × [y0, y1) that are near `c`.
    int Count(int x0, int y0, int x1, int y1, Color32 c, int tolerance = 3) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) n += Near(At(x, y), c, tolerance) ? 1 : 0;
        return n;
    }

    Canvas* canvas = nullptr;
};

TEST_F(UIRender, ImageFillsItsRectAndNothingElse) {
    // Up and to the left of the centre: x 8..24, y 28..44 from the bottom.
    Widget<Image>("Panel", {16, 16}, {-16, 12})->set_color(Color::red);
    DrawUI();
    EXPECT_EQ(Count(8, 28, 24, 44, kRed), 16 * 16);
    EXPECT_EQ(Count(0, 0, kWidth, kHeight, kRed), 16 * 16);
    // Half transparent over the scene.
    canvas->GetComponentInChildren<Image>()->set_color({1, 0, 0, 0.5f});
    DrawUI();
    EXPECT_TRUE(Near(At(16, 36), {128, 0, 128, 255}));
}

TEST_F(UIRender, TextIsDrawnInsideItsRunLatinAndChinese) {
    for (const char* s : {"Hi", "中文"}) {
        Engine::Reset();
        canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
        MakeCamera();
        Text* t = Widget<Text>("Label", {60, 30}, {0, 0});
        t->set_text(s);
        t->set_fontSize(20);
        t->set_color(Color::white);
        t->set_alignment(TextAnchor::MiddleCenter);
        Canvas::ForceUpdateCanvases();
        UIDrawList list = UIDrawList::Build();
        ASSERT_EQ(list.size(), 1u);
        const Rect run = list.commands()[0].text.rect;
        UIDrawList::SetCurrent(std::move(list));
        Draw();
        const int x0 = static_cast<int>(run.xMin()), y0 = static_cast<int>(run.yMin());
        const int x1 = static_cast<int>(std::ceil(run.xMax())), y1 = static_cast<int>(std::ceil(run.yMax()));
        const Color32 white{255, 255, 255, 255};
        EXPECT_GT(Count(x0, y0, x1, y1, white, 60), 15) << s;
        // Outside the run's box (give or take a pixel of filtering) only the background.
        int strays = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = x >= x0 - 1 && x <= x1 && y >= y0 - 1 && y <= y1;
                strays += !inside && !Near(At(x, y), kBlue) ? 1 : 0;
            }
        EXPECT_EQ(strays, 0) << s;
    }
}

TEST_F(UIRender, MaskClipsWhatIsBelowIt) {
    // The mask: x 24..40, y 16..32; its own graphic hidden.
    Image* maskImage = Widget<Image>("Viewport", {16, 16}, {0, 0});
    maskImage->gameObject().AddComponent<Mask>()->set_showMaskGraphic(false);
    Widget<Image>("Content", {40, 40}, {0, 0}, &maskImage->transform())->set_color(Color::red);
    DrawUI();
    EXPECT_EQ(Count(24, 16, 40, 32, kRed), 16 * 16);
    EXPECT_EQ(Count(0, 0, kWidth, kHeight, kRed), 16 * 16);
}

TEST_F(UIRender, RadialFillsShowTheirSweep) {
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<std::pair<int, int>> filled, empty; // pixels of the 32 × 32 image at x 16..48, y 8..40
    } cases[] = {
        // A quarter turn clockwise from the top: the upper right quarter.
        {Image::FillMethod::Radial360, 2, true, 0.25f, {{40, 32}, {33, 38}}, {{24, 32}, {40, 16}, {24, 16}}},
        // A quarter counter-clockwise from the bottom: the lower right quarter.
        {Image::FillMethod::Radial360, 0, false, 0.25f, {{40, 16}}, {{24, 16}, {40, 32}, {24, 32}}},
        // Three quarters clockwise from the top leaves the upper left quarter.
        {Image::FillMethod::Radial360, 2, true, 0.75f, {{40, 32}, {40, 16}, {24, 16}}, {{24, 32}}},
        // Half a right angle clockwise from the bottom-left corner: above the diagonal.
        {Image::FillMethod::Radial90, 0, true, 0.5f, {{20, 36}}, {{44, 12}}},
    };
    for (const Case& c : cases) {
        Engine::Reset();
        canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
        MakeCamera();
        Image* dial = Widget<Image>("Dial", {32, 32}, {0, 0});
        dial->set_color(Color::red);
        dial->set_type(Image::Type::Filled);
        dial->set_fillMethod(c.method);
        dial->set_fillOrigin(c.origin);
        dial->set_fillClockwise(c.clockwise);
        dial->set_fillAmount(c.amount);
        DrawUI();
        for (auto [x, y] : c.filled)
            EXPECT_TRUE(Near(At(x, y), kRed)) << "origin " << c.origin << " at " << x << "," << y;
        for (auto [x, y] : c.empty)
            EXPECT_TRUE(Near(At(x, y), kBlue)) << "origin " << c.origin << " at " << x << "," << y;
    }
}

TEST_F(UIRender, SlicedImageKeepsItsBordersThin) {
    // An 8 × 8 picture: a red border 2 pixels wide round a green middle, with its borders
    // declared beside it.
    const std::filesystem::path root = TestFolder("streetrace-ui-render-test");
    std::filesystem::create_directories(root / "ui");
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool border = x < 2 || x >= 6 || y < 2 || y >= 6;
            rgba.insert(rgba.end(), {uint8_t(border ? 255 : 0), uint8_t(border ? 0 : 255), 0, 255});
        }
    ASSERT_TRUE(gl::WritePng((root / "ui/frame.png").string(), 8, 8, rgba));
    std::ofstream(root / "ui/frame.sprite.json") << R"({"border": [2, 2, 2, 2]})";
    RegisterRenderLoaders();
    Resources::SetRoot(root);

    // 40 × 24 on screen: x 12..52, y 12..36.
    Image* frame = Widget<Image>("Frame", {40, 24}, {0, 0});
    frame->set_sprite("UI/Frame");
    frame->set_type(Image::Type::Sliced);
    DrawUI();
    EXPECT_TRUE(Near(At(12, 24), kRed));   // the left border, 2 pixels wide
    EXPECT_TRUE(Near(At(20, 24), kGreen)); // stretched, the border would be 10 pixels wide
    EXPECT_TRUE(Near(At(32, 13), kRed));   // the bottom border
    EXPECT_TRUE(Near(At(32, 18), kGreen));
    EXPECT_TRUE(Near(At(32, 24), kGreen));

    // A simple image of the same picture stretches it.
    frame->set_type(Image::Type::Simple);
    DrawUI();
    EXPECT_TRUE(Near(At(16, 24), kRed));
    Resources::SetRoot({});
    std::filesystem::remove_all(root);
}

TEST_F(UIRender, TiledImageRepeatsItsPictureAtItsOwnSize) {
    // A 4 × 4 picture: red on its left half, green on its right.
    const std::filesystem::path root = TestFolder("streetrace-ui-tiled-test");
    std::filesystem::create_directories(root / "ui");
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) rgba.insert(rgba.end(), {uint8_t(x < 2 ? 255 : 0), uint8_t(x < 2 ? 0 : 255), 0, 255});
    ASSERT_TRUE(gl::WritePng((root / "ui/stripe.png").string(), 4, 4, rgba));
    const std::vector<uint8_t> dot = {255, 0, 0, 255};
    ASSERT_TRUE(gl::WritePng((root / "ui/dot.png").string(), 1, 1, dot));
    RegisterRenderLoaders();
    Resources::SetRoot(root);

    // 18 × 8 on screen from x 12, y 20: four and a half tiles across, two up.
    Image* strip = Widget<Image>("Strip", {18, 8}, {-11, 0});
    strip->set_sprite("UI/Stripe");
    strip->set_type(Image::Type::Tiled);
    strip->set_preserveAspect(true); // no say over a tiled image's shape
    DrawUI();
    for (int tile = 0; tile < 4; ++tile) {
        SCOPED_TRACE(tile);
        const int x = 12 + 4 * tile;
        EXPECT_TRUE(Near(At(x + 1, 22), kRed));
        EXPECT_TRUE(Near(At(x + 2, 25), kGreen, 40)); // filtering may blur the halves' seam a little
        EXPECT_TRUE(Near(At(x + 3, 26), kGreen));
    }
    // The half tile at the right end is cut, not squeezed: only the picture's red half shows.
    EXPECT_TRUE(Near(At(28, 24), kRed));
    EXPECT_TRUE(Near(At(29, 24), kRed));
    EXPECT_EQ(Count(12, 20, 30, 28, kRed, 40) + Count(12, 20, 30, 28, kGreen, 40), 18 * 8);
    EXPECT_EQ(Count(0, 0, kWidth, kHeight, kRed, 40), 5 * 2 * 8);

    // The same picture simple: stretched once over the rect, red on its left 9 pixels.
    strip->set_type(Image::Type::Simple);
    strip->set_preserveAspect(false);
    DrawUI();
    EXPECT_TRUE(Near(At(15, 24), kRed));
    EXPECT_TRUE(Near(At(27, 24), kGreen));
    EXPECT_FALSE(Near(At(16, 24), kGreen, 40));

    // A one-pixel picture over a large rect gets larger tiles, not thousands of them, and they
    // still cover it.
    Image* wall = Widget<Image>("Wall", {200, 100}, {0, 0}); // past the frame on every side
    wall->set_sprite("UI/Dot");
    wall->set_type(Image::Type::Tiled);
    DrawUI();
    EXPECT_EQ(Count(0, 0, kWidth, kHeight, kRed), kWidth * kHeight);
    Resources::SetRoot({});
    std::filesystem::remove_all(root);
}

TEST_F(UIRender, RawImageShowsAModelDrawnByCameraRender) {
    // A camera kept disabled draws a model into a texture once, when asked (the garage's
    // car pictures); a raw image shows it.
    auto picture = std::make_shared<RenderTexture>(16, 16, 16);
    Camera* studio = MakeCamera({50, 0, -3});
    studio->set_targetTexture(picture);
    studio->set_backgroundColor(Color::clear);
    studio->set_enabled(false);
    MakeObject("Model", MeshPrimitives::Box(), MakeMaterial("Unlit/Color", Color::green), {50, 0, 0});
    studio->Render();
    Widget<RawImage>("CarPicture", {32, 32}, {0, 0})->set_texture(picture);
    DrawUI();
    EXPECT_TRUE(Near(At(32, 24), kGreen));
    // Where the picture is clear, the scene behind shows through.
    EXPECT_TRUE(Near(At(17, 9), kBlue));
    EXPECT_TRUE(Near(At(10, 24), kBlue));
}

TEST_F(UIRender, RenderSystemDrawsEachFrameWithThatFramesUIOnTop) {
    UISystem::Install();
    gl::GLRenderSystem system([] { return Vector2(kWidth, kHeight); });
    Engine::AddSystem(&system);
    Camera* camera = Camera::allCameras().front();
    MakeObject("Car", MeshPrimitives::Box({2, 2, 2}), MakeMaterial("Unlit/Color", Color::red));
    Widget<Image>("Badge", {8, 8}, {0, 0})->set_color(Color::green);
    Frames(1);
    context().Bind();
    ASSERT_TRUE(system.renderer().ReadPixels(kWidth, kHeight, pixels));
    EXPECT_TRUE(Near(At(32, 24), kGreen));
    EXPECT_TRUE(Near(AtWorld(*camera, {0.8f, 0.8f, -1}), kRed));
    EXPECT_EQ(system.renderer().DrawCallsLastFrame(), 2);
}

} // namespace
