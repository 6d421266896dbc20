// Frame time of the GL renderer at 1280x720 on whatever OpenGL the machine has offscreen
// (Mesa's llvmpipe without a GPU), in a race as the player sees it: the track with the densest
// traffic, the player, the rival and the full traffic load (bench/FullTrafficRace), under the
// game's chase camera, with the level's far clip, its sky following the camera and its LODs, as
// the level manager sets them. Each frame steps the race and then draws it. Prints the median
// and 99th percentile of the drawing's time and of the whole frame's, the draw calls per frame,
// and an empty frame (clear and sky only) measured in the same run as the reference.
// `bench_render --png FILE` also writes the race's last frame, to see what was measured.
#include "bench/FullTrafficRace.h"
#include "game/data/CameraType.h"
#include "game/frame/Utility.h"
#include "game/race/CameraManager.h"
#include "game/track/LevelInfo.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Cubemap.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GL.h"
#include "engine/render/gl/GLOffscreenContext.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/Screen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kWarmUp = 10, kFrames = 300;
constexpr float kFixedStep = 0.02f, kFrameTime = 1.0f / 60;

struct Figures {
    double median = 0, p99 = 0;
};

Figures Of(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    Figures f;
    f.median = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.99))];
    return f;
}

struct Run {
    Figures draw, frame;
    int drawCalls = 0;
};

// Each frame runs `step` (the race's own work), then draws and waits for the drawing to finish,
// so the software rasteriser's work counts.
Run Measure(gl::GLRenderer& renderer, gl::GLOffscreenContext& context, const std::function<void()>& step) {
    std::vector<double> draw, frame;
    for (int i = 0; i < kWarmUp + kFrames; ++i) {
        context.Bind();
        const auto start = std::chrono::steady_clock::now();
        step();
        const auto drawing = std::chrono::steady_clock::now();
        renderer.RenderFrame(kWidth, kHeight);
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        if (i < kWarmUp) continue;
        draw.push_back(std::chrono::duration<double, std::milli>(end - drawing).count());
        frame.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return {Of(draw), Of(frame), renderer.DrawCallsLastFrame()};
}

void Print(const char* what, const char* part, const Figures& f, int drawCalls) {
    std::printf("%-44s %-6s median %7.2f ms   p99 %7.2f ms   %5d draw calls/frame\n", what, part, f.median, f.p99,
                drawCalls);
}

// The reference: a camera that sees only the sky.
void SkyOnly() {
    Engine::Reset();
    RenderSettings::set_customReflection(Cubemap::FromJson({{"size", 32},
                                                            {"top", {0.35, 0.55, 0.85, 1}},
                                                            {"horizon", {0.85, 0.88, 0.9, 1}},
                                                            {"bottom", {0.3, 0.3, 0.3, 1}}}));
    GameObject::Create("Camera")->AddComponent<Camera>();
}

// The race camera as the level manager leaves it: the chase camera behind the player's car, the
// level's far clip, its objects' LODs; returns the camera's object, whose sky follows it.
GameObject* RaceCamera() {
    GameObject* go = GameObject::Create("RaceCamera");
    auto* cameras = go->AddComponent<DevAroridi::CameraManager>();
    cameras->SetCarCamera(DevAroridi::CameraType::FixedFollowCamera);
    if (DevAroridi::LevelInfo* level = DevAroridi::LevelInfo::Instance) {
        cameras->GetCamera()->set_farClipPlane(level->ViewDistance);
        for (const auto& entry : level->ObjectsNeedLod)
            if (entry.go && entry.go->activeSelf()) DevAroridi::Utility::AddLodToGameObject(entry.go.Get(), entry.SizeToHide);
    }
    return go;
}

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<gl::GLOffscreenContext> context;
    std::unique_ptr<gl::GLRenderer> renderer;
    try {
        context = std::make_unique<gl::GLOffscreenContext>(kWidth, kHeight);
        renderer = std::make_unique<gl::GLRenderer>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_render: no OpenGL to measure: %s\n", e.what());
        return 1;
    }
    Resources::SetRoot(std::string(STREETRACE_SOURCE_DIR) + "/resources");
    SetupEngine();
    Screen::SetSize(kWidth, kHeight);
    Engine::SetClock(std::make_unique<VirtualClock>());
    std::printf("%s, %dx%d\n", renderer->description().c_str(), kWidth, kHeight);

    SkyOnly();
    const Run empty = Measure(*renderer, *context, [] {});

    const bench::FullTrafficRace race = bench::SetUpFullTrafficRace(kFixedStep, bench::RaceTrack::DensestTraffic);
    GameObject* camera = RaceCamera();
    GameObject* sky = DevAroridi::LevelInfo::Instance ? DevAroridi::LevelInfo::Instance->SkyObject.Get() : nullptr;
    const Run raced = Measure(*renderer, *context, [&] {
        Engine::Step(kFrameTime);
        if (sky) sky->transform().set_position(camera->transform().position()); // centred on the eye
    });

    Print("empty frame (clear and sky)", "draw", empty.draw, empty.drawCalls);
    const std::string what = race.track + ", " + std::to_string(race.cars) + " cars (full traffic)";
    Print(what.c_str(), "draw", raced.draw, raced.drawCalls);
    Print(what.c_str(), "frame", raced.frame, raced.drawCalls);
    std::printf("race / empty frame: %.1fx median drawing time\n", raced.draw.median / std::max(empty.draw.median, 1e-6));
    if (argc == 3 && std::string(argv[1]) == "--png") {
        std::vector<uint8_t> rgba;
        if (renderer->ReadPixels(kWidth, kHeight, rgba)) {
            for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
            gl::WritePng(argv[2], kWidth, kHeight, rgba);
        }
    }
    bench::TearDownFullTrafficRace();
    return 0;
}
