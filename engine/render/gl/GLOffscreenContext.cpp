/*
 * Sets up an OpenGL context that has no surface and gives it a frame buffer to draw into. The
 * constructor runs in a fixed order: find a display, choose desktop OpenGL, create the context and
 * make it current, then build the frame buffer with GL calls that need that context. Each step
 * that fails throws, and since no destructor runs for a half-built object, the constructor itself
 * destroys a context it has already made. The destructor undoes the GL objects first and the
 * context last.
 */
#include "engine/render/gl/GLOffscreenContext.h"

#include "engine/render/gl/GL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace engine::gl {

struct GLOffscreenContext::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

namespace {

std::string EglError() {
    // The text takes 16 characters and the code 4 or more hex digits, 8 at most for 32 bits, so 32
    // bytes hold it with its terminator.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "EGL error 0x%04x", static_cast<unsigned>(eglGetError()));
    return buffer;
}

// The spaces around both strings make whole names match: "EGL_EXT_platform" is not found in a list
// that has just "EGL_EXT_platform_device". A null list counts as empty.
bool HasExtension(const char* list, const std::string& name) {
    if (!list) return false;
    std::string all = std::string(" ") + list + " ";
    return all.find(" " + name + " ") != std::string::npos;
}

// Mesa's surfaceless platform, else the software device of the device platform.
EGLDisplay OpenDisplay() {
    // Asked without a display, EGL lists the client extensions, which tell which platforms can be
    // opened before any display exists. The answer may be null, which HasExtension allows for.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(client, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // A display counts only once it initialises; otherwise the search goes on to the next way.
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    if (HasExtension(client, "EGL_EXT_platform_device")) {
        auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        EGLint count = 0;
        // The first call, with no array, just asks for the number of devices; the second fills a
        // vector of that size. The first device whose display initialises is taken.
        if (queryDevices && queryDevices(0, nullptr, &count) && count > 0) {
            std::vector<EGLDeviceEXT> devices(static_cast<size_t>(count));
            queryDevices(count, devices.data(), &count);
            for (EGLDeviceEXT device : devices) {
                EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
                if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
            }
        }
    }
    return EGL_NO_DISPLAY;
}

} // namespace

GLOffscreenContext::GLOffscreenContext(int width, int height)
    : egl_(std::make_unique<Egl>()), width_(width), height_(height) {
    if (width <= 0 || height <= 0) throw std::runtime_error("An offscreen frame buffer needs a size above zero");
    egl_->display = OpenDisplay();
    if (egl_->display == EGL_NO_DISPLAY)
        throw std::runtime_error("No EGL display for offscreen OpenGL (Mesa's EGL, libegl-mesa0 and libgl1-mesa-dri, "
                                 "is needed): " +
                                 EglError());
    // EGL starts out with OpenGL ES as its current API, so desktop OpenGL has to be chosen before
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        throw std::runtime_error("EGL has no desktop OpenGL: " + EglError());
    }
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No surface: everything is drawn into our own frame buffer, so no config is needed.
    egl_->context = eglCreateContext(egl_->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (egl_->context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context)) {
        // The error is read before the context is destroyed, because eglGetError reports on the
        // latest EGL call and the cleanup would replace it.
        std::string why = EglError();
        if (egl_->context != EGL_NO_CONTEXT) eglDestroyContext(egl_->display, egl_->context);
        throw std::runtime_error("Can't make an OpenGL 3.3 core context without a surface: " + why);
    }
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    // One renderbuffer serves as both depth and stencil, matching its packed 24 + 8 bit format.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // The context is released first, since EGL puts off destroying one that is still current.
        eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(egl_->display, egl_->context);
        throw std::runtime_error("The offscreen frame buffer of " + std::to_string(width) + "x" +
                                 std::to_string(height) + " is incomplete");
    }
}

// The display stays initialised: terminating it would end every other context made on it.
GLOffscreenContext::~GLOffscreenContext() {
    // These names belong to the context, so they are deleted while it is still current.
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(egl_->display, egl_->context);
}

void GLOffscreenContext::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

} // namespace engine::gl
