#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// An RGBA picture, 8 bits a channel, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// What the current frame drew into the window's back buffer, before it is shown.
Image CaptureFramebuffer(int width, int height);
// Writes a PNG, making its folder; false, with the reason in the log, when it can't.
bool WritePng(const std::filesystem::path& file, const Image& image);

} // namespace engine
