// Draws scenes of the resource folder offscreen and writes them as PNG files: the picture a
// player would see from the scene's cameras, or, when it has none, from a camera placed to
// frame everything the scene draws.
#include "apps/streetrace-snapshot/TrackViews.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GLOffscreenContext.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/settings/StoredSettings.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UIDrawList.h"
#include "game/boot/GameTypes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string scene; // build index, scene name or build-list path
    fs::path out;      // with --scene
    fs::path allDir;   // with --all: one picture per scene of the build list
    std::string view;  // with --scene on a track: "overview" or a level's name
    std::vector<std::string> prefabs;
    fs::path resources = fs::current_path() / "resources";
    int width = 1280, height = 720;
    int frames = 3;
    bool ui = false;
};

// The garage is scene 1 of the build list; an empty one gets this car in --all pictures.
constexpr int kGarageScene = 1;
constexpr const char* kGarageCar = "CarPrefab/Bodys/car01";

void Usage() {
    std::fprintf(stderr,
                 "usage: streetrace-snapshot --scene <index|name> --out FILE.png [options]\n"
                 "       streetrace-snapshot --all DIR [options]\n"
                 "  --scene S        a scene of the build list, by index or name (\"Garage\", \"Scenes/Garage\")\n"
                 "  --out FILE       the PNG to write\n"
                 "  --view V         for a track: \"overview\" (the default) or a level's start, by its LevelName\n"
                 "  --all DIR        every scene of the build list, as DIR/<scene>.png; a track as\n"
                 "                   DIR/<scene>-overview.png and DIR/<scene>-start-<level>.png\n"
                 "  --prefab PATH    also place this template in the scene (repeatable; side by side);\n"
                 "                   with --all in the garage only, which gets \"%s\" when it is empty\n"
                 "  --size WxH       picture size (default 1280x720)\n"
                 "  --frames N       frames to run before the picture (default 3)\n"
                 "  --ui             draw the UI over the scene\n"
                 "  --resources DIR  the resource folder (default: ./resources)\n",
                 kGarageCar);
}

bool ParseInt(std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "streetrace-snapshot: %s needs a value\n", argv[i]);
                return nullptr;
            }
            return argv[++i];
        };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            Usage();
            std::exit(0);
        } else if (a == "--ui") {
            o.ui = true;
        } else if (a == "--scene" || a == "--out" || a == "--all" || a == "--prefab" || a == "--size" ||
                   a == "--frames" || a == "--resources" || a == "--view") {
            if (!(v = value())) return false;
            if (a == "--scene") o.scene = v;
            else if (a == "--out") o.out = v;
            else if (a == "--all") o.allDir = v;
            else if (a == "--prefab") o.prefabs.push_back(v);
            else if (a == "--resources") o.resources = v;
            else if (a == "--view") o.view = v;
            else if (a == "--frames") {
                if (!ParseInt(v, o.frames) || o.frames < 0) {
                    std::fprintf(stderr, "streetrace-snapshot: --frames wants a whole number, not '%s'\n", v);
                    return false;
                }
            } else {
                std::string_view s = v;
                size_t x = s.find('x');
                if (x == std::string_view::npos || !ParseInt(s.substr(0, x), o.width) ||
                    !ParseInt(s.substr(x + 1), o.height) || o.width <= 0 || o.height <= 0 || o.width > 8192 ||
                    o.height > 8192) {
                    std::fprintf(stderr, "streetrace-snapshot: --size wants WIDTHxHEIGHT, not '%s'\n", v);
                    return false;
                }
            }
        } else {
            std::fprintf(stderr, "streetrace-snapshot: unknown argument '%s'\n", argv[i]);
            return false;
        }
    }
    if (o.allDir.empty() == (o.scene.empty() || o.out.empty())) {
        std::fprintf(stderr, "streetrace-snapshot: give either --scene and --out, or --all\n");
        return false;
    }
    if (!o.view.empty() && o.scene.empty()) {
        std::fprintf(stderr, "streetrace-snapshot: --view goes with --scene\n");
        return false;
    }
    return true;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The world box of everything that draws; false when nothing does.
bool SceneBounds(engine::Bounds& out) {
    bool any = false;
    for (engine::Renderer* r : engine::GameObject::FindObjectsOfType<engine::Renderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        const engine::Bounds b = r->bounds();
        if (!any) out = b;
        else out.Encapsulate(b);
        any = true;
    }
    return any;
}

// A camera ahead of the box, to the right and above, that fits the whole box in view.
void FrameBounds(const engine::Bounds& box, float aspect) {
    using namespace engine;
    auto* camera = GameObject::Create("SnapshotCamera")->AddComponent<Camera>();
    camera->set_fieldOfView(40);
    const float radius = std::max(box.extents.magnitude(), 0.5f);
    const float halfFov = 0.5f * camera->fieldOfView() * Mathf::Deg2Rad;
    const float narrowest = aspect < 1 ? std::atan(std::tan(halfFov) * aspect) : halfFov;
    const float distance = radius / std::sin(narrowest) * 1.05f;
    const Vector3 from = box.center + Vector3(1.0f, 0.6f, 1.3f).normalized() * distance;
    camera->transform().set_position(from);
    camera->transform().set_rotation(Quaternion::LookRotation(box.center - from));
    camera->set_nearClipPlane(std::max(0.05f, (distance - radius) * 0.5f));
    camera->set_farClipPlane(distance + radius * 3);
}

// Loads one scene with the templates placed in it side by side and runs a few frames.
bool LoadScene(const Options& o, int buildIndex, const std::vector<std::string>& prefabs) {
    using namespace engine;
    Engine::Reset();
    if (!SceneManager::LoadSceneNow(buildIndex)) return false; // logged
    float x = 0;
    for (const std::string& path : prefabs) {
        GameObject* source = Resources::LoadTemplate(path);
        if (!source) return false; // logged
        GameObject* copy = Instantiate(source);
        copy->transform().set_position({x, 0, 0});
        x += 3;
    }
    for (int i = 0; i < o.frames; ++i) Engine::Step(1.0 / 60);
    return true;
}

void AddSunIfUnlit(const fs::path& out) {
    using namespace engine;
    if (!Light::allLights().empty()) return;
    // Shapes read better with a light; the scene's own lighting is used whenever it has one.
    GameObject* sun = GameObject::Create("SnapshotSun");
    sun->transform().set_eulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->set_type(LightType::Directional);
    std::printf("%s: the scene has no light; a sun was added for the picture\n", out.string().c_str());
}

// Draws what the cameras show and writes it.
bool WritePicture(const Options& o, const fs::path& out, engine::gl::GLOffscreenContext& context,
                  engine::gl::GLRenderer& renderer) {
    using namespace engine;
    if (!o.ui) UIDrawList::SetCurrent({});
    context.Bind();
    renderer.RenderFrame(o.width, o.height);
    std::vector<uint8_t> rgba;
    if (!renderer.ReadPixels(o.width, o.height, rgba)) return false;
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255; // a screen has no see-through parts
    if (!gl::WritePng(out.string(), o.width, o.height, rgba)) return false;
    std::printf("wrote %s (%dx%d, %d draw calls)\n", out.string().c_str(), o.width, o.height,
                renderer.DrawCallsLastFrame());
    return true;
}

// Whether the garage scene draws nothing of its own.
bool GarageIsEmpty(const Options& o) {
    engine::Bounds box;
    return LoadScene(o, kGarageScene, {}) && !SceneBounds(box);
}

// A scene that is not a track: what its cameras show, or the framed whole when it has none.
bool SnapshotScene(const Options& o, const fs::path& out, engine::gl::GLOffscreenContext& context,
                   engine::gl::GLRenderer& renderer) {
    using namespace engine;
    if (Camera::allCameras().empty()) {
        Bounds box;
        if (SceneBounds(box)) FrameBounds(box, static_cast<float>(o.width) / static_cast<float>(o.height));
        else std::printf("%s: nothing in the scene draws; the picture is empty\n", out.string().c_str());
    }
    AddSunIfUnlit(out);
    return WritePicture(o, out, context, renderer);
}

// One picture of a track: the overview, or the start of one level row.
struct TrackPicture {
    fs::path file;
    const LevelStart* start = nullptr; // nullptr: the overview
};

// A track scene, loaded once: the whole circuit from above without fog, then each level's start
// line as the player sees it, with the scene's fog and sky.
bool SnapshotTrack(const Options& o, const TrackLayout& track, const std::vector<TrackPicture>& pictures,
                   engine::gl::GLOffscreenContext& context, engine::gl::GLRenderer& renderer) {
    using namespace engine;
    auto* camera = GameObject::Create("SnapshotCamera")->AddComponent<Camera>();
    // The sky is a dome around the circuit: from above it would hide the circuit; the skybox still shows behind.
    GameObject* sky = GameObject::Find("Sky");
    const bool fog = RenderSettings::fog();
    const Color ambient = RenderSettings::ambientLight();
    // From above, a night track's layout would be lost in the dark: the overview gets daylight
    // ambient and a full-strength sun.
    const Color overviewAmbient(std::max(ambient.r, 0.5f), std::max(ambient.g, 0.5f), std::max(ambient.b, 0.5f),
                                ambient.a);
    std::vector<std::pair<Light*, float>> lights;
    for (Light* l : Light::allLights()) lights.emplace_back(l, l->intensity());
    int failures = 0;
    for (const TrackPicture& p : pictures) {
        if (!p.start) {
            PlaceOverview(*camera, track.RouteBounds(60), static_cast<float>(o.width) / static_cast<float>(o.height));
            RenderSettings::set_fog(false);
            RenderSettings::set_ambientLight(overviewAmbient);
            for (auto [light, intensity] : lights)
                if (light->type() == LightType::Directional) light->set_intensity(std::max(intensity, 1.0f));
            if (sky) sky->SetActive(false);
        } else {
            const LevelStart& s = *p.start;
            if (s.startCheckPoint < 0 || s.startCheckPoint >= static_cast<int>(track.checkpoints.size())) {
                std::fprintf(stderr, "streetrace-snapshot: %s starts at checkpoint %d; the scene has %zu\n",
                             s.levelName.c_str(), s.startCheckPoint, track.checkpoints.size());
                ++failures;
                continue;
            }
            const Vector3 line = track.checkpoints[static_cast<size_t>(s.startCheckPoint)];
            PlaceDriver(*camera, line, track.DirectionAt(line, s.reverse));
            RenderSettings::set_fog(fog);
            RenderSettings::set_ambientLight(ambient);
            for (auto [light, intensity] : lights) light->set_intensity(intensity);
            if (sky) sky->SetActive(true);
        }
        AddSunIfUnlit(p.file);
        if (!WritePicture(o, p.file, context, renderer)) ++failures;
    }
    return failures == 0;
}

// Writes the pictures of one scene: `base` + ".png" for a scene, or for a track
// `base` + "-overview.png" and `base` + "-start-<level>.png"; with `view` only that one, as `single`.
bool SnapshotBuildIndex(const Options& o, int buildIndex, const std::vector<std::string>& prefabs,
                        const std::vector<LevelStart>& levels, const fs::path& base, std::string view,
                        const fs::path& single, engine::gl::GLOffscreenContext& context,
                        engine::gl::GLRenderer& renderer) {
    if (!LoadScene(o, buildIndex, prefabs)) return false;
    std::optional<TrackLayout> track = TrackLayout::OfLoadedScene();
    if (!track) {
        if (!view.empty() && view != "overview") {
            std::fprintf(stderr, "streetrace-snapshot: --view needs a track; this scene is not one\n");
            return false;
        }
        return SnapshotScene(o, single.empty() ? fs::path(base.string() + ".png") : single, context, renderer);
    }
    std::vector<TrackPicture> pictures;
    if (view.empty() && !single.empty()) view = "overview"; // one file: the overview unless told
    if (view.empty() || view == "overview")
        pictures.push_back({single.empty() ? fs::path(base.string() + "-overview.png") : single, nullptr});
    for (const LevelStart& s : levels) {
        if (s.sceneIndex != buildIndex) continue;
        if (!view.empty() && view != s.levelName) continue;
        pictures.push_back(
            {single.empty() ? fs::path(base.string() + "-start-" + Lower(s.levelName) + ".png") : single, &s});
    }
    if (pictures.empty()) {
        std::fprintf(stderr, "streetrace-snapshot: no level named '%s' races on this scene\n", view.c_str());
        return false;
    }
    return SnapshotTrack(o, *track, pictures, context, renderer);
}

std::string FileNameOf(const std::string& scenePath) { return Lower(scenePath.substr(scenePath.rfind('/') + 1)); }

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        Usage();
        return 2;
    }
    if (!fs::is_directory(o.resources)) {
        std::fprintf(stderr, "streetrace-snapshot: no resource folder at %s\n", o.resources.c_str());
        return 2;
    }
    using namespace engine;
    std::unique_ptr<gl::GLOffscreenContext> context;
    std::unique_ptr<gl::GLRenderer> renderer;
    try {
        context = std::make_unique<gl::GLOffscreenContext>(o.width, o.height);
        renderer = std::make_unique<gl::GLRenderer>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "streetrace-snapshot: can't draw here: %s\n", e.what());
        return 1;
    }

    // Settings go to a folder of this run, so the player's are never touched.
    std::error_code ec;
    const fs::path data = fs::temp_directory_path() / ("streetrace-snapshot-" + std::to_string(::getpid()));
    fs::create_directories(data, ec);
    StoredSettings::Open(data / "settings.json");
    Resources::SetRoot(o.resources);
    SetupEngine();
    DevAroridi::RegisterGameTypes();
    Engine::SetClock(std::make_unique<VirtualClock>());
    Screen::SetSize(o.width, o.height);
    Camera::SetScreenSizeSource([&o] { return Vector2(static_cast<float>(o.width), static_cast<float>(o.height)); });

    std::string error;
    const std::vector<LevelStart> levels = ReadLevelStarts(error);
    if (!error.empty())
        std::fprintf(stderr, "streetrace-snapshot: %s; tracks get their overview only\n", error.c_str());

    int failures = 0;
    if (!o.allDir.empty()) {
        fs::create_directories(o.allDir, ec);
        const std::vector<std::string>& list = SceneManager::BuildList();
        if (list.empty()) std::fprintf(stderr, "streetrace-snapshot: the build list has no scenes\n");
        for (size_t i = 0; i < list.size(); ++i) {
            const int index = static_cast<int>(i);
            std::vector<std::string> prefabs;
            if (index == kGarageScene)
                prefabs = o.prefabs.empty() && GarageIsEmpty(o) ? std::vector<std::string>{kGarageCar} : o.prefabs;
            if (!SnapshotBuildIndex(o, index, prefabs, levels, o.allDir / FileNameOf(list[i]), {}, {}, *context,
                                    *renderer))
                ++failures;
        }
        failures += list.empty() ? 1 : 0;
    } else {
        int index = -1;
        if (!ParseInt(o.scene, index)) index = SceneManager::BuildIndexOf(o.scene);
        if (index < 0 || index >= SceneManager::sceneCountInBuildSettings()) {
            std::fprintf(stderr, "streetrace-snapshot: '%s' is not a scene of the build list\n", o.scene.c_str());
            failures = 1;
        } else if (!SnapshotBuildIndex(o, index, o.prefabs, levels, {}, o.view, o.out, *context, *renderer)) {
            failures = 1;
        }
    }
    Engine::Reset();
    StoredSettings::Close();
    fs::remove_all(data, ec);
    renderer.reset();
    return failures == 0 ? 0 : 1;
}
