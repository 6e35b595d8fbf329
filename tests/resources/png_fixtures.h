#pragma once
// PNG files of every layout, written with libpng into memory, for the
// loader's tests. Rows are given in the file's own format (packed bits
// below 8 bits, big-endian samples at 16 bits).

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

namespace ResourceTest {

struct PngSpec {
    int width = 1;
    int height = 1;
    int bitDepth = 8;
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    bool interlaced = false;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;  // tRNS for palettes
    int transparentGrey = -1;           // tRNS for grey
    std::vector<uint16_t> transparentRgb;  // tRNS for RGB: red, green, blue
    int compressionLevel = -1;             // zlib's level (0: stored blocks)
};

namespace detail {
inline void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}
inline void noFlush(png_structp) {}
inline bool writeAll(png_structp png, png_infop info, const PngSpec& desc, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, desc.width, desc.height, desc.bitDepth, desc.colorType,
                 desc.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!desc.palette.empty())
        png_set_PLTE(png, info, const_cast<png_colorp>(desc.palette.data()), static_cast<int>(desc.palette.size()));
    if (!desc.paletteAlpha.empty())
        png_set_tRNS(png, info, const_cast<png_bytep>(desc.paletteAlpha.data()),
                     static_cast<int>(desc.paletteAlpha.size()), nullptr);
    if (desc.transparentGrey >= 0) {
        png_color_16 grey{};
        grey.gray = static_cast<png_uint_16>(desc.transparentGrey);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    if (desc.transparentRgb.size() == 3) {
        png_color_16 colour{};
        colour.red = desc.transparentRgb[0];
        colour.green = desc.transparentRgb[1];
        colour.blue = desc.transparentRgb[2];
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (desc.compressionLevel >= 0) png_set_compression_level(png, desc.compressionLevel);
    // Stored blocks of unfiltered rows: the file holds the pixel bytes as
    // they are.
    if (desc.compressionLevel == 0) png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}
}  // namespace detail

inline std::string makePng(const PngSpec& desc) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, detail::appendBytes, detail::noFlush);
    std::vector<png_bytep> rows;
    for (const auto& row : desc.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    const bool ok = detail::writeAll(png, info, desc, rows.data());
    png_destroy_write_struct(&png, &info);
    return ok ? out : std::string();
}

// The description of an RGBA image from 32-bit words (alpha in the top
// byte), to be changed further or written at once by makeRgbaPng.
inline PngSpec rgbaSpec(int width, int height, const std::vector<uint32_t>& argb) {
    PngSpec desc;
    desc.width = width;
    desc.height = height;
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * width + x];
            row.insert(row.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
        }
        desc.rows.push_back(row);
    }
    return desc;
}

// The same picture as a palette image of bitDepth bits an index: one entry
// for each word in the order they first come, with a transparency chunk up
// to the last entry that is not opaque. Empty rows where the words need
// more entries than the depth gives.
inline PngSpec paletteSpec(int width, int height, const std::vector<uint32_t>& argb, int bitDepth) {
    PngSpec desc;
    desc.width = width;
    desc.height = height;
    desc.bitDepth = bitDepth;
    desc.colorType = PNG_COLOR_TYPE_PALETTE;
    std::vector<uint32_t> entries;
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> row((static_cast<size_t>(width) * bitDepth + 7) / 8, 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * width + x];
            size_t index = 0;
            while (index < entries.size() && entries[index] != p) ++index;
            if (index == entries.size()) {
                if (index >= (1u << bitDepth)) return PngSpec{};
                entries.push_back(p);
                desc.palette.push_back({uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
                desc.paletteAlpha.push_back(uint8_t(p >> 24));
            }
            const size_t bit = static_cast<size_t>(x) * bitDepth;
            row[bit / 8] |= static_cast<uint8_t>(index << (8 - bitDepth - bit % 8));
        }
        desc.rows.push_back(row);
    }
    while (!desc.paletteAlpha.empty() && desc.paletteAlpha.back() == 0xFF) desc.paletteAlpha.pop_back();
    return desc;
}

inline std::string makeRgbaPng(int width, int height, const std::vector<uint32_t>& argb) {
    return makePng(rgbaSpec(width, height, argb));
}

// The same PNG with another size in its header (the header's CRC fixed).
inline std::string withDeclaredSize(std::string png, uint32_t width, uint32_t height) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

}  // namespace ResourceTest
