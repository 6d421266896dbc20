// The SDL window on an X server of the test's own (Xvfb, OpenGL from Mesa in software).
#include "engine/window/Window.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UITypes.h"
#include "engine/window/Screenshot.h"
#include "engine/window/SdlInput.h"
#include "engine/window/WindowLoop.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Xvfb.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

using namespace engine;

namespace {

// SDL on X11 only, so a desktop's other video drivers can't step in.
void UseDisplay(const std::string& display) {
    // SDL picks its video driver from the environment when its video subsystem starts, so this has
    // to run before a test makes its Window. The final 1 overwrites a value that is already set.
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
}

// GoogleTest builds a new fixture for each test, so each one has its own X server and SdlInput.
// The Window is a local of the test body and is gone before the server stops.
class WindowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(x.running()) << x.error();
        UseDisplay(x.display());
        RegisterUITypes();
        // From 1x1, the sizes checked later can only come from the window itself.
        Screen::SetSize(1, 1);
    }

    // The X server answers in its own time: events are taken until `done` (a few seconds at most).
    bool PumpUntil(Window& window, const std::function<bool()>& done) {
        // 200 rounds of 10 ms give the server at least two seconds. `done` is asked before each
        // poll, so a condition that already holds takes no events.
        for (int i = 0; i < 200 && !done(); ++i) {
            window.PollEvents(input);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Asked once more because the last poll may have met the condition just as the rounds ran
        // out; `done` must therefore bear repeated calls.
        return done();
    }
    // The ASSERT leaves only this helper, not the calling test. SDL copies the event into its
    // queue, so pushing the address of a parameter is enough.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        return e;
    }

    // Larger than the 1280x720 window, so the width alone tells full screen (1600) from windowed
    // (1280).
    Xvfb x{1600, 900};
    SdlInput input;
};

TEST_F(WindowTest, OpensAtItsSizeAndTheScreenAndCanvasesFollowResizes) {
    Window window;
    EXPECT_EQ(window.drawableWidth(), 1280);
    EXPECT_EQ(window.drawableHeight(), 720);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    GameObject* ui = GameObject::CreateUI("Canvas");
    ui->AddComponent<Canvas>();
    auto* root = dynamic_cast<RectTransform*>(&ui->transform());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->rect().size(), Vector2(1280, 720));

    SDL_SetWindowSize(window.handle(), 800, 600);
    ASSERT_TRUE(PumpUntil(window, [] { return Screen::width() == 800; }));
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_EQ(root->rect().size(), Vector2(800, 600)) << "the canvas is laid out to the new size at once";
}

TEST_F(WindowTest, F11AndAltEnterSwitchTheFullScreen) {
    Window window;
    // The key goes straight into SDL's queue, so the window needs no keyboard focus from the X
    // server.
    Push(Key(SDLK_F11));
    ASSERT_TRUE(PumpUntil(window, [] { return Screen::width() == 1600; })) << "the X screen's size";
    EXPECT_TRUE(window.fullscreen());
    EXPECT_EQ(Screen::height(), 900);

    Push(Key(SDLK_RETURN, KMOD_LALT));
    ASSERT_TRUE(PumpUntil(window, [] { return Screen::width() == 1280; }));
    EXPECT_FALSE(window.fullscreen());
    Input::BeginFrame(1.0f / 60);
    EXPECT_FALSE(Input::GetKey("return")) << "the switch is not also a press of return";
    EXPECT_FALSE(Input::GetButton("Submit"));
}

TEST_F(WindowTest, StartsFullScreenWhenAsked) {
    Window window(WindowOptions{"full", 1280, 720, true});
    ASSERT_TRUE(PumpUntil(window, [] { return Screen::width() == 1600; }));
    EXPECT_TRUE(window.fullscreen());
}

TEST_F(WindowTest, TheLoopDrawsEveryFrameAndEndsWhenTheWindowCloses) {
    Window window;
    WindowLoop loop(window, input);
    long drawn = 0;
    loop.SetDraw([&](int width, int height) {
        EXPECT_EQ(width, 1280);
        EXPECT_EQ(height, 720);
        ++drawn;
    });
    loop.SetAfterDraw([&](long frame) {
        if (frame != 3) return;
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        // The event carries the ID of this window, as a close coming from SDL itself would.
        close.window.windowID = SDL_GetWindowID(window.handle());
        Push(close);
    });
    // The close is queued after frame 3 is drawn and has to be taken before a fourth. With a limit
    // of 1000, a result of 3 can only come from the close.
    EXPECT_EQ(loop.Run(1000), 3);
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(Time::frameCount(), 3);
}

TEST_F(WindowTest, TheLoopEndsWhenTheGameQuitsOrAtItsFrameLimit) {
    Window window;
    WindowLoop loop(window, input);
    EXPECT_EQ(loop.Run(5), 5);
    // Frame numbers start again with each Run: after the five frames above, this run still reaches
    // frame 2 and returns 2.
    loop.SetAfterDraw([](long frame) {
        if (frame == 2) Application::Quit();
    });
    EXPECT_EQ(loop.Run(100), 2);
}

TEST_F(WindowTest, ScreenshotsAreWhatWasDrawnTopRowFirst) {
    Window window;
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // A red block at the bottom left of the window.
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts from the bottom left and glClear keeps to the scissor box, so red fills
    // columns 0 to 99 of the lowest 50 rows. In an image stored top row first, those are rows 670
    // to 719.
    glScissor(0, 0, 100, 50);
    glClearColor(1, 0, 0, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    const Image image = CaptureFramebuffer(window.drawableWidth(), window.drawableHeight());
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = image.rgba.data() + (static_cast<size_t>(y) * image.width + x) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // Row 710 is inside the red block, and the alpha cleared to 0.5 must come out as 255. A
    // capture left upside down would swap this result with the next.
    EXPECT_EQ(pixel(10, 710), (std::vector<int>{255, 0, 0, 255})) << "bottom left, opaque";
    EXPECT_EQ(pixel(10, 10), (std::vector<int>{0, 0, 255, 255})) << "top left";
    EXPECT_EQ(pixel(150, 710), (std::vector<int>{0, 0, 255, 255}));

    const auto file = std::filesystem::temp_directory_path() / ("window-test-" + std::to_string(getpid())) / "shot.png";
    ASSERT_TRUE(WritePng(file, image));
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the bytes line up with
    // image.rgba.
    stbi_uc* read = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_TRUE(std::equal(image.rgba.begin(), image.rgba.end(), read));
    stbi_image_free(read);
    std::filesystem::remove_all(file.parent_path());
}

// SDL would settle for a window nobody sees (its offscreen driver): that is no display either.
TEST(WindowWithoutDisplay, IsAnErrorThatSaysWhy) {
    for (const char* display : {"", ":93"}) {
        SCOPED_TRACE(display);
        if (*display) setenv("DISPLAY", display, 1);
        else unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // Tests run earlier in this process may have left x11 here; without it SDL is free to try
        // its other drivers, the offscreen one included.
        unsetenv("SDL_VIDEODRIVER");
        try {
            Window window;
            ADD_FAILURE() << "a window without a display";
        } catch (const WindowUnavailable& e) {
            EXPECT_NE(std::string(e.what()).find("no display"), std::string::npos) << e.what();
        }
    }
}

} // namespace
