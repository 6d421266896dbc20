#include "engine/window/Screenshot.h"

#include "engine/core/Log.h"

#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_video.h>

#include <cstring>
#include <system_error>

// Compiled into this file only, so it can't clash with another copy of stb_image_write.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

Image CaptureFramebuffer(int width, int height) {
    Image image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    if (image.rgba.empty()) return image;
    // Whatever the renderer left bound, read the window's own back buffer.
    using BindFramebuffer = void (*)(GLenum, GLuint);
    if (auto bind = reinterpret_cast<BindFramebuffer>(SDL_GL_GetProcAddress("glBindFramebuffer")))
        bind(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // The window shows no alpha: whatever the renderer left there, the picture is opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    // OpenGL's rows start at the bottom.
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < image.height / 2; ++y) {
        uint8_t* top = image.rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* bottom = image.rgba.data() + static_cast<size_t>(image.height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    return image;
}

bool WritePng(const std::filesystem::path& file, const Image& image) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (image.width <= 0 || image.height <= 0 ||
        !stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::Error("Can't write the screenshot " + file.string());
        return false;
    }
    return true;
}

} // namespace engine
