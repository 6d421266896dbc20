#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace engine::gl {

// The OpenGL 3.3 core renderer. Made with a context current (one that is missing or older
// than 3.3 throws std::runtime_error saying so); every call needs that context current.
//
// A frame draws every enabled camera of the world, those with a target texture first, each
// group by depth, and then the UI draw list (UIDrawList::Current) on top, into the frame
// buffer that is bound when RenderFrame is called. While it exists, Camera::Render draws
// through it and UI text is laid out with the real font metrics.
class GLRenderer {
public:
    GLRenderer();
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    void RenderFrame(int drawableWidth, int drawableHeight);
    int DrawCallsLastFrame() const;

    // Draws one camera now, into its target texture or the bound frame buffer of that size.
    void RenderCamera(Camera& camera, int drawableWidth, int drawableHeight);
    // The bound read frame buffer's lower-left width × height pixels as RGBA bytes, row 0 at
    // the bottom (as textures store them); false when they can't be read.
    bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;
    // "OpenGL <version> on <renderer>", for the log.
    std::string description() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    int drawCalls_ = 0;
    int lastDrawCalls_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0; // the drawable of the last frame, for Camera::Render
};

// Writes RGBA bytes, row 0 at the bottom (what ReadPixels gives), as a PNG file; false, with
// an error logged, when the file can't be written.
bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace engine::gl
