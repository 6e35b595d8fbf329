// PNG decoding: every layout converted to ARGB words, damaged and absurd
// files refused without a crash, and the 8-bit form used by masks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <zlib.h>

#include "png_fixtures.h"
#include "resources/image_loader.h"
#include "support/test_support.h"

using Kesh::ImageLoader;
using ResourceTest::makePng;
using ResourceTest::PngSpec;

namespace {

std::vector<uint32_t> decodeAll(const std::string& path, int& width, int& height) {
    ImageLoader loader(nullptr, Kesh::utf8string(path));
    width = height = -1;
    if (!loader.getSize(width, height) || !loader.readHeader()) return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xDEADBEEFu);
    if (!loader.decodeArgb(reinterpret_cast<uint8_t*>(pixels.data()), width * 4, width, height)) return {};
    return pixels;
}

PngSpec oneRow(int colorType, int bitDepth, std::vector<uint8_t> row, int width) {
    PngSpec desc;
    desc.colorType = colorType;
    desc.bitDepth = bitDepth;
    desc.width = width;
    desc.rows = {std::move(row)};
    return desc;
}

// Writes the chunk's CRC after its type and data have been changed.
void fixChunkCrc(std::string& png, size_t chunkStart) {
    uint32_t length = (uint8_t(png[chunkStart]) << 24) | (uint8_t(png[chunkStart + 1]) << 16) |
                      (uint8_t(png[chunkStart + 2]) << 8) | uint8_t(png[chunkStart + 3]);
    const auto* p = reinterpret_cast<const Bytef*>(png.data() + chunkStart + 4);
    uint32_t crc = crc32(0, p, 4 + length);
    for (int i = 0; i < 4; ++i) png[chunkStart + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
}

}  // namespace

TEST(ImageLoader, ConvertsEveryLayoutToArgb) {
    struct Case {
        const char* name;
        PngSpec desc;
        std::vector<uint32_t> expected;
    };
    std::vector<Case> cases;
    cases.push_back({"rgba8", oneRow(PNG_COLOR_TYPE_RGB_ALPHA, 8, {10, 20, 30, 40}, 1), {0x280A141Eu}});
    cases.push_back({"rgb8", oneRow(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, 1), {0xFF010203u}});
    cases.push_back({"grey8", oneRow(PNG_COLOR_TYPE_GRAY, 8, {128}, 1), {0xFF808080u}});
    cases.push_back({"grey-alpha8", oneRow(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {90, 33}, 1), {0x215A5A5Au}});
    cases.push_back({"rgba16", oneRow(PNG_COLOR_TYPE_RGB_ALPHA, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}, 1),
                     {0xDE12569Au}});
    cases.push_back({"grey16", oneRow(PNG_COLOR_TYPE_GRAY, 16, {0xAB, 0xCD}, 1), {0xFFABABABu}});
    cases.push_back({"grey1", oneRow(PNG_COLOR_TYPE_GRAY, 1, {0xA0}, 3), {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}});
    cases.push_back({"grey4", oneRow(PNG_COLOR_TYPE_GRAY, 4, {0x5F}, 2), {0xFF555555u, 0xFFFFFFFFu}});
    cases.push_back({"rgb16", oneRow(PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, 1), {0xFF12569Au}});
    cases.push_back({"grey-alpha16", oneRow(PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x40, 0x01, 0x80, 0x02}, 1), {0x80404040u}});
    {
        // The transparent colour is compared before 16 bits become 8: only
        // the exact colour goes transparent, not its neighbour 0x4400...
        PngSpec desc = oneRow(PNG_COLOR_TYPE_RGB, 16,
                              {0x11, 0, 0x22, 0, 0x33, 0, 0x44, 1, 0x55, 2, 0x66, 3, 0x44, 0, 0x55, 2, 0x66, 3}, 3);
        desc.transparentRgb = {0x4401, 0x5502, 0x6603};
        cases.push_back({"rgb16-trns", desc, {0xFF112233u, 0x00112233u, 0xFF445566u}});
        desc = oneRow(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}, 2);
        desc.transparentRgb = {4, 5, 6};
        cases.push_back({"rgb8-trns", desc, {0xFF010203u, 0x00010203u}});
    }
    {
        PngSpec desc = oneRow(PNG_COLOR_TYPE_PALETTE, 1, {0x80}, 2);
        desc.palette = {{7, 8, 9}, {250, 251, 252}};
        cases.push_back({"palette1", desc, {0xFFFAFBFCu, 0xFF070809u}});
    }
    {
        PngSpec desc = oneRow(PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, 2);
        desc.palette = {{200, 100, 50}, {1, 2, 3}};
        cases.push_back({"palette8", desc, {0xFFC86432u, 0xFF010203u}});
        desc.paletteAlpha = {7};
        cases.push_back({"palette8-trns", desc, {0x07C86432u, 0xFF010203u}});
    }
    {
        PngSpec desc = oneRow(PNG_COLOR_TYPE_PALETTE, 4, {0x10, 0x20}, 3);
        desc.palette = {{0, 0, 0}, {9, 8, 7}, {60, 50, 40}};
        cases.push_back({"palette4", desc, {0xFF090807u, 0xFF000000u, 0xFF3C3228u}});
    }
    {
        // Indices with no palette entry are opaque black, whether libpng
        // expands them (interlaced) or the loader does.
        PngSpec desc = oneRow(PNG_COLOR_TYPE_PALETTE, 2, {0x1B}, 4);  // 0, 1, 2, 3
        desc.palette = {{1, 2, 3}, {4, 5, 6}};
        desc.paletteAlpha = {99, 0};
        // (The clear one takes the colour of the first beside it.)
        const std::vector<uint32_t> expected = {0x63010203u, 0x00010203u, 0xFF000000u, 0xFF000000u};
        cases.push_back({"palette-no-entry", desc, expected});
        desc.interlaced = true;
        cases.push_back({"palette-no-entry-interlaced", desc, expected});
    }
    {
        PngSpec desc = oneRow(PNG_COLOR_TYPE_GRAY, 2, {0x1B}, 4);  // 0, 1, 2, 3
        desc.transparentGrey = 1;
        // The transparent pixel takes the colour of its first nearest
        // visible pixel (alpha stays 0).
        cases.push_back({"grey2-trns", desc, {0xFF000000u, 0x00000000u, 0xFFAAAAAAu, 0xFFFFFFFFu}});
    }
    {
        // White at 75 % beside transparent black: filtering would mix black
        // into the edge, so the transparent pixels become white.
        PngSpec desc = oneRow(PNG_COLOR_TYPE_PALETTE, 8, {1, 0, 1, 1}, 4);
        desc.palette = {{255, 255, 255}, {0, 0, 0}};
        desc.paletteAlpha = {191, 0};
        cases.push_back({"palette-edge", desc, {0x00FFFFFFu, 0xBFFFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu}});
    }
    {
        // Nearest by steps in any of eight directions: red at the top left,
        // blue at the bottom right of 5 x 3.
        PngSpec desc;
        desc.width = 5;
        desc.height = 3;
        const std::vector<uint8_t> clear(20, 0);
        desc.rows = {clear, clear, clear};
        desc.rows[0][0] = 255, desc.rows[0][3] = 255;
        desc.rows[2][4 * 4 + 2] = 255, desc.rows[2][4 * 4 + 3] = 128;
        const uint32_t r = 0x00FF0000u, b = 0x000000FFu;
        // Ties go to the pixel that comes first in reading order.
        cases.push_back({"nearest", desc, {0xFFFF0000u, r, r, b, b,  //
                                           r, r, r, b, b,            //
                                           r, r, r, b, 0x800000FFu}});
    }
    {
        PngSpec desc = oneRow(PNG_COLOR_TYPE_RGB_ALPHA, 8, {9, 9, 9, 0, 7, 7, 7, 0}, 2);
        cases.push_back({"nothing visible", desc, {0x00090909u, 0x00070707u}});
    }
    KeshTest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = makePng(c.desc);
        ASSERT_FALSE(png.empty());
        int w = 0, h = 0;
        EXPECT_EQ(decodeAll(dir.write(std::string(c.name) + ".png", png), w, h), c.expected);
    }
}

// The fill against the plainest breadth-first fill (bounds tested at every
// step) on pictures with a few visible pixels, a pitch wider than the rows
// and a margin the fill must not touch: the same words everywhere.
TEST(ImageLoader, TransparentFillMatchesThePlainBreadthFirstFill) {
    auto plainFill = [](std::vector<uint32_t>& p, int stride, int width, int height) {
        std::vector<uint8_t> reached(static_cast<size_t>(width) * height, 0);
        std::vector<int> queue;
        for (int i = 0; i < width * height; ++i) reached[i] = (p[i / width * stride + i % width] >> 24) != 0;
        for (int i = 0; i < width * height; ++i) {
            if (!reached[i]) continue;
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = i % width + dx, y = i / width + dy;
                    if (x >= 0 && y >= 0 && x < width && y < height && !reached[y * width + x]) edge = true;
                }
            if (edge) queue.push_back(i);
        }
        for (size_t next = 0; next < queue.size(); ++next) {
            const int x0 = queue[next] % width, y0 = queue[next] / width;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = x0 + dx, y = y0 + dy;
                    if (x < 0 || y < 0 || x >= width || y >= height || reached[y * width + x]) continue;
                    reached[y * width + x] = 1;
                    p[y * stride + x] = p[y0 * stride + x0] & 0x00FFFFFFu;
                    queue.push_back(y * width + x);
                }
        }
    };
    struct Case {
        int width, height, visibleOneIn;
    };
    const Case cases[] = {{1, 1, 2}, {1, 9, 4}, {13, 1, 5}, {2, 2, 3}, {37, 23, 40}, {64, 48, 7}, {31, 17, 600}};
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const int stride = c.width + 3;
        std::vector<uint32_t> pixels(static_cast<size_t>(stride) * c.height);
        for (uint32_t& p : pixels) p = (next() >> 8) & 0x00FFFFFFu;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (next() % c.visibleOneIn == 0) pixels[y * stride + x] |= (next() % 255 + 1) << 24;
        std::vector<uint32_t> expected = pixels;
        plainFill(expected, stride, c.width, c.height);
        Kesh::fillTransparentPixels(reinterpret_cast<uint8_t*>(pixels.data()), stride * 4, c.width, c.height);
        EXPECT_EQ(pixels, expected);
    }
}

TEST(ImageLoader, InterlacedImageDecodesLikeThePlainOne) {
    std::vector<uint32_t> argb(11 * 9);
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    PngSpec desc = ResourceTest::rgbaSpec(11, 9, argb);
    desc.interlaced = true;
    KeshTest::TempDir dir;
    int w = 0, h = 0;
    EXPECT_EQ(decodeAll(dir.write("i.png", makePng(desc)), w, h), argb);
    EXPECT_EQ(w, 11);
    EXPECT_EQ(h, 9);
}

// A palette picture that is not interlaced is expanded by the loader's own
// table, an interlaced one by libpng. At each index depth, with clear and
// half-clear entries and rows that end inside an index byte, both give the
// words of the same picture written as RGBA, also when the rows are copied
// (a decode narrower than the picture) and in the 8-bit form (red as the
// file gives it: only the caller's rows are filled).
TEST(ImageLoader, PalettePicturesDecodeLikeTheirRgbaForm) {
    const int width = 13, height = 5;
    KeshTest::TempDir dir;
    for (const int depth : {1, 2, 4, 8}) {
        const uint32_t colours = std::min(1u << depth, 40u);
        std::vector<uint32_t> argb(width * height);
        for (size_t i = 0; i < argb.size(); ++i) {
            const uint32_t c = static_cast<uint32_t>(i * 7 + i / width) % colours;
            const uint32_t alpha = c == 1 ? 0u : c == 2 ? 0x80u : 0xFFu;
            argb[i] = (alpha << 24) | (c * 0x250B13u & 0xFFFFFFu);
        }
        auto filled = [&](int w, int h) {
            std::vector<uint32_t> words(argb.size(), 0x11111111u);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) words[y * width + x] = argb[y * width + x];
            Kesh::fillTransparentPixels(reinterpret_cast<uint8_t*>(words.data()), width * 4, w, h);
            return words;
        };
        for (const bool interlaced : {false, true}) {
            SCOPED_TRACE(std::to_string(depth) + (interlaced ? " bits, interlaced" : " bits"));
            PngSpec desc = ResourceTest::paletteSpec(width, height, argb, depth);
            ASSERT_FALSE(desc.rows.empty());
            desc.interlaced = interlaced;
            const std::string path = dir.write("p.png", makePng(desc));
            int w = 0, h = 0;
            EXPECT_EQ(decodeAll(path, w, h), filled(width, height));
            ImageLoader loader(nullptr, Kesh::utf8string(path));
            std::vector<uint32_t> copied(argb.size(), 0x11111111u);
            ASSERT_TRUE(loader.decodeArgb(reinterpret_cast<uint8_t*>(copied.data()), width * 4, width - 1, height - 1));
            EXPECT_EQ(copied, filled(width - 1, height - 1));
            std::vector<uint8_t> red(argb.size());
            ASSERT_TRUE(loader.decodeInto8(red.data(), width, height));
            for (size_t i = 0; i < argb.size(); ++i) EXPECT_EQ(red[i], uint8_t(argb[i] >> 16)) << i;
        }
    }
}

// Rows that take the whole image get libpng's rows straight; narrower or
// shorter ones a copy of the loader's own. Both give the same words, and a
// decode after a straight one (which keeps nothing) reads the file again.
TEST(ImageLoader, StraightAndCopiedDecodesGiveTheSamePixels) {
    std::vector<uint32_t> argb(13 * 7);
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = (i % 5 == 0 ? 0u : 0xFF000000u) | static_cast<uint32_t>(i * 2654435761u >> 8);
    KeshTest::TempDir dir;
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        PngSpec desc = ResourceTest::rgbaSpec(13, 7, argb);
        desc.interlaced = interlaced;
        ImageLoader loader(nullptr, Kesh::utf8string(dir.write("s.png", makePng(desc))));
        // What each decode should give: the words laid out at the pitch of
        // 15, their transparent ones filled, the margin as it was.
        const int pitch = 15 * 4;
        auto expected = [&](int width, int height) {
            std::vector<uint32_t> words(15 * 7, 0x11111111u);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) words[y * 15 + x] = argb[y * 13 + x];
            Kesh::fillTransparentPixels(reinterpret_cast<uint8_t*>(words.data()), pitch, width, height);
            return words;
        };
        std::vector<uint32_t> straight(15 * 7, 0x11111111u), again = straight, copied = straight;
        ASSERT_TRUE(loader.decodeArgb(reinterpret_cast<uint8_t*>(straight.data()), pitch, 13, 7));
        EXPECT_EQ(straight, expected(13, 7));
        ASSERT_TRUE(loader.decodeArgb(reinterpret_cast<uint8_t*>(again.data()), pitch, 13, 7));
        EXPECT_EQ(again, straight);
        // One column and one row short: the loader's own pixels, copied.
        ImageLoader other(nullptr, loader.getFile());
        ASSERT_TRUE(other.decodeArgb(reinterpret_cast<uint8_t*>(copied.data()), pitch, 12, 6));
        EXPECT_EQ(copied, expected(12, 6));
    }
}

TEST(ImageLoader, WritesRowsAtThePitchAndEightBitForm) {
    KeshTest::TempDir dir;
    const std::string path = dir.write("a.png", ResourceTest::makeRgbaPng(2, 2, {0x01020304u, 0x05060708u,
                                                                                0x090A0B0Cu, 0x0D0E0F10u}));
    ImageLoader loader(nullptr, Kesh::utf8string(path));
    int w = -1, h = -1;
    ASSERT_TRUE(loader.getSize(w, h));
    // Three words a row: the third stays as it was.
    std::vector<uint32_t> target(6, 0x11111111u);
    ASSERT_TRUE(loader.decodeArgb(reinterpret_cast<uint8_t*>(target.data()), 12, w, h));
    EXPECT_EQ(target, (std::vector<uint32_t>{0x01020304u, 0x05060708u, 0x11111111u, 0x090A0B0Cu, 0x0D0E0F10u,
                                             0x11111111u}));
    // The red channel, rows without gaps; a second decode reuses the pixels.
    uint8_t bytes[4] = {};
    ASSERT_TRUE(loader.decodeInto8(bytes, w, h));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x02, 0x06, 0x0A, 0x0E}));
}

TEST(ImageLoader, DamagedFilesAreFailuresNotCrashes) {
    KeshTest::TempDir dir;
    const std::string good = ResourceTest::makeRgbaPng(4, 4, std::vector<uint32_t>(16, 0xFF00FF00u));
    std::string badCrc = good;
    badCrc[20] ^= 0x40;  // inside IHDR
    std::string truncated = good.substr(0, good.size() - 30);
    std::string garbledData = good;
    for (size_t i = 41; i < good.size() - 16; ++i) garbledData[i] = static_cast<char>(i * 7);
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"not a png", "GIF89a-------------", false},
        {"signature only, 3 bytes", good.substr(0, 3), false},
        {"signature only", good.substr(0, 8), false},
        {"header crc", badCrc, false},
        {"pixels cut off", truncated, true},
        {"garbled pixels", garbledData, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageLoader loader(nullptr, Kesh::utf8string(dir.write("bad.png", c.bytes)));
        int w = -1, h = -1;
        EXPECT_EQ(loader.getSize(w, h), c.opens);
        if (!c.opens) continue;
        std::vector<uint32_t> pixels(16);
        EXPECT_FALSE(loader.decodeArgb(reinterpret_cast<uint8_t*>(pixels.data()), 16, 4, 4));
        // A second attempt answers the same, without reading again.
        EXPECT_FALSE(loader.decodeArgb(reinterpret_cast<uint8_t*>(pixels.data()), 16, 4, 4));
    }
    ImageLoader missing(nullptr, Kesh::utf8string(dir.path() + "/missing.png"));
    EXPECT_FALSE(missing.open());
}

// The image data's damage: each IDAT chunk's CRC guards its bytes, and
// where the CRC is made to match, zlib's and libpng's own checks of what
// the bytes say. zlib's Adler-32 of the inflated rows is not checked, so a
// changed pixel byte behind a matching CRC gives that pixel, not a failure.
TEST(ImageLoader, DamagedImageDataIsCaughtByItsChunkCrc) {
    std::vector<uint32_t> argb(16);
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0A0B0Cu);
    PngSpec desc = ResourceTest::rgbaSpec(4, 4, argb);
    // Stored, unfiltered: the chunk's data is the zlib header (2 bytes), the
    // block's header (5), each row's filter byte and its 16 bytes, then the
    // Adler-32 (4).
    desc.compressionLevel = 0;
    const std::string good = makePng(desc);
    const size_t idat = good.find("IDAT") - 4;
    ASSERT_EQ(good.substr(idat + 4, 4), "IDAT");
    const size_t data = idat + 8;
    const size_t length = (uint8_t(good[idat + 2]) << 8) | uint8_t(good[idat + 3]);
    ASSERT_EQ(length, 2u + 5u + 4u * 17u + 4u);
    std::vector<uint32_t> redChanged = argb;
    redChanged[0] ^= 0x00FF0000u;
    struct Case {
        const char* name;
        size_t offset;  // into the chunk's data
        uint8_t flip;
        bool fixCrc;
        bool decodes;
        std::vector<uint32_t> pixels;  // when it decodes
        const char* error;             // a part of libpng's reason, else
    };
    const Case cases[] = {
        {"pixel byte, crc kept", 8, 0xFF, false, false, {}, "CRC"},
        {"adler-32, crc kept", length - 1, 0x01, false, false, {}, "CRC"},
        {"zlib header, crc fixed", 1, 0x01, true, false, {}, "header"},
        {"filter type, crc fixed", 7, 0x09, true, false, {}, "filter"},
        {"adler-32, crc fixed", length - 1, 0x01, true, true, argb, ""},
        // The case only the Adler-32 would catch: the changed byte is read.
        {"pixel byte, crc fixed", 8, 0xFF, true, true, redChanged, ""},
    };
    KeshTest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        bytes[data + c.offset] = static_cast<char>(bytes[data + c.offset] ^ c.flip);
        if (c.fixCrc) fixChunkCrc(bytes, idat);
        ImageLoader loader(nullptr, Kesh::utf8string(dir.write("d.png", bytes)));
        std::vector<uint32_t> pixels(16, 0x11111111u);
        EXPECT_EQ(loader.decodeArgb(reinterpret_cast<uint8_t*>(pixels.data()), 16, 4, 4), c.decodes);
        if (c.decodes)
            EXPECT_EQ(pixels, c.pixels);
        else
            EXPECT_NE(loader.getError().find(c.error), std::string::npos) << loader.getError();
    }
}

TEST(ImageLoader, AbsurdSizesAreRefusedBeforeDecoding) {
    KeshTest::TempDir dir;
    std::string png = ResourceTest::makeRgbaPng(1, 1, {0xFFFFFFFFu});
    // IHDR starts at byte 8; width at 16, height at 20.
    auto setSize = [&](uint32_t width, uint32_t height) {
        std::string copy = png;
        for (int i = 0; i < 4; ++i) {
            copy[16 + i] = static_cast<char>(width >> (24 - 8 * i));
            copy[20 + i] = static_cast<char>(height >> (24 - 8 * i));
        }
        fixChunkCrc(copy, 8);
        return copy;
    };
    {
        // 16384 x 16384 x 4 bytes is 1 GiB.
        ImageLoader loader(nullptr, Kesh::utf8string(dir.write("huge.png", setSize(16384, 16384))));
        int w = -1, h = -1;
        EXPECT_FALSE(loader.getSize(w, h));
        EXPECT_TRUE(loader.isTooBig());
    }
    {
        // Within the byte limit, beyond the size the caller allows.
        ImageLoader loader(nullptr, Kesh::utf8string(dir.write("wide.png", setSize(4096, 2))));
        loader.setMaxSize(2048, 2048);
        EXPECT_FALSE(loader.open());
        EXPECT_TRUE(loader.isTooBig());
    }
    {
        // Accepted by size, but the pixels are not there: a plain failure.
        ImageLoader loader(nullptr, Kesh::utf8string(dir.write("big.png", setSize(4096, 4096))));
        int w = -1, h = -1;
        EXPECT_TRUE(loader.getSize(w, h));
        EXPECT_EQ(w, 4096);
        std::vector<uint8_t> row(4096 * 4);
        EXPECT_FALSE(loader.decodeInto8(row.data(), 1, 1));
    }
}

TEST(ImageLoader, SameFileMeansSameLoader) {
    ImageLoader a(nullptr, "img/a.png"), b(nullptr, "img/a.png"), c(nullptr, "img/A.png");
    EXPECT_TRUE(a.isSameAs(b));
    EXPECT_FALSE(a.isSameAs(c));
}
