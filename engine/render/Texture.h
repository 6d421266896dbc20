#pragma once
#include "engine/resources/Asset.h"

#include <cstdint>
#include <string>

namespace engine {

enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureFormat { Alpha8, RGB24, RGBA32, ARGB32 };

// Base of everything a material or a raw image can show: pictures, cube maps, render targets.
class Texture : public Asset {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(TextureWrapMode m) { wrapMode_ = m; }
    FilterMode filterMode() const { return filterMode_; }
    void set_filterMode(FilterMode m) { filterMode_ = m; }
    int anisoLevel() const { return anisoLevel_; }
    void set_anisoLevel(int level) { anisoLevel_ = level; }
    // Grows with every Apply (or re-creation), so a renderer knows when to upload again.
    uint64_t updateCount() const { return updateCount_; }

protected:
    Texture(std::string name, int width, int height) : Asset(std::move(name)), width_(width), height_(height) {}
    void MarkUpdated() { ++updateCount_; }

    int width_;
    int height_;

private:
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
    FilterMode filterMode_ = FilterMode::Bilinear;
    int anisoLevel_ = 1;
    uint64_t updateCount_ = 0;
};

} // namespace engine
