// The game program as a player starts it. In a window, on an X server of the test's own, with
// the bundled game server on loopback: screenshots of the login screen and the front end are
// written next to the test's output (STREETRACE_TEST_OUTPUT) and checked for what the player
// must see there. Without a display: a clear message and the headless run.
#include "tests/app/Program.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path kOutput = STREETRACE_TEST_OUTPUT;
const std::string kResources = STREETRACE_SOURCE_DIR "/resources";

// A UDP port nobody listens on right now.
int FreeUdpPort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

// What the player saw: a PNG the game wrote, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    static Picture Load(const fs::path& file) {
        Picture p;
        int channels = 0;
        if (stbi_uc* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4)) {
            p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
            stbi_image_free(data);
        }
        return p;
    }
    Rgb at(int x, int y) const {
        const uint8_t* q = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
        return {q[0], q[1], q[2]};
    }
    // The share of pixels that differ from the commonest colour: 0 for a blank picture.
    double Variety() const {
        std::map<Rgb, int> counts;
        for (int y = 0; y < height; y += 2)
            for (int x = 0; x < width; x += 2) ++counts[at(x, y)];
        int most = 0, all = 0;
        for (const auto& [colour, n] : counts) {
            most = std::max(most, n);
            all += n;
        }
        return all ? 1.0 - static_cast<double>(most) / all : 0.0;
    }
};

bool Green(Rgb c) { return c.g > c.r + 20 && c.g > c.b + 20; }
bool Blue(Rgb c) { return c.b > c.r + 40 && c.b > c.g + 40; }

// A UI element's rectangle in screenshot pixels (top-left origin) and how it looks there.
struct Element {
    const char* name;
    int left, top, right, bottom;
    bool (*looks)(Rgb);
};

// Every sample point inside the rectangle (6 pixels in from its edges, away from a label in the
// middle) looks like the element, and the ring 6 pixels outside it does not.
void ExpectFilled(const Picture& p, const Element& e) {
    SCOPED_TRACE(e.name);
    const int cx = (e.left + e.right) / 2, cy = (e.top + e.bottom) / 2;
    int inside = 0, wrongInside = 0;
    for (int y = e.top + 6; y < e.bottom - 6; y += 4)
        for (int x = e.left + 6; x < e.right - 6; x += 4) {
            if (std::abs(x - cx) < 60 && std::abs(y - cy) < 16) continue; // the label
            ++inside;
            if (!e.looks(p.at(x, y))) ++wrongInside;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(wrongInside, 0) << "of " << inside << " points inside, e.g. the centre-left looks like ("
                              << p.at(e.left + 8, cy).r << ", " << p.at(e.left + 8, cy).g << ", "
                              << p.at(e.left + 8, cy).b << ")";
    for (int x = e.left - 6; x <= e.right + 6; x += 4) {
        EXPECT_FALSE(e.looks(p.at(x, e.top - 6))) << "above, x " << x;
        EXPECT_FALSE(e.looks(p.at(x, e.bottom + 6))) << "below, x " << x;
    }
}

// Some point of the rectangle looks like the element (a ring of dots, an icon).
bool SomewhereIn(const Picture& p, const Element& e) {
    for (int y = e.top; y < e.bottom; ++y)
        for (int x = e.left; x < e.right; ++x)
            if (e.looks(p.at(x, y))) return true;
    return false;
}

// At 1280×720 the UI's reference size is the screen's: template pixels are screen pixels.
// "LoginButton": 280×72, centred, its centre 140 above the bottom.
const Element kLoginButton{"LoginButton", 500, 544, 780, 616, Green};
// The network-wait animation's ring of dots round the middle of the screen.
const Element kWaitAnimation{"LoadingAnimation", 580, 300, 700, 420, Blue};

class StreetraceWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.running()) << x.error();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        work = fs::temp_directory_path() / ("streetrace-app-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(work);
        fs::create_directories(work);
        fs::create_directories(kOutput);
    }
    void TearDown() override { fs::remove_all(work); }

    // The test's X server, and OpenAL's drivers: "null" is a sound device that plays nowhere,
    // "none" (no such driver) leaves no device at all.
    std::vector<std::string> Environment(const std::string& soundDrivers) const {
        return {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11", "ALSOFT_DRIVERS=" + soundDrivers};
    }

    // The game, windowed, until `frames`, with a screenshot of the last but one.
    int RunGame(int port, long frames, const fs::path& shot, const std::string& soundDrivers) {
        Program game({STREETRACE_CLIENT, "--resources", kResources, "--data-dir", (work / "data").string(), "--server",
                      "127.0.0.1:" + std::to_string(port), "--frames", std::to_string(frames), "--screenshot-at",
                      std::to_string(frames - 1) + ":" + shot.string()},
                     Environment(soundDrivers), work / "game.log");
        EXPECT_TRUE(game.started());
        const int status = game.Wait(180s);
        output = game.Output();
        return status;
    }

    Xvfb x{1600, 900};
    fs::path work;
    std::string output;
};

TEST_F(StreetraceWindow, TheLoginScreenShowsItsButtonAndTheWaitAnimation) {
    // No server answers: the game stays on the login screen, waiting.
    const fs::path shot = kOutput / "login.png";
    fs::remove(shot);
    ASSERT_EQ(RunGame(FreeUdpPort(), 121, shot, "none"), 0) << output;
    EXPECT_NE(output.find("streetrace starting (windowed)"), std::string::npos) << output;
    EXPECT_NE(output.find("no audio output device; the game plays without sound"), std::string::npos) << output;
    const Picture p = Picture::Load(shot);
    ASSERT_EQ(p.width, 1280) << "no screenshot at " << shot;
    ASSERT_EQ(p.height, 720);
    EXPECT_GT(p.Variety(), 0.005) << "not blank";
    ExpectFilled(p, kLoginButton);
    EXPECT_TRUE(SomewhereIn(p, kWaitAnimation));
    EXPECT_FALSE(SomewhereIn(p, {"nothing blue in the corner", 0, 0, 200, 200, Blue}));
}

TEST_F(StreetraceWindow, WithTheServerTheGameLogsInAndLeavesTheLoginScreen) {
    const int port = FreeUdpPort();
    Program server({STREETRACE_SERVER, "--port", std::to_string(port), "--db", (work / "server.db").string(),
                    "--resources", kResources},
                   {}, work / "server.log");
    ASSERT_TRUE(server.WaitForOutput("Game server listening", 60s)) << server.Output();

    const fs::path shot = kOutput / "front-end.png";
    fs::remove(shot);
    ASSERT_EQ(RunGame(port, 601, shot, "null"), 0) << output;
    EXPECT_NE(output.find("Sound on OpenAL Soft"), std::string::npos) << output;
    const Picture p = Picture::Load(shot);
    ASSERT_EQ(p.width, 1280) << "no screenshot at " << shot;
    EXPECT_FALSE(SomewhereIn(p, kLoginButton)) << "the login screen is closed";
    EXPECT_FALSE(SomewhereIn(p, kWaitAnimation)) << "nothing is waited for";

    // The server gave the new guest an account, and the game keeps it for the next start.
    std::ifstream settings(work / "data" / "settings.json");
    const nlohmann::json stored = nlohmann::json::parse(settings, nullptr, false);
    ASSERT_TRUE(stored.is_object());
    EXPECT_TRUE(stored.contains("LoginKeyPlayerID")) << stored.dump();
    EXPECT_EQ(server.Interrupt(30s), 0) << server.Output();
}

TEST_F(StreetraceWindow, CtrlCEndsTheWindowedGameCleanly) {
    Program game({STREETRACE_CLIENT, "--resources", kResources, "--data-dir", (work / "data").string(), "--server",
                  "127.0.0.1:" + std::to_string(FreeUdpPort())},
                 Environment("null"), work / "game.log");
    ASSERT_TRUE(game.WaitForOutput("Start-up: main component and managers attached", 60s)) << game.Output();
    EXPECT_EQ(game.Interrupt(60s), 0) << game.Output();
    EXPECT_NE(game.Output().find("streetrace stopped after"), std::string::npos) << game.Output();
}

// A display whose OpenGL stops short of 3.3 (as an old GPU's would): no window, the headless run.
TEST_F(StreetraceWindow, WithoutOpenGL33ItSaysSoAndRunsHeadless) {
    std::vector<std::string> environment = Environment("none");
    environment.push_back("MESA_GL_VERSION_OVERRIDE=2.1");
    Program game(
        {STREETRACE_CLIENT, "--resources", kResources, "--data-dir", (work / "data").string(), "--frames", "10"},
        environment, work / "game.log");
    EXPECT_EQ(game.Wait(120s), 0) << game.Output();
    for (const char* said :
         {"can't open a window (no OpenGL 3.3 core context", "starting (headless)", "stopped after 10 frames"})
        EXPECT_NE(game.Output().find(said), std::string::npos) << said << "\n" << game.Output();
}

// Runs that need no display at all.
struct CommandLine {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> said;
};

TEST(Streetrace, WithoutADisplayItSaysSoAndRunsHeadless) {
    const fs::path work = fs::temp_directory_path() / ("streetrace-nodisplay-" + std::to_string(getpid()));
    const std::string data = (work / "data").string();
    const std::vector<CommandLine> runs = {
        {"no display",
         {"--frames", "30"},
         0,
         {"can't open a window (no display", "running headless", "stopped after 30 frames"}},
        {"headless as asked", {"--headless", "--frames", "30"}, 0, {"starting (headless)", "stopped after 30 frames"}},
        {"a screenshot can't be had",
         {"--frames", "5", "--screenshot-at", "3:" + (work / "x.png").string()},
         1,
         {"running headless", "no screenshot of frame 3"}},
        {"headless screenshots are refused", {"--headless", "--screenshot-at", "3:x.png"}, 2, {"needs a window"}},
        {"a server without a port", {"--server", "localhost"}, 2, {"--server wants HOST:PORT"}},
        {"a port out of range", {"--server", "localhost:70000"}, 2, {"--server wants HOST:PORT"}},
        {"a frame 0 screenshot", {"--screenshot-at", "0:x.png"}, 2, {"--screenshot-at wants FRAME:FILE"}},
        {"a bad size", {"--size", "1280by720"}, 2, {"--size wants WIDTHxHEIGHT"}},
    };
    for (const CommandLine& run : runs) {
        SCOPED_TRACE(run.name);
        std::vector<std::string> arguments = {STREETRACE_CLIENT, "--resources", kResources, "--data-dir", data};
        arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
        Program game(arguments, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, work / "game.log");
        ASSERT_TRUE(game.started());
        EXPECT_EQ(game.Wait(120s), run.status) << game.Output();
        for (const std::string& text : run.said)
            EXPECT_NE(game.Output().find(text), std::string::npos) << text << "\n" << game.Output();
    }
    fs::remove_all(work);
}

} // namespace
