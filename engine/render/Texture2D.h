#pragma once
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// A picture kept on the CPU as bytes, row 0 at the bottom (uv (0, 0) is the lower-left
// pixel). Changes made with SetPixel(s) reach a renderer after Apply.
class Texture2D : public Texture {
public:
    // Made clear (all zeros).
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

    // Decodes a .png (or .jpg, .tga, .bmp) file with stb_image; throws std::runtime_error when it can't.
    static std::shared_ptr<Texture2D> FromFile(const std::filesystem::path& file);
    // Shared 4×4 textures a renderer uses where a material has none.
    static const std::shared_ptr<Texture2D>& whiteTexture();
    static const std::shared_ptr<Texture2D>& blackTexture();

    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }

    // Coordinates outside the texture wrap or clamp by wrapMode.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    // Writes outside the texture are ignored.
    void SetPixel(int x, int y, const Color& color);
    // Row by row from the bottom, width × height entries; other sizes are refused with an error.
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    std::vector<Color> GetPixels() const;
    void SetPixels32(const std::vector<Color32>& pixels);
    void SetPixels(const std::vector<Color>& pixels);
    // Replaces size and contents with a decoded image file held in memory; false when it can't.
    bool LoadImage(std::span<const uint8_t> encoded);
    // Hands the changes to the renderer.
    void Apply() { MarkUpdated(); }

private:
    int Wrap(int v, int size) const;

    TextureFormat format_;
    bool mipChain_;
    std::vector<Color32> pixels_;
};

} // namespace engine
