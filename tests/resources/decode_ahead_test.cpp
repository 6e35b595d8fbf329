// Pictures decoded ahead on the worker thread: the same pixels as the
// loader's, no picture for a file that does not decode, a picture asked for
// while it is still queued or decoding, and the worker let go with decodes
// still queued.

#include <gtest/gtest.h>

#include <vector>

#include "png_fixtures.h"
#include "resources/decode_ahead.h"
#include "resources/image_loader.h"
#include "support/test_support.h"

using Kesh::DecodeAhead;
using Kesh::utf8string;

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A picture of every colour and some clear pixels (which the loader gives
// the colour beside them), different for each seed.
std::vector<uint32_t> pattern(int width, int height, uint32_t seed) {
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
    uint32_t state = seed * 2654435761u + 1;
    for (uint32_t& p : argb) {
        state = state * 1664525u + 1013904223u;
        p = (state >> 8) | ((state & 3) == 0 ? 0u : 0xFF000000u);
    }
    return argb;
}

// What the loader makes of the file on disk.
DecodeAhead::Pixels loaderPixels(const std::string& path) {
    Kesh::ImageLoader loader(nullptr, utf8string(path));
    int width = 0, height = 0;
    if (!loader.getSize(width, height) || !loader.readHeader()) return {};
    DecodeAhead::Pixels pixels(static_cast<size_t>(width) * height);
    if (!loader.decodeArgb(reinterpret_cast<uint8_t*>(pixels.data()), width * 4, width, height)) return {};
    return pixels;
}

}  // namespace

TEST(DecodeAheadTest, PicturesComeOutAsTheLoaderDecodesThem) {
    KeshTest::TempDir dir;
    const std::vector<uint32_t> four = {0xFFFF0000u, 0x00000000u, 0xFF00FF00u, 0x800000FFu};
    std::vector<uint32_t> fourColours(48 * 20);
    for (size_t i = 0; i < fourColours.size(); ++i) fourColours[i] = four[(i / 7 + i / 48) % 4];
    const std::pair<const char*, std::string> files[] = {
        {"rgba.png", ResourceTest::makeRgbaPng(37, 23, pattern(37, 23, 1))},
        {"palette.png", ResourceTest::makePng(ResourceTest::paletteSpec(48, 20, fourColours, 2))},
        {"opaque.png", ResourceTest::makeRgbaPng(5, 300, std::vector<uint32_t>(1500, 0xFF204060u))},
    };
    DecodeAhead ahead;
    for (const auto& [name, png] : files) ahead.request(name, bytesOf(png));
    for (const auto& [name, png] : files) {
        SCOPED_TRACE(name);
        const DecodeAhead::Pixels expected = loaderPixels(dir.write(name, png));
        ASSERT_FALSE(expected.empty());
        std::unique_ptr<DecodeAhead::Picture> picture = ahead.take(name);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pixels, expected);
        EXPECT_EQ(static_cast<size_t>(picture->width) * picture->height, expected.size());
        // Handed over: a second take finds nothing, and nothing is held.
        EXPECT_FALSE(ahead.isRequested(name));
        EXPECT_EQ(ahead.take(name), nullptr);
    }
    EXPECT_EQ(ahead.getHeldBytes(), 0u);
}

TEST(DecodeAheadTest, AFileThatDoesNotDecodeLeavesNoPicture) {
    std::string damaged = ResourceTest::makeRgbaPng(8, 8, std::vector<uint32_t>(64, 0xFF102030u));
    for (size_t i = 41; i < damaged.size() - 16; ++i) damaged[i] = static_cast<char>(i * 13);
    const std::string pixel = ResourceTest::makeRgbaPng(1, 1, {0xFFFFFFFFu});
    struct Case {
        const char* name;
        std::string bytes;
        int maxWidth;
    } cases[] = {
        {"empty", "", 0},
        {"short", "\x89PNG", 0},
        {"text", "not a png at all, but long enough", 0},
        {"damaged", damaged, 0},
        {"cut short", pixel.substr(0, pixel.size() / 2), 0},
        {"too wide", ResourceTest::withDeclaredSize(pixel, 4096, 1), 2048},
        {"too many bytes", ResourceTest::withDeclaredSize(pixel, 1u << 15, 1u << 15), 0},
    };
    DecodeAhead ahead;
    for (const Case& c : cases) ahead.request(c.name, bytesOf(c.bytes), c.maxWidth, c.maxWidth);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ahead.take(c.name), nullptr);
        EXPECT_FALSE(ahead.isRequested(c.name));
    }
    EXPECT_EQ(ahead.take("never asked for"), nullptr);
    EXPECT_EQ(ahead.getHeldBytes(), 0u);
}

TEST(DecodeAheadTest, APictureTakenBeforeItsDecodeEndsIsWaitedForOrDecodedThere) {
    // Many large pictures, taken last first at once: each is still queued
    // (decoded by the taking thread), decoding (waited for) or done.
    constexpr int kPictures = 12, kSide = 256;
    std::vector<std::string> pngs;
    DecodeAhead ahead;
    for (int i = 0; i < kPictures; ++i) {
        pngs.push_back(ResourceTest::makeRgbaPng(kSide, kSide, pattern(kSide, kSide, i)));
        ahead.request(utf8string(std::to_string(i)), bytesOf(pngs.back()));
        // Asked again while queued: still one decode.
        ahead.request(utf8string(std::to_string(i)), bytesOf("not a png"));
    }
    KeshTest::TempDir dir;
    for (int i = kPictures - 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        std::unique_ptr<DecodeAhead::Picture> picture = ahead.take(utf8string(std::to_string(i)));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pixels, loaderPixels(dir.write("p.png", pngs[i])));
    }
    EXPECT_EQ(ahead.getHeldBytes(), 0u);
}

TEST(DecodeAheadTest, ItsWorkerIsLetGoWithDecodesStillQueued) {
    const std::string png = ResourceTest::makeRgbaPng(512, 512, pattern(512, 512, 7));
    for (int round = 0; round < 3; ++round) {
        DecodeAhead ahead;
        for (int i = 0; i < 16; ++i) ahead.request(utf8string(std::to_string(i)), bytesOf(png));
        if (round == 1) ahead.clear();
        if (round == 2) {
            // Cleared, then asked again: a new decode.
            ahead.clear();
            ahead.request("again", bytesOf(png));
            EXPECT_NE(ahead.take("again"), nullptr);
            EXPECT_EQ(ahead.take("3"), nullptr);
        }
    }
}

TEST(DecodeAheadTest, APictureBeyondTheHeldBytesIsDropped) {
    const std::string png = ResourceTest::makeRgbaPng(16, 16, pattern(16, 16, 3));
    DecodeAhead none(0);
    none.request("a", bytesOf(png));
    EXPECT_EQ(none.take("a"), nullptr);
    DecodeAhead one(16 * 16 * 4);
    one.request("a", bytesOf(png));
    EXPECT_NE(one.take("a"), nullptr);
}
