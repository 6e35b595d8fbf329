#pragma once
// A PNG the game wrote (--screenshot), read back as RGB bytes.

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace KeshTest {

struct RgbPicture {
    unsigned width = 0, height = 0;  // (0, 0) when the file could not be read
    std::vector<uint8_t> rgb;
    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t pixel(unsigned x, unsigned y) const {
        const size_t i = (size_t(y) * width + x) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

// A colour as three channels 0..255.
struct Rgb {
    int r, g, b;
};

// Whether the 0xRRGGBB pixel lies within tolerance of the colour in every
// channel.
inline bool near(uint32_t rgb, Rgb c, int tolerance = 3) {
    return std::abs(int(rgb >> 16 & 0xff) - c.r) <= tolerance && std::abs(int(rgb >> 8 & 0xff) - c.g) <= tolerance &&
           std::abs(int(rgb & 0xff) - c.b) <= tolerance;
}

inline RgbPicture readRgbPng(const std::string& path) {
    RgbPicture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = PNG_FORMAT_RGB;
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
        p.width = image.width;
        p.height = image.height;
    }
    png_image_free(&image);
    return p;
}

}  // namespace KeshTest
