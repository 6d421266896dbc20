/*
 * Holds the pixels in one flat array, row after row from the bottom, so pixel (x, y) is at y ×
 * width + x. Encoded pictures enter through LoadImage; FromFile reads the bytes and turns its
 * false into an exception. Reads outside the picture go through Wrap, while writes outside are
 * dropped. Pixel setters leave the update count alone until Apply, but LoadImage raises it itself.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Compiled into this file only, so it can't clash with another copy of stb_image.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

// Negative sizes become 0. The base class is built first, so the pixel count comes from the
// clamped width_ and height_, not from the arguments.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture({}, std::max(0, width), std::max(0, height)), format_(format), mipChain_(mipChain),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

std::shared_ptr<Texture2D> Texture2D::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("the file can't be opened");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Starts empty, as LoadImage sets the real size.
    auto texture = std::make_shared<Texture2D>(0, 0);
    texture->set_name(file.stem().string());
    if (!texture->LoadImage(bytes))
        throw std::runtime_error(std::string("not a readable image: ") + stbi_failure_reason());
    return texture;
}

namespace {
std::shared_ptr<Texture2D> Filled(const char* name, Color32 c) {
    auto t = std::make_shared<Texture2D>(4, 4);
    t->set_name(name);
    // The 16 entries must match the 4×4 size, or SetPixels32 would refuse them and the texture
    // would stay clear.
    t->SetPixels32(std::vector<Color32>(16, c));
    t->Apply();
    return t;
}
} // namespace

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    static const std::shared_ptr<Texture2D> t = Filled("white", {255, 255, 255, 255});
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
    static const std::shared_ptr<Texture2D> t = Filled("black", {0, 0, 0, 255});
    return t;
}

// Needs a size above 0, because the remainders below divide by it; GetPixel32 returns early for an
// empty texture.
int Texture2D::Wrap(int v, int size) const {
    if (v >= 0 && v < size) return v;
    switch (wrapMode()) {
    case TextureWrapMode::Clamp: return std::clamp(v, 0, size - 1);
    case TextureWrapMode::Mirror: {
        // The picture and its mirror image repeat together every 2 × size pixels. With size 4, v =
        // 4 gives m = 4 and so pixel 3, and v = -1 gives m = 7 and so pixel 0.
        int period = 2 * size;
        int m = ((v % period) + period) % period;
        return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::Repeat: break;
    }
    // C++ remainders keep the sign of v, hence the added size: with size 4, -1 becomes -1 + 4 = 3.
    return ((v % size) + size) % size;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (pixels_.empty()) return {};
    return pixels_[static_cast<size_t>(Wrap(y, height_)) * static_cast<size_t>(width_) +
                   static_cast<size_t>(Wrap(x, width_))];
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y); }

void Texture2D::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = Color32(color);
}

std::vector<Color> Texture2D::GetPixels() const { return {pixels_.begin(), pixels_.end()}; }

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    if (pixels.size() != pixels_.size()) {
        Log::Error("Texture " + name() + ": " + std::to_string(pixels.size()) + " pixels for a " +
                   std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return;
    }
    pixels_ = pixels;
}

void Texture2D::SetPixels(const std::vector<Color>& pixels) {
    std::vector<Color32> bytes(pixels.begin(), pixels.end());
    SetPixels32(bytes);
}

bool Texture2D::LoadImage(std::span<const uint8_t> encoded) {
    int w = 0, h = 0, channels = 0;
    // The 4 asks for four bytes per pixel whatever the file holds, while channels still receives
    // the file's own count. On failure the texture keeps its old size and contents.
    stbi_uc* data = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels, 4);
    if (!data) return false;
    width_ = w;
    height_ = h;
    // Two channels are grey with alpha, four are colour with alpha. The format only records this;
    // pixels_ holds four bytes per pixel either way.
    format_ = channels == 4 || channels == 2 ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Image files run top to bottom; the texture's row 0 is the bottom one.
    for (int y = 0; y < h; ++y) {
        // With h = 4, texture row 0 is taken from file row 3.
        const stbi_uc* row = data + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x)
            pixels_[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                Color32(row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]);
    }
    stbi_image_free(data);
    MarkUpdated();
    return true;
}

} // namespace engine
