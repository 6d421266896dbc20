/*
 * Writes RGBA pixels whose rows run from the bottom to a PNG file: the buffer size is checked
 * against width and height, the rows are reversed into a copy, and stb_image_write encodes that
 * copy. A failure is logged with the file name and returns false.
 */
#include "engine/render/gl/GLRenderer.h"

#include "engine/core/Log.h"

// Compiled into this file only, so it can't clash with another copy of stb_image_write.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>

namespace engine::gl {

bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    const size_t row = static_cast<size_t>(width) * 4;
    if (width <= 0 || height <= 0 || rgba.size() != row * static_cast<size_t>(height)) {
        Log::Error("Can't write " + file + ": the picture is not " + std::to_string(width) + "x" +
                   std::to_string(height));
        return false;
    }
    // PNG rows run from the top.
    std::vector<uint8_t> flipped(rgba.size());
    // Row y lands at height - 1 - y: with height 3, row 0 goes to row 2 and row 1 stays.
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba.begin() + static_cast<long>(row) * y, row,
                    flipped.begin() + static_cast<long>(row) * (height - 1 - y));
    if (!stbi_write_png(file.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        Log::Error("Can't write " + file);
        return false;
    }
    return true;
}

} // namespace engine::gl
