// The game client. It opens a window (SDL2, OpenGL 3.3) with sound on OpenAL, or with
// --headless, or when no window can be had, runs without either: frames are stepped on a
// virtual clock as fast as they compute, which is what tests and the scripted demo need.
#include "engine/audio/Audio.h"
#include "engine/audio/openal/OpenALAudioBackend.h"
#include "engine/clipboard/ClipboardShareSheet.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalSocialPlatform.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/StoredSettings.h"
#include "engine/setup/EngineSetup.h"
#include "engine/window/Screenshot.h"
#include "engine/window/SdlInput.h"
#include "engine/window/Window.h"
#include "engine/window/WindowLoop.h"
#include "game/boot/GameTypes.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/GameServerConfig.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What draws the window each frame: made with the window's context current, RenderFrame(width,
// height) once a frame, std::runtime_error from the constructor when it can't run there.
using Renderer = engine::gl::GLRenderer;

// One --screenshot-at request. Parse fills in frame and file, the after-draw callback in
// RunWindowed sets written, and main turns a request still unwritten at the end into exit status
// 1.
struct Screenshot {
    long frame = 0;
    std::filesystem::path file;
    bool written = false;
};

// What the command line asked for. dataDir and resources stay empty when not given, and main puts
// in their defaults after Parse. An empty server leaves the configured one in place.
struct Options {
    bool headless = false;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    long frames = -1; // -1: until the game quits
    std::filesystem::path dataDir;
    std::filesystem::path resources;
    std::optional<DevAroridi::GameServerConfig> server;
    std::vector<Screenshot> screenshots;
};

// Goes to stderr for --help and for bad arguments alike; in the second case it follows Parse's own
// message.
void Usage() {
    std::fprintf(stderr,
                 "usage: streetrace [--headless] [--fullscreen] [--size WxH] [--frames N] [--screenshot-at N:FILE]\n"
                 "                  [--server HOST:PORT] [--data-dir DIR] [--resources DIR]\n"
                 "  --headless             run without a window or audio device\n"
                 "  --fullscreen           start full screen (F11 or Alt+Enter switches)\n"
                 "  --size WxH             the window's size (default 1280x720)\n"
                 "  --frames N             stop after N frames\n"
                 "  --screenshot-at N:FILE write frame N to FILE as a PNG (windowed; may be repeated)\n"
                 "  --server HOST:PORT     the game server (default: Configs/GameServerConfig)\n"
                 "  --data-dir DIR         where stored settings live (default: %s)\n"
                 "  --resources DIR        the resource folder (default: ./resources)\n",
                 engine::DataDirectory::Default().c_str());
}

// Reads the whole of s as a number: from_chars must succeed and stop exactly at the end, so "12x",
// " 12" and an empty string fail, as does a value too big for T. After a partial match such as
// "12x", out already holds 12, so use it only when the result is true.
template <class T>
bool Number(std::string_view s, T& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Returns false (after printing why) when the arguments don't make sense.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the argument after the flag and moves i onto it, so the loop's own ++i goes on
        // past both. Whatever follows is taken as the value, even if it begins with dashes. Null
        // means the flag came last and the message is already printed.
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "streetrace: %s needs a value\n", flag);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) return false;
            // from_chars accepts a minus sign, so negatives are refused here; a typed -1 would
            // otherwise mean no limit. 0 is allowed and makes RunHeadless return without a step.
            if (!Number(v, o.frames) || o.frames < 0) {
                std::fprintf(stderr, "streetrace: --frames wants a whole number, not '%s'\n", v);
                return false;
            }
        } else if (a == "--size") {
            const char* v = value("--size");
            if (!v) return false;
            const std::string_view s = v;
            const size_t x = s.find('x');
            // The order of the tests matters: x is used for splitting only once it is known to be
            // found. "1280x720" splits at index 4 into 1280 and 720. "1280x" fails on the empty
            // height, and "1280x720x2" fails because the first x leaves "720x2".
            if (x == std::string_view::npos || !Number(s.substr(0, x), o.width) || !Number(s.substr(x + 1), o.height) ||
                o.width < 1 || o.height < 1 || o.width > 16384 || o.height > 16384) {
                std::fprintf(stderr, "streetrace: --size wants WIDTHxHEIGHT, e.g. 1280x720, not '%s'\n", v);
                return false;
            }
        } else if (a == "--screenshot-at") {
            const char* v = value("--screenshot-at");
            if (!v) return false;
            const std::string_view s = v;
            // The first colon splits, so the file name may hold colons of its own:
            // "30:out/a:b.png" is frame 30 and file "out/a:b.png". "30:" is refused for its empty
            // name.
            const size_t colon = s.find(':');
            Screenshot shot;
            if (colon == std::string_view::npos || !Number(s.substr(0, colon), shot.frame) || shot.frame < 1 ||
                colon + 1 == s.size()) {
                std::fprintf(stderr, "streetrace: --screenshot-at wants FRAME:FILE with a frame from 1, not '%s'\n", v);
                return false;
            }
            shot.file = std::string(s.substr(colon + 1));
            o.screenshots.push_back(shot);
        } else if (a == "--server") {
            const char* v = value("--server");
            if (!v) return false;
            const std::string_view s = v;
            // The last colon splits here, so a host may hold colons: "a:b:7000" gives host "a:b"
            // and port 7000. A colon at index 0 means an empty host and is refused.
            const size_t colon = s.rfind(':');
            int port = 0;
            if (colon == std::string_view::npos || colon == 0 || !Number(s.substr(colon + 1), port) || port < 1 ||
                port > 65535) {
                std::fprintf(stderr, "streetrace: --server wants HOST:PORT with a port 1..65535, not '%s'\n", v);
                return false;
            }
            o.server = DevAroridi::GameServerConfig{std::string(s.substr(0, colon)), port};
        } else if (a == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return false;
            o.dataDir = v;
        } else if (a == "--resources") {
            const char* v = value("--resources");
            if (!v) return false;
            o.resources = v;
        } else if (a == "--help" || a == "-h") {
            Usage();
            // Leaves at once with status 0, so arguments after --help are not looked at and no
            // window has been opened yet.
            std::exit(0);
        } else {
            std::fprintf(stderr, "streetrace: unknown argument '%s'\n", argv[i]);
            return false;
        }
    }
    // Checked after the loop so that the order of the two flags doesn't matter. A run that falls
    // back to headless for want of a window passes this test, and main reports its missing
    // screenshots at the end.
    if (o.headless && !o.screenshots.empty()) {
        std::fprintf(stderr, "streetrace: --screenshot-at needs a window; it can't be used with --headless\n");
        return false;
    }
    return true;
}

// Frames on the virtual clock, each one frame of the target rate long, as fast as they compute.
long RunHeadless(const Options& options) {
    using namespace engine;
    Engine::SetClock(std::make_unique<VirtualClock>());
    Engine::Reset();
    SceneManager::LoadSceneNow(0);
    long frame = 0;
    // Stops at a quit request or at the frame limit, whichever comes first; a negative limit
    // leaves only the quit. Both are tested before the step, so the count returned is of finished
    // frames.
    while (!Engine::quitRequested() && (options.frames < 0 || frame < options.frames)) {
        // Asked anew for each frame, so a change of the target rate takes hold at the next step. A
        // rate of 0 or less counts as 60, which also keeps the division below from dividing by
        // zero. At 30 a step is 1/30 s.
        int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
        Engine::Step(1.0 / fps);
        ++frame;
    }
    return frame;
}

// The window's frames on the system clock, paced to the display.
long RunWindowed(Options& options, engine::Window& window, Renderer& renderer) {
    using namespace engine;
    std::string audioError;
    if (auto device = OpenALAudioBackend::Open("", audioError)) {
        // The name is read before the device is moved into Audio on the next line.
        Log::Info("Sound on " + device->deviceName());
        Audio::SetBackend(std::move(device));
    } else {
        std::fprintf(stderr, "streetrace: %s; the game plays without sound\n", audioError.c_str());
    }
    Engine::SetClock(std::make_unique<SystemClock>());
    Engine::Reset();
    SceneManager::LoadSceneNow(0);

    SdlInput input;
    WindowLoop loop(window, input);
    // Both callbacks hold references to renderer, window and options, which belong to main and
    // outlive the loop.
    loop.SetDraw([&](int width, int height) { renderer.RenderFrame(width, height); });
    // Runs once the frame is drawn, so its pixels are there to capture. Results are stored in the
    // caller's options, which is how main learns what was written.
    loop.SetAfterDraw([&](long frame) {
        // Goes through the whole list without stopping at a match, so several requests may name
        // the same frame and each gets its file.
        for (Screenshot& shot : options.screenshots) {
            if (shot.frame != frame) continue;
            shot.written = WritePng(shot.file, CaptureFramebuffer(window.drawableWidth(), window.drawableHeight()));
            if (shot.written) Log::Info("Screenshot of frame " + std::to_string(frame) + " in " + shot.file.string());
        }
    });
    const long frames = loop.Run(options.frames);
    Engine::Reset(); // every source stops before the device goes
    Audio::SetBackend(nullptr);
    return frames;
}

} // namespace

// Brings everything up, runs the frames and takes it down in roughly the reverse order. The exit
// status is 2 for bad arguments or a missing resource folder, 1 when a requested screenshot was
// not written, and otherwise 0.
int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        Usage();
        return 2;
    }
    if (options.dataDir.empty()) options.dataDir = engine::DataDirectory::Default();
    if (options.resources.empty()) options.resources = std::filesystem::current_path() / "resources";
    // Checked before the window is opened, so a wrong folder ends the run with a message and no
    // flash of a window.
    if (!std::filesystem::is_directory(options.resources)) {
        std::fprintf(stderr, "streetrace: no resource folder at %s\n", options.resources.c_str());
        return 2;
    }

    using namespace engine;
    // Stays null in a headless run, and this pointer, not options.headless, decides the path from
    // here on. It is declared before renderer so that, if an exception unwinds main, the renderer
    // is destroyed first, while its context still exists.
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    if (!options.headless) {
        try {
            window = std::make_unique<Window>(
                WindowOptions{"StreetRace", options.width, options.height, options.fullscreen});
            renderer = std::make_unique<Renderer>();
        } catch (const WindowUnavailable& e) {
            std::fprintf(stderr, "streetrace: can't open a window (%s); running headless\n", e.what());
        } catch (const std::runtime_error& e) {
            // The window may have opened although the renderer could not be made. Dropping it
            // leaves window null, which is what selects RunHeadless below.
            window.reset();
            std::fprintf(stderr, "streetrace: can't draw in the window (%s); running headless\n", e.what());
        }
    }

    Log::Info(std::string("streetrace starting (") + (window ? "windowed" : "headless") + "), data in " +
              options.dataDir.string() + ", resources in " + options.resources.string());
    if (window) Log::Info(window->glDescription());
    // Opened before the first scene loads and closed only after the last Engine::Reset, so
    // settings are available for as long as scene objects live.
    StoredSettings::Open(options.dataDir / "settings.json");
    // The desktop's outside services: the games service's records beside the settings, the
    // share sheet through the clipboard where there is a desktop.
    SocialPlatform::Install(
        std::make_shared<LocalSocialPlatform>(options.dataDir / LocalSocialPlatform::DefaultFileName));
    ShareSheet::Install(std::make_shared<ClipboardShareSheet>());
    Resources::SetRoot(options.resources);
    SetupEngine();
    DevAroridi::RegisterGameTypes();
    // Comes before either run function loads scene 0, so the server from the command line is in
    // place when the game starts. It replaces the whole config entry for this run.
    if (options.server)
        DevAroridi::ConfigFileManager::Instance().SetConfig("Configs/GameServerConfig", *options.server);

    const long frames = window ? RunWindowed(options, *window, *renderer) : RunHeadless(options);
    Log::Info("streetrace stopped after " + std::to_string(frames) + " frames");
    // RunWindowed has already reset once for the sound's sake; this call covers the headless path
    // too. It comes before the services and settings are taken away, so no scene object is left to
    // use them.
    Engine::Reset();
    SocialPlatform::Install(nullptr);
    ShareSheet::Install(nullptr);
    StoredSettings::Close();
    renderer.reset(); // its textures go while the context is still there
    window.reset();

    // A file can be missing because its frame was never reached, because writing failed, or
    // because the run fell back to headless. For example, --frames 10 with --screenshot-at
    // 30:a.png ends here with status 1.
    int status = 0;
    for (const Screenshot& shot : options.screenshots) {
        if (shot.written) continue;
        std::fprintf(stderr, "streetrace: no screenshot of frame %ld was written to %s\n", shot.frame,
                     shot.file.c_str());
        status = 1;
    }
    return status;
}
