#include "engine/render/Shader.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLShaderPass.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace engine;

// Every shader a material can name draws with one of our programs.
TEST(GLShaderPass, EveryBuiltinShaderHasAPass) {
    for (const std::string& name : Shader::BuiltinNames()) EXPECT_NE(gl::GLShaderPass::Find(name), nullptr) << name;
    EXPECT_NE(gl::GLShaderPass::Find("SHADER/reflectDiffuseCar"), nullptr);
    EXPECT_EQ(gl::GLShaderPass::Find("Legacy Shaders/Diffuse"), nullptr);
}

TEST(GLRendererSetup, WithoutAContextItSaysSoInsteadOfCrashing) {
    // Whatever an earlier test left current is put aside for this one.
    EGLDisplay display = eglGetCurrentDisplay();
    EGLContext context = eglGetCurrentContext();
    if (context != EGL_NO_CONTEXT) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    try {
        gl::GLRenderer renderer;
        ADD_FAILURE() << "made a renderer without a context";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("needs a current OpenGL 3.3 context"), std::string::npos) << e.what();
    }
    if (context != EGL_NO_CONTEXT) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
}
