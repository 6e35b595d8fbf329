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

// The pixels of one colour: their count, bounding box and the count in
// each column of the box (count 0 and an empty box when there are none).
struct ColourArea {
    long count = 0;
    unsigned left = ~0u, top = ~0u, right = 0, bottom = 0;
    std::vector<long> columns;  // index x - left
    unsigned width() const { return count ? right - left + 1 : 0; }
    unsigned height() const { return count ? bottom - top + 1 : 0; }
    long inColumn(unsigned x) const { return x >= left && x <= right ? columns[x - left] : 0; }
};

// Only the columns from fromX on are looked at.
inline ColourArea findColour(const RgbPicture& picture, Rgb c, int tolerance = 4, unsigned fromX = 0) {
    ColourArea area;
    std::vector<long> all(picture.width, 0);
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = fromX; x < picture.width; ++x)
            if (near(picture.pixel(x, y), c, tolerance)) {
                ++area.count;
                ++all[x];
                area.left = std::min(area.left, x);
                area.top = std::min(area.top, y);
                area.right = std::max(area.right, x);
                area.bottom = std::max(area.bottom, y);
            }
    if (area.count) area.columns.assign(all.begin() + area.left, all.begin() + area.right + 1);
    return area;
}

// The part of the picture of width x height pixels from (left, top).
// The picture with every pixel outside the box made black (the box's
// pixels keep their places).
inline RgbPicture within(const RgbPicture& picture, unsigned left, unsigned top, unsigned width, unsigned height) {
    RgbPicture kept = picture;
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < picture.width; ++x)
            if (x < left || x >= left + width || y < top || y >= top + height)
                for (size_t c = 0; c < 3; ++c) kept.rgb[(size_t(y) * picture.width + x) * 3 + c] = 0;
    return kept;
}

inline RgbPicture partOf(const RgbPicture& picture, unsigned left, unsigned top, unsigned width, unsigned height) {
    RgbPicture part;
    part.width = width;
    part.height = height;
    for (unsigned y = top; y < top + height; ++y) {
        const auto row = picture.rgb.begin() + long((size_t(y) * picture.width + left) * 3);
        part.rgb.insert(part.rgb.end(), row, row + long(width) * 3);
    }
    return part;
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
