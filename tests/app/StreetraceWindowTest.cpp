// The game program as a player starts it. In a window, on an X server of the test's own, with
// the bundled game server on loopback: screenshots of the login screen, the front end and a race
// (reached by clicks on the window) are written next to the test's output
// (STREETRACE_TEST_OUTPUT) and checked for what the player must see there. Without a display: a
// clear message and the headless run.
#include "tests/app/Program.h"
#include "tests/app/XWindow.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <sys/socket.h>

#include <thread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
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
    // What the window shows right now.
    static Picture Of(const XWindow& window) {
        Picture p;
        p.rgba = window.Capture(p.width, p.height);
        return p;
    }
    bool Save(const fs::path& file) const {
        return !rgba.empty() && stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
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
// A button at full strength, not dimmed behind a guide's or a dialog's shade.
bool BrightGreen(Rgb c) { return Green(c) && c.g > 140; }
bool BrightBlue(Rgb c) { return Blue(c) && c.b > 150; }
// Asphalt and its painted lines: no hue, neither black nor blown out.
bool Grey(Rgb c) {
    const int high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
    return high - low < 24 && low > 40 && high < 250;
}
// The player's car in its stock paint.
bool Yellow(Rgb c) { return c.r > 150 && c.g > 130 && c.b + 60 < std::min(c.r, c.g); }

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

// The share of sample points of the rectangle (every 4 pixels, 6 in from its edges) that look
// like the element.
double ShareLooking(const Picture& p, const Element& e) {
    int inside = 0, looking = 0;
    for (int y = e.top + 6; y < e.bottom - 6; y += 4)
        for (int x = e.left + 6; x < e.right - 6; x += 4) {
            ++inside;
            if (e.looks(p.at(x, y))) ++looking;
        }
    return inside ? static_cast<double>(looking) / inside : 0.0;
}

// Where a UI template puts its element `name` in a 1280×720 window (the UI's reference size, so
// template pixels are window pixels): the rectangle through its parents' anchors, pivots and
// offsets, with a top-left origin.
std::optional<Element> FromTemplate(const char* file, const char* name, bool (*looks)(Rgb)) {
    struct Box {
        double left, bottom, right, top; // y up, as the templates place things
    };
    std::ifstream in(kResources + "/ui/" + file);
    const nlohmann::json prefab = nlohmann::json::parse(in, nullptr, false);
    std::optional<Element> found;
    auto at = [](const nlohmann::json& rt, const char* key, int i, double fallback) {
        return rt.contains(key) ? rt[key][i].get<double>() : fallback;
    };
    std::function<void(const nlohmann::json&, Box)> visit = [&](const nlohmann::json& node, Box parent) {
        if (found || !node.is_object()) return;
        Box box = parent;
        if (node.contains("rectTransform")) {
            const nlohmann::json& rt = node["rectTransform"];
            double edges[2][2]; // [axis][low, high]
            const double low[2] = {parent.left, parent.bottom}, size[2] = {parent.right - parent.left,
                                                                        parent.top - parent.bottom};
            for (int i = 0; i < 2; ++i) {
                const double from = low[i] + at(rt, "anchorMin", i, 0.5) * size[i];
                const double to = low[i] + at(rt, "anchorMax", i, 0.5) * size[i];
                const double extent = to - from + at(rt, "sizeDelta", i, 0);
                const double pivot = at(rt, "pivot", i, 0.5);
                const double at_pivot = from + (to - from) * pivot + at(rt, "anchoredPosition", i, 0);
                edges[i][0] = at_pivot - extent * pivot;
                edges[i][1] = edges[i][0] + extent;
            }
            box = {edges[0][0], edges[1][0], edges[0][1], edges[1][1]};
        }
        if (node.value("name", "") == name) {
            found = Element{name, static_cast<int>(box.left), static_cast<int>(720 - box.top),
                            static_cast<int>(box.right), static_cast<int>(720 - box.bottom), looks};
            return;
        }
        if (node.contains("children"))
            for (const nlohmann::json& child : node["children"]) visit(child, box);
    };
    visit(prefab, Box{0, 0, 1280, 720});
    return found;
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

// Waits until `e` shows in the window (most of its sample points look like it; its label and a
// guide's pointer cover the rest), keeping
// the last look at `shot` when it never does.
bool WaitToSee(const XWindow& window, const Element& e, const fs::path& shot, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Picture p;
    while (std::chrono::steady_clock::now() < deadline) {
        p = Picture::Of(window);
        if (p.width == 1280 && p.height == 720 && ShareLooking(p, e) > 0.6) return true;
        std::this_thread::sleep_for(200ms);
    }
    p.Save(shot);
    return false;
}

// A new player's way into a first race, clicked on the window: the dealer's guide (its arrow),
// the dealer's buy button, the menu's ghost race, the track page's Next, the rival page's Race
// and the how-to-play guide's Continue. Each is clicked at its template rectangle's centre once
// it shows there at full strength.
TEST_F(StreetraceWindow, APlayerClicksThroughTheFrontEndIntoARace) {
    ASSERT_TRUE(fs::exists(XWindow::XdotoolPath())) << "xdotool is missing (scripts/setup installs it)";
    const int port = FreeUdpPort();
    Program server({STREETRACE_SERVER, "--port", std::to_string(port), "--db", (work / "server.db").string(),
                    "--resources", kResources},
                   {}, work / "server.log");
    ASSERT_TRUE(server.WaitForOutput("Game server listening", 60s)) << server.Output();
    Program game({STREETRACE_CLIENT, "--resources", kResources, "--data-dir", (work / "data").string(), "--server",
                  "127.0.0.1:" + std::to_string(port)},
                 Environment("null"), work / "game.log");
    ASSERT_TRUE(game.started());
    XWindow window(x.display(), "StreetRace", 60s);
    ASSERT_TRUE(window.found()) << game.Output();

    struct Tap {
        const char* screen;
        const char* file;
        const char* element;
        bool (*looks)(Rgb);
    };
    const Tap taps[] = {
        {"dealer-guide", "garageui.prefab.json", "NextCar", BrightBlue},
        {"dealer", "garageui.prefab.json", "CreateCar", BrightBlue},
        {"main-menu", "startgameui.prefab.json", "GhostItem", BrightGreen},
        {"track-selection", "startgameui.prefab.json", "NextButton", BrightGreen},
        {"rival-selection", "startgameui.prefab.json", "PrepareBattleButton", BrightGreen},
        {"race-guide", "playguideui.prefab.json", "ContinueButton", BrightGreen},
    };
    for (const Tap& tap : taps) {
        SCOPED_TRACE(tap.screen);
        const std::optional<Element> e = FromTemplate(tap.file, tap.element, tap.looks);
        ASSERT_TRUE(e) << tap.element << " is not in " << tap.file;
        const fs::path seen = kOutput / (std::string("race-way-") + tap.screen + ".png");
        ASSERT_TRUE(WaitToSee(window, *e, seen, 120s)) << tap.element << " never showed; the last look is in " << seen
                                                      << "\n" << game.Output();
        ASSERT_TRUE(window.Click((e->left + e->right) / 2, (e->top + e->bottom) / 2, work / "xdotool.log"));
    }

    // The race runs once the guide's shade is gone from its buttons.
    const std::optional<Element> pause = FromTemplate("gameui.prefab.json", "PauseButton", BrightBlue);
    ASSERT_TRUE(pause);
    const fs::path shot = kOutput / "race.png";
    fs::remove(shot);
    ASSERT_TRUE(WaitToSee(window, *pause, shot, 60s)) << game.Output();
    std::this_thread::sleep_for(1s); // under way
    const Picture p = Picture::Of(window);
    ASSERT_TRUE(p.Save(shot));
    ASSERT_EQ(p.width, 1280);
    EXPECT_GT(p.Variety(), 0.2) << "not blank";

    // In-race controls, each in its template rectangle.
    for (const char* control : {"PauseButton", "SwitchCamera", "AddGear", "DecGear"}) {
        const std::optional<Element> e = FromTemplate("gameui.prefab.json", control, BrightBlue);
        ASSERT_TRUE(e) << control;
        const Element middle{control, e->left + 20, e->top + 20, e->right - 20, e->bottom - 20, BrightBlue};
        EXPECT_GT(ShareLooking(p, middle), 0.8) << control << " in " << shot;
    }
    // The rev counter's dial fills part of its circle, as far as the engine turns.
    const std::optional<Element> dial = FromTemplate("gameui.prefab.json", "blueCircle", BrightBlue);
    ASSERT_TRUE(dial);
    EXPECT_TRUE(SomewhereIn(p, *dial)) << shot;
    // Under the chase camera: the road ahead, grey, between the horizon and the car, and the
    // car itself at the bottom centre: its roof and its body below the rear window, left of the
    // translucent brake pad that lies over the car's right side.
    const Element road{"road ahead", 590, 330, 690, 410, Grey};
    EXPECT_GT(ShareLooking(p, road), 0.9) << shot;
    for (const Element& car : {Element{"the car's roof", 565, 420, 715, 458, Yellow},
                               Element{"the car's body", 505, 576, 645, 630, Yellow}}) {
        EXPECT_GT(ShareLooking(p, car), 0.85) << car.name << " in " << shot;
    }
    EXPECT_FALSE(SomewhereIn(p, {"no yellow car on the road ahead", 590, 330, 690, 410, Yellow}));
    EXPECT_EQ(game.Interrupt(60s), 0) << game.Output();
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
