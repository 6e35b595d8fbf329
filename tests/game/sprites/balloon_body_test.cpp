// Balloon bodies over a renderer on the software device, the slices and tips
// small letter pictures in the section "game": the grid and tip arithmetic,
// the tip chosen, measuring, the copied picture with its transparent strip,
// and what builds nothing.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/sprites/balloon_body.h"
#include "scenes/painter_fixture.h"

using namespace Kesh;

namespace {

// 2 x 2 slices, one letter each; a small pointer 2 wide and 3 high that
// carries its own piece of the bottom edge and transparent pixels; a
// medium pointer 4 x 1; a custom tip 1 x 1. The suffix "_gap" lacks its
// bottom slice. Transparent pixels load as transparent white ('c').
class BalloonBodyTest : public PainterTest::PainterFixture {
protected:
    // Each of the nine slices is a 2 x 2 picture of one letter, 'A' for topleft through 'I' for
    // bottomright. Every image id gets a resource entry in the section "game" before the fixture's
    // pieces loads them. The sprite is made last, once the resources are in place.
    void SetUp() override {
        PainterFixture::SetUp();
        // A fatal failure in the base setup stops the setup here, so nothing is loaded on top of
        // it.
        if (HasFatalFailure()) return;
        std::map<std::string, std::vector<std::string>> images;
        const char* const names[] = {"topleft", "top",        "topright", "left",       "middle",
                                     "right",   "bottomleft", "bottom",   "bottomright"};
        for (int i = 0; i < 9; ++i) {
            const std::string letter(2, char('A' + i));
            images[std::string("balloon_") + names[i]] = {letter, letter};
            // Index 7 is "bottom", so the "_gap" set has every slice but that one; the
            // missing-slice cases below rely on it.
            if (i != 7) images[std::string("balloon_") + names[i] + "_gap"] = {letter, letter};
        }
        images["balloon_pointer_small"] = {"ww", "w.", "b."};
        images["balloon_pointer_small_gap"] = {"ww", "w.", "b."};
        images["balloon_pointer_medium"] = {"kkkk"};
        images["star"] = {"a"};
        std::string list;
        // The id is used twice, as the file name under "p/" and as the image id, so a picture and
        // the name it is found by always agree.
        for (const auto& [id, rows] : images)
            list += "[\"p/" + id + ".png\"] = { class = \"Image\", id = \"" + id + "\", sections = \"game\" },\n";
        pieces(images, list);
        sprite = new Sprite();
    }
    // The sprite and every cached slice are dropped before the base fixture's own teardown runs.
    void TearDown() override {
        sprite = nullptr;
        cache.clear();
        PainterFixture::TearDown();
    }

    // Both outputs are reset to -1 before each call, so a test can tell a create that wrote
    // nothing from one that did; the failure cases expect -1 and (-1, -1) afterwards.
    std::shared_ptr<Image> build(const BalloonBody::Request& request) {
        totalHeight = -1;
        tip = PointF(-1, -1);
        return BalloonBody::create(sprite.get(), cache, request, totalHeight, &tip);
    }

    SmartPtr<Sprite> sprite;
    BalloonBody::SliceCache cache;
    int totalHeight = -1;
    PointF tip;
};

// The defaults give a small pointer in the centre with no shift, and measureOnly is on, so only
// tests that clear it get a picture.
BalloonBody::Request request(int width, int height, int tipType = BalloonBody::TipPoint,
                             int tipSide = BalloonBody::TipCenter, int tipShift = 0) {
    BalloonBody::Request r;
    r.width = width;
    r.height = height;
    r.tipType = tipType;
    r.tipSide = tipSide;
    r.tipShift = tipShift;
    r.measureOnly = true;
    return r;
}

TEST_F(BalloonBodyTest, TheBodyIsWholeTilesAroundTheContentAndTheTip) {
    struct Case {
        const char* what;
        BalloonBody::Request r;
        int width, fullHeight, totalHeight;
        float tipX;
    };
    // With 2-unit slices, 5 rounds up to 6 (three tiles). The small pointer is 3 high and hangs 1
    // below the 6-high body, so the full height is 7 and the tip is at the middle, x 3. The 1-high
    // medium pointer adds nothing below. The tip keeps one 2-unit corner plus half a pointer from
    // either side: at most 10 - 2 - 1 = 7 and at least 2 + 1 = 3. So shifts of 10 and -10 stop
    // there, while a shift of 1 moves 5 to 6.
    const Case cases[] = {
        {"one tile past the corners", request(5, 5), 6, 7, 6, 3},
        {"no room asked: as wide as the tip", request(0, 0), 6, 5, 4, 3},
        {"a wider tip widens the body", request(0, 0, BalloonBody::TipMediumPoint), 8, 4, 4, 4},
        {"wide: centred", request(9, 4), 10, 5, 4, 5},
        {"left", request(9, 4, BalloonBody::TipPoint, BalloonBody::TipLeft), 10, 5, 4, 3},
        {"right", request(9, 4, BalloonBody::TipPoint, BalloonBody::TipRight), 10, 5, 4, 7},
        {"shifted past the right corner", request(9, 4, BalloonBody::TipPoint, BalloonBody::TipCenter, 10), 10, 5, 4,
         7},
        {"shifted past the left corner", request(9, 4, BalloonBody::TipPoint, BalloonBody::TipCenter, -10), 10, 5, 4,
         3},
        {"shifted a little", request(9, 4, BalloonBody::TipPoint, BalloonBody::TipCenter, 1), 10, 5, 4, 6},
        {"custom without its image: the small pointer", [] {
             auto r = request(5, 5, BalloonBody::TipCustom);
             r.customTip = "missing";
             return r;
         }(), 6, 7, 6, 3},
        {"custom", [] {
             auto r = request(5, 5, BalloonBody::TipCustom);
             r.customTip = "star";
             return r;
         }(), 6, 6, 6, 2},
    };
    for (const Case& c : cases) {
        // A non-null image is set before each build so the next checks show that measuring removes
        // it.
        sprite->setImage(std::make_shared<Image>());
        EXPECT_FALSE(build(c.r)) << c.what;
        EXPECT_FALSE(sprite->getImage()) << c.what << ": measuring clears the image";
        EXPECT_EQ(sprite->getSize(), PointF(float(c.width), float(c.fullHeight))) << c.what;
        EXPECT_EQ(totalHeight, c.totalHeight) << c.what;
        // In every case the tip's y is the full height, the bottom of the picture with the
        // pointer.
        EXPECT_EQ(tip, PointF(c.tipX, float(c.fullHeight))) << c.what;
    }
}

TEST_F(BalloonBodyTest, SlicesAreCopiedInPlaceWithTheTipLastOverATransparentStrip) {
    BalloonBody::Request r = request(5, 5);
    r.measureOnly = false;
    std::shared_ptr<Image> image = build(r);
    ASSERT_TRUE(image);
    EXPECT_EQ(sprite->getImage(), image);
    EXPECT_EQ(sprite->getSize(), PointF(6, 7));
    // Rows 0 to 3 are the top and middle slices. In rows 4 and 5 the 2-wide pointer covers the
    // whole 2-unit bottom middle, so no 'H' shows. Row 6 is the strip below the body, transparent
    // ('c') except for the pointer's third row.
    const std::vector<std::string> expected = {"AABBCC", "AABBCC", "DDEEFF", "DDEEFF", "GGwwII", "GGwcII", "ccbccc"};
    EXPECT_EQ(picture(*image->firstFrame()), expected);
    EXPECT_EQ(image->firstFrame()->size, Point_t<int>(6, 7));

    // Built without a parent: only the answer.
    BalloonBody::Request wide = request(9, 9, BalloonBody::TipMediumPoint);
    wide.measureOnly = false;
    int height = 0;
    // A null sprite and a null tip pointer leave only the returned image and the height written. 9
    // rounds up to 10 and the 1-high medium pointer adds nothing below, so the height is 10.
    std::shared_ptr<Image> alone = BalloonBody::create(nullptr, cache, wide, height, nullptr);
    ASSERT_TRUE(alone);
    EXPECT_EQ(height, 10);
    // The 6-unit middle span repeats each 2-unit slice three times. The 4-wide pointer is drawn
    // over the top row of the bottom edge at columns 3 to 6, centred in the 10 columns.
    const std::vector<std::string> wideRows = {"AABBBBBBCC", "AABBBBBBCC", "DDEEEEEEFF", "DDEEEEEEFF", "DDEEEEEEFF",
                                               "DDEEEEEEFF", "DDEEEEEEFF", "DDEEEEEEFF", "GGHkkkkHII", "GGHHHHHHII"};
    EXPECT_EQ(picture(*alone->firstFrame()), wideRows);
}

TEST_F(BalloonBodyTest, NoTipOrAMissingSliceBuildsNothing) {
    struct Case {
        const char* what;
        int tipType;
        const char* suffix;
        bool measure;
    };
    // Type 9 is not a tip type, and the fixture has no bubble image, so both cases end like
    // TipNone.
    const Case cases[] = {
        {"no tip", BalloonBody::TipNone, "", false},     {"no tip, measuring", BalloonBody::TipNone, "", true},
        {"unknown tip", 9, "", false},                   {"no bubble image", BalloonBody::TipBubble, "", false},
        {"a missing slice", BalloonBody::TipPoint, "_gap", false},
        {"a missing slice, measuring", BalloonBody::TipPoint, "_gap", true},
    };
    for (const Case& c : cases) {
        // The cache is cleared each time so that a slice loaded by an earlier case cannot stand in
        // for the missing one. The parent gets a 3 x 3 size and no image so the checks below show
        // that nothing changed.
        cache.clear();
        sprite->setImage(nullptr);
        sprite->setSize(3, 3);
        BalloonBody::Request r = request(5, 5, c.tipType);
        r.suffix = c.suffix;
        r.measureOnly = c.measure;
        EXPECT_FALSE(build(r)) << c.what;
        EXPECT_EQ(sprite->getSize(), PointF(3, 3)) << c.what << ": the parent is untouched";
        EXPECT_EQ(totalHeight, -1) << c.what;
        EXPECT_EQ(tip, PointF(-1, -1)) << c.what;
    }
    // A filled cache is kept: the gap's suffix no longer matters for the
    // slices, only for the tip.
    cache.clear();
    build(request(5, 5));
    BalloonBody::Request r = request(5, 5);
    r.suffix = "_gap";
    // The "_gap" pointer exists, so the tip is found even though the "_gap" bottom slice is not.
    // The 6 expected is the 5 x 5 body height from the first test.
    build(r);
    EXPECT_EQ(totalHeight, 6) << "the cached slices";
}

}  // namespace
