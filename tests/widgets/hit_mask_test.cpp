// The per-pixel hit test: most significant bit first, frames stacked from
// top to bottom, and frame indexes or counts the mask cannot have.

#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "widgets/hit_mask.h"

using namespace Kesh;

namespace {

class MaskPart : public iHitMask {
public:
    std::shared_ptr<Image> getSourceImage() const override { return nullptr; }
};

// A pixel of the pattern: set on every fifth diagonal, so that bits cross
// byte ends with a width of 9.
bool solid(int x, int row) { return (x + row) % 5 == 0; }

// A bit mask of 9 x 30 pixels in three frames of 10 rows, read from a PNG.
std::shared_ptr<Mask> patternMask(const KeshTest::TempDir& dir) {
    const int w = 9, h = 30;
    std::vector<unsigned char> grey(w * h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) grey[row * w + x] = solid(x, row) ? 255 : 0;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_GRAY;
    const std::string file = dir.path() + "/mask.png";
    EXPECT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, grey.data(), 0, nullptr));
    auto mask = std::make_shared<Mask>(file.c_str(), Mask::BitMask, 3);
    EXPECT_EQ(mask->load(0.5f, nullptr), -1);
    return mask;
}

}  // namespace

TEST(HitMaskTest, PointsTestTheirFramesRows) {
    KeshTest::TempDir dir;
    MaskPart part;
    EXPECT_EQ(part.hitTest(0, 0), iHitMask::NoMask);
    EXPECT_FALSE(part.isHit(0, 0)) << "no mask is no hit";

    part.setMask(patternMask(dir));
    part.setMaskFrame(1);
    struct Case {
        int x, y;
        int expected;
    };
    // Frame 1 is rows 10 to 19.
    const Case cases[] = {
        {0, 0, solid(0, 10)}, {1, 0, solid(1, 10)}, {8, 9, solid(8, 19)}, {7, 9, solid(7, 19)},
        {5, 4, solid(5, 14)}, {6, 4, solid(6, 14)}, {-1, 0, 0},           {9, 0, 0},
        {0, -1, 0},           {0, 10, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(part.hitTest(c.x, c.y), c.expected) << c.x << "," << c.y;
    // Truncated toward zero: (2.9, -0.7) is the pixel (2, 0).
    EXPECT_EQ(part.isHit(2.9f, -0.7f), solid(2, 10) == 1);
    EXPECT_FALSE(part.isHit(1e30f, 0));
}

TEST(HitMaskTest, FramesTheMaskCannotHaveMiss) {
    KeshTest::TempDir dir;
    MaskPart part;
    auto mask = patternMask(dir);
    part.setMask(mask);
    // As four frames of 7 rows, rows 28 and 29 belong to no frame; (2, 28)
    // is set there.
    mask->setFrameCount(4);
    ASSERT_TRUE(solid(2, 28));
    part.setMaskFrame(3);
    EXPECT_EQ(part.hitTest(2, 0), solid(2, 21) ? iHitMask::Hit : iHitMask::Miss);
    for (int frame : {4, -1, 1 << 30}) {
        part.setMaskFrame(frame);
        EXPECT_EQ(part.hitTest(2, 0), iHitMask::Miss) << "frame " << frame;
    }
    part.setMaskFrame(0);
    EXPECT_EQ(part.hitTest(0, 0), iHitMask::Hit);
    for (int count : {0, -2}) {
        mask->setFrameCount(count);
        EXPECT_EQ(part.hitTest(0, 0), iHitMask::Miss) << "frame count " << count;
    }
    // A mask whose image could not be read holds no pixels.
    part.setMask(std::make_shared<Mask>((dir.path() + "/missing.png").c_str(), Mask::BitMask));
    EXPECT_EQ(part.hitTest(0, 0), iHitMask::Miss);
}

TEST(HitMaskTest, ResetAndANewMaskGoBackToFrameZero) {
    KeshTest::TempDir dir;
    MaskPart part;
    part.setMaskFrame(2);
    part.setThreshold(0.3f);
    part.setMask(patternMask(dir));
    EXPECT_EQ(part.getMaskFrame(), 0);
    part.setMaskFrame(2);
    part.reset();
    EXPECT_EQ(part.getMask(), nullptr);
    EXPECT_EQ(part.getMaskFrame(), 0);
    EXPECT_EQ(part.getThreshold(), -1.0f);
}
