/*
 * Builds cube maps in memory, either from six square textures or from a vertical colour gradient
 * computed texel by texel. Load parses a JSON file and passes it to FromJson, which creates the
 * map, fills its faces through SetPixels32 or SetPixel and calls Apply last. The setters change
 * just the pixel arrays, so code that edits a face later must call Apply itself to mark the
 * texture updated. Each face is a row-major array of width × width pixels.
 */
#include "engine/render/Cubemap.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/json/MathJson.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

// A negative size becomes 0 and leaves the faces empty. mipChain has no effect here.
Cubemap::Cubemap(int size, TextureFormat format, bool mipChain)
    : Texture({}, std::max(0, size), std::max(0, size)), format_(format) {
    (void)mipChain;
    for (auto& f : faces_) f.resize(static_cast<size_t>(width_) * static_cast<size_t>(width_));
}

Color Cubemap::GetPixel(CubemapFace face, int x, int y) const {
    const auto& f = faces_[static_cast<size_t>(face)];
    // Must come before the clamps: an empty face has width_ - 1 = -1, and std::clamp is undefined
    // when its upper bound is below the lower one.
    if (f.empty()) return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, width_ - 1);
    return f[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Cubemap::SetPixel(CubemapFace face, int x, int y, const Color& color) {
    // Unlike GetPixel, a coordinate outside the face is dropped, so it can't overwrite an edge
    // pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= width_) return;
    faces_[static_cast<size_t>(face)][static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
        color;
}

// On a wrong count the face keeps its old pixels, because the index arithmetic relies on width ×
// width elements.
void Cubemap::SetPixels32(CubemapFace face, const std::vector<Color32>& pixels) {
    auto& f = faces_[static_cast<size_t>(face)];
    if (pixels.size() != f.size()) {
        Log::Error("Cubemap " + name() + ": " + std::to_string(pixels.size()) + " pixels for a face of " +
                   std::to_string(f.size()));
        return;
    }
    f = pixels;
}

std::shared_ptr<Cubemap> Cubemap::FromJson(const nlohmann::json& j) {
    try {
        if (j.contains("faces")) {
            const auto& faces = j.at("faces");
            if (!faces.is_array() || faces.size() != 6) throw std::runtime_error("\"faces\" must name six textures");
            std::shared_ptr<Cubemap> cube;
            for (size_t i = 0; i < 6; ++i) {
                std::string path = faces[i].get<std::string>();
                auto tex = Resources::Load<Texture2D>(path);
                if (!tex) throw std::runtime_error("face texture " + path + " does not exist");
                if (tex->width() != tex->height()) throw std::runtime_error("face texture " + path + " is not square");
                // The first texture fixes the size that the other five must match.
                if (!cube) cube = std::make_shared<Cubemap>(tex->width());
                if (tex->width() != cube->width()) throw std::runtime_error("face textures differ in size");
                cube->SetPixels32(static_cast<CubemapFace>(i), tex->GetPixels32());
            }
            cube->Apply();
            return cube;
        }
        int size = j.value("size", 16);
        if (size < 1 || size > 4096) throw std::runtime_error("\"size\" must be 1..4096");
        auto cube = std::make_shared<Cubemap>(size);
        Color top, horizon, bottom;
        if (j.contains("color")) {
            // A single colour is a gradient with equal ends, so one loop serves both forms.
            top = horizon = bottom = j.at("color").get<Color>();
        } else {
            top = j.at("top").get<Color>();
            horizon = j.at("horizon").get<Color>();
            bottom = j.at("bottom").get<Color>();
        }
        for (int f = 0; f < 6; ++f)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    // Height of the texel's direction: face axis 1, the other two u and v in -1..1.
                    float u = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 1.0f;
                    float v = 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 1.0f;
                    float up = f == 2 ? 1.0f : f == 3 ? -1.0f : v;
                    // Dividing by the length of the direction gives its height in -1..1. With size
                    // 2, the upper row of a side face has v = 0.5 and u = ±0.5, so h = 0.5 /
                    // sqrt(1.5) = 0.41: 41% of the way from horizon to top.
                    float h = up / std::sqrt(1 + u * u + v * v);
                    Color c = h >= 0 ? Color::Lerp(horizon, top, h) : Color::Lerp(horizon, bottom, -h);
                    cube->SetPixel(static_cast<CubemapFace>(f), x, y, c);
                }
        cube->Apply();
        return cube;
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("bad cube map description: ") + e.what());
    }
}

std::shared_ptr<Cubemap> Cubemap::Load(const std::filesystem::path& file) {
    nlohmann::json j = ReadJsonFile(file);
    return FromJson(j);
}

} // namespace engine
