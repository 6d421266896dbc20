#pragma once
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/render/Texture.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

enum class CubemapFace { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

// Six square faces of size × size pixels (row 0 at the bottom of each face): reflection and
// sky maps.
class Cubemap : public Texture {
public:
    Cubemap(int size, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

    // A .cubemap.json description:
    //   {"faces": ["Texture/Sky/px", "Texture/Sky/nx", "Texture/Sky/py", "Texture/Sky/ny",
    //              "Texture/Sky/pz", "Texture/Sky/nz"]}      six square textures of one size,
    //                                                         in the order +x -x +y -y +z -z
    //   {"size": 32, "top": [r, g, b, a], "horizon": [r, g, b, a], "bottom": [r, g, b, a]}
    //                                                         a sky gradient by height
    //   {"size": 8, "color": [r, g, b, a]}                    one colour
    // Throws std::runtime_error naming what is wrong.
    static std::shared_ptr<Cubemap> FromJson(const nlohmann::json& description);
    static std::shared_ptr<Cubemap> Load(const std::filesystem::path& file);

    TextureFormat format() const { return format_; }
    // Coordinates are clamped to the face.
    Color GetPixel(CubemapFace face, int x, int y) const;
    void SetPixel(CubemapFace face, int x, int y, const Color& color);
    const std::vector<Color32>& GetPixels32(CubemapFace face) const { return faces_[static_cast<size_t>(face)]; }
    void SetPixels32(CubemapFace face, const std::vector<Color32>& pixels);
    void Apply() { MarkUpdated(); }

private:
    TextureFormat format_;
    std::array<std::vector<Color32>, 6> faces_;
};

} // namespace engine
