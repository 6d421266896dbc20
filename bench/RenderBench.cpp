// Frame time of the GL renderer at 1280x720 on whatever OpenGL the machine has offscreen
// (Mesa's llvmpipe without a GPU): a street of parked cars, the player's car in front,
// ground, sun and sky, seen from a chase camera. Prints the median and 99th percentile of
// the frame time, the draw calls per frame, and an empty frame (clear and sky only)
// measured in the same run as the reference. `bench_render --png FILE` also writes the
// street's last frame, to see what was measured.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Cubemap.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/GL.h"
#include "engine/render/gl/GLOffscreenContext.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/Screen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kWarmUp = 10, kFrames = 150;

struct Figures {
    double median = 0, p99 = 0;
    int drawCalls = 0;
};

// Each frame waits for the drawing to finish, so the software rasteriser's work counts.
Figures Measure(gl::GLRenderer& renderer, gl::GLOffscreenContext& context) {
    std::vector<double> ms;
    for (int i = 0; i < kWarmUp + kFrames; ++i) {
        context.Bind();
        auto start = std::chrono::steady_clock::now();
        renderer.RenderFrame(kWidth, kHeight);
        glFinish();
        auto end = std::chrono::steady_clock::now();
        if (i >= kWarmUp) ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    Figures f;
    f.median = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.99))];
    f.drawCalls = renderer.DrawCallsLastFrame();
    return f;
}

void Print(const char* what, const Figures& f) {
    std::printf("%-34s median %7.2f ms   p99 %7.2f ms   %5d draw calls/frame\n", what, f.median, f.p99, f.drawCalls);
}

void Sky() {
    RenderSettings::set_customReflection(Cubemap::FromJson({{"size", 32},
                                                            {"top", {0.35, 0.55, 0.85, 1}},
                                                            {"horizon", {0.85, 0.88, 0.9, 1}},
                                                            {"bottom", {0.3, 0.3, 0.3, 1}}}));
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().set_eulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->set_type(LightType::Directional);
    auto* camera = GameObject::Create("ChaseCamera")->AddComponent<Camera>();
    camera->transform().set_position({0, 3, -8});
    camera->transform().set_eulerAngles({12, 0, 0});
    camera->set_farClipPlane(400);
}

// Two rows of parked cars along a road, every body and traffic model in turn; the ones
// behind the camera are culled.
int Street() {
    auto ground = std::make_shared<Material>(Shader::Find("Standard"));
    ground->set_color({0.35f, 0.36f, 0.38f, 1});
    GameObject* road = GameObject::Create("Road");
    road->AddComponent<MeshFilter>()->set_sharedMesh(MeshPrimitives::Plane({40, 600}));
    road->AddComponent<MeshRenderer>()->set_sharedMaterial(ground);

    std::vector<std::string> models;
    for (int i = 1; i <= 8; ++i) models.push_back("CarPrefab/Bodys/Car0" + std::to_string(i));
    for (const char* n : {"hatch", "sedan", "suv", "taxi", "truck", "van"})
        models.push_back(std::string("CarPrefab/NPCCar/npc_") + n);
    int cars = 0;
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 40; ++k) {
            GameObject* source = Resources::LoadTemplate(models[static_cast<size_t>(k + row) % models.size()]);
            if (!source) continue;
            GameObject* car = Instantiate(source);
            car->transform().set_position({row == 0 ? -4.0f : 4.0f, 0, -40.0f + 7.0f * static_cast<float>(k)});
            ++cars;
        }
    if (GameObject* player = Resources::LoadTemplate("CarPrefab/Bodys/Car01")) {
        Instantiate(player)->transform().set_position({0, 0, 0});
        ++cars;
    }
    return cars;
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
    Engine::Reset();

    std::printf("%s, %dx%d\n", renderer->description().c_str(), kWidth, kHeight);
    Sky();
    const Figures empty = Measure(*renderer, *context);
    const int cars = Street();
    const Figures street = Measure(*renderer, *context);
    Print("empty frame (clear and sky)", empty);
    Print((std::to_string(cars) + " cars on a street").c_str(), street);
    std::printf("street / empty frame: %.1fx median\n", street.median / std::max(empty.median, 1e-6));
    if (argc == 3 && std::string(argv[1]) == "--png") {
        std::vector<uint8_t> rgba;
        if (renderer->ReadPixels(kWidth, kHeight, rgba)) {
            for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
            gl::WritePng(argv[2], kWidth, kHeight, rgba);
        }
    }
    Engine::Reset();
    return 0;
}
