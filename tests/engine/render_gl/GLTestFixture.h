/*
 * Gives renderer tests a real OpenGL context, a fresh renderer and helpers that build small scenes
 * and check single pixels. The context is made once per suite and the renderer once per test, so
 * the renderer is always created after the context and destroyed before it. A test sets up
 * objects, calls Draw, which renders and fills the pixel buffer, then samples that buffer until
 * the next Draw. Camera, screen and frame share one size, so projected world points are pixel
 * coordinates.
 */
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color32.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/GLOffscreenContext.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UIDrawList.h"
#include "tests/support/EngineFixture.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Draws into an offscreen frame buffer of 64 × 48 pixels (EGL on Mesa: llvmpipe without a
// GPU) and reads the pixels back. The odd aspect catches projections that ignore it. A
// machine where no context can be made fails every test here, saying why.
class GLTest : public EngineTest {
protected:
    static constexpr int kWidth = 64, kHeight = 48;

    static void SetUpTestSuite() {
        // The failure is kept as text rather than thrown on, so that SetUp can report it in each
        // test.
        try {
            context_ = std::make_unique<engine::gl::GLOffscreenContext>(kWidth, kHeight);
        } catch (const std::exception& e) {
            contextError_ = e.what();
        }
    }
    static void TearDownTestSuite() { context_.reset(); }

    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with a null renderer.
        ASSERT_TRUE(context_) << "no OpenGL context for the renderer tests: " << contextError_;
        context_->Bind();
        // Render settings and the current UI list are global; without these resets an earlier
        // test's fog or widgets would show up in this one.
        engine::RenderSettings::Reset();
        engine::UIDrawList::SetCurrent({});
        engine::Camera::SetScreenSizeSource([] { return engine::Vector2(kWidth, kHeight); });
        engine::Screen::SetSize(kWidth, kHeight);
        // Has to follow Bind, as the renderer needs a current context when it is constructed.
        renderer = std::make_unique<engine::gl::GLRenderer>();
    }

    void TearDown() override {
        renderer.reset();
        engine::Camera::SetScreenSizeSource(nullptr);
        engine::UIDrawList::SetCurrent({});
        EngineTest::TearDown();
    }

    // Draws a frame and reads it back.
    void Draw() {
        // Binds again because the test may have made something else current since SetUp.
        context_->Bind();
        renderer->RenderFrame(kWidth, kHeight);
        // A failed read leaves only Draw, not the calling test.
        ASSERT_TRUE(renderer->ReadPixels(kWidth, kHeight, pixels));
    }

    // The pixel x from the left, y from the bottom.
    engine::Color32 At(int x, int y) const {
        // Rows run bottom to top with four bytes a pixel: At(10, 24) starts at (24 × 64 + 10) × 4
        // = 6184. Nothing checks the range, so x must be 0..63, y 0..47, and Draw must have filled
        // the buffer.
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    // The pixel under a world point, as the camera projects it.
    engine::Color32 AtWorld(const engine::Camera& camera, const engine::Vector3& p) const {
        engine::Vector3 s = camera.WorldToScreenPoint(p);
        // The cast drops the fraction, so 32.7 falls in pixel 32. The point must project inside
        // the frame.
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    static std::string Str(engine::Color32 c) {
        return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
    }
    // Colour within `tolerance` of `expected` on each of r, g, b.
    static ::testing::AssertionResult Near(engine::Color32 got, engine::Color32 expected, int tolerance = 3) {
        // The default leaves room for rounding: half of 255 is 127.5 and may read back as 127 or
        // 128. Alpha isn't compared.
        if (std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
            std::abs(got.b - expected.b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel " << Str(got) << " is not " << Str(expected);
    }

    // A camera at `position` looking along +z, clearing to blue.
    static engine::Camera* MakeCamera(const engine::Vector3& position = {0, 0, -5}) {
        engine::GameObject* go = engine::GameObject::Create("Camera");
        go->transform().set_position(position);
        auto* camera = go->AddComponent<engine::Camera>();
        camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(kBackground);
        return camera;
    }

    // The colour's property name depends on the shader: the particle shaders take theirs as
    // "_TintColor".
    static std::shared_ptr<engine::Material> MakeMaterial(const std::string& shader, const engine::Color& color,
                                                          const char* colorName = "_Color") {
        auto m = std::make_shared<engine::Material>(engine::Shader::Find(shader));
        m->SetColor(colorName, color);
        return m;
    }

    // Mesh and material stay shared with the caller, so a test can change them after the object is
    // made and draw again.
    static engine::MeshRenderer* MakeObject(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                            std::shared_ptr<engine::Material> material,
                                            const engine::Vector3& position = engine::Vector3::zero) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().set_position(position);
        go->AddComponent<engine::MeshFilter>()->set_sharedMesh(std::move(mesh));
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->set_sharedMaterial(std::move(material));
        return r;
    }

    static engine::gl::GLOffscreenContext& context() { return *context_; }

    // The same colour as kBlue below, which tests expect wherever nothing was drawn; change both
    // together.
    static constexpr engine::Color kBackground{0, 0, 1, 1};
    static inline const engine::Color32 kBlue{0, 0, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

    std::unique_ptr<engine::gl::GLRenderer> renderer;
    std::vector<uint8_t> pixels;

private:
    // Inline, so every test file including this header shares one definition.
    static inline std::unique_ptr<engine::gl::GLOffscreenContext> context_;
    static inline std::string contextError_;
};
