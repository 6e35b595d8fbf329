#pragma once
// A PNG the game wrote (--screenshot), read back as RGB bytes.

#include <png.h>

#include <algorithm>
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

// The bounding box of the pixels near a colour; count 0 when there are none.
struct ColourBox {
    unsigned left = ~0u, top = ~0u, right = 0, bottom = 0;
    long count = 0;
};

inline ColourBox findColour(const RgbPicture& picture, Rgb c, int tolerance = 4) {
    ColourBox box;
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < picture.width; ++x)
            if (near(picture.pixel(x, y), c, tolerance)) {
                ++box.count;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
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
