// The game client. For now it runs headless: frames are stepped on a virtual clock as fast
// as they compute, which is what tests and the scripted demo need.
#include "engine/clipboard/ClipboardShareSheet.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalSocialPlatform.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/StoredSettings.h"
#include "engine/setup/EngineSetup.h"
#include "game/boot/GameTypes.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct Options {
    bool headless = false;
    long frames = -1; // -1: until the game quits
    std::filesystem::path dataDir;
    std::filesystem::path resources;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: streetrace --headless [--frames N] [--data-dir DIR] [--resources DIR]\n"
                 "  --headless       run without a window or audio device\n"
                 "  --frames N       stop after N frames\n"
                 "  --data-dir DIR   where stored settings live (default: %s)\n"
                 "  --resources DIR  the resource folder (default: ./resources)\n",
                 engine::DataDirectory::Default().c_str());
}

// Returns false (after printing why) when the arguments don't make sense.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "streetrace: %s needs a value\n", flag);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) return false;
            std::string_view s = v;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), o.frames);
            if (ec != std::errc() || end != s.data() + s.size() || o.frames < 0) {
                std::fprintf(stderr, "streetrace: --frames wants a whole number, not '%s'\n", v);
                return false;
            }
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
            std::exit(0);
        } else {
            std::fprintf(stderr, "streetrace: unknown argument '%s'\n", argv[i]);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        Usage();
        return 2;
    }
    if (!options.headless) {
        std::fprintf(stderr, "streetrace: the window comes in a later version; run with --headless for now\n");
        return 2;
    }
    if (options.dataDir.empty()) options.dataDir = engine::DataDirectory::Default();
    if (options.resources.empty()) options.resources = std::filesystem::current_path() / "resources";
    if (!std::filesystem::is_directory(options.resources)) {
        std::fprintf(stderr, "streetrace: no resource folder at %s\n", options.resources.c_str());
        return 2;
    }

    using namespace engine;
    Log::Info("streetrace starting (headless), data in " + options.dataDir.string() + ", resources in " +
              options.resources.string());
    StoredSettings::Open(options.dataDir / "settings.json");
    // The desktop's outside services: the games service's records beside the settings, the
    // share sheet through the clipboard where there is a desktop.
    SocialPlatform::Install(std::make_shared<LocalSocialPlatform>(options.dataDir / LocalSocialPlatform::DefaultFileName));
    ShareSheet::Install(std::make_shared<ClipboardShareSheet>());
    Resources::SetRoot(options.resources);
    SetupEngine();
    DevAroridi::RegisterGameTypes();

    auto clock = std::make_unique<VirtualClock>();
    Engine::SetClock(std::move(clock));
    Engine::Reset();
    SceneManager::LoadSceneNow(0);

    long frame = 0;
    while (!Engine::quitRequested() && (options.frames < 0 || frame < options.frames)) {
        // Headless frames last one frame of the target rate in virtual time.
        int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
        Engine::Step(1.0 / fps);
        ++frame;
    }
    Log::Info("streetrace stopped after " + std::to_string(frame) + " frames");
    Engine::Reset();
    SocialPlatform::Install(nullptr);
    ShareSheet::Install(nullptr);
    StoredSettings::Close();
    return 0;
}
