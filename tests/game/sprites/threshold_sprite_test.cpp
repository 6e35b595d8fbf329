// Threshold sprites over a renderer on the software device, with their
// images and masks from a resource list: progress clamping, the rounded
// threshold, the band and its ends, inverse, recomputation only when the
// threshold moves, the mask from setup, the Lua members and creation by
// class name; masks and pictures that do not fit the source.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/sprites/threshold_sprite.h"
#include "platform/platform.h"
#include "scenes/painter_fixture.h"

namespace {

using Kesh::LuaVar;

// The source: 4 x 2 pixels of distinct opaque colours.
uint32_t sourcePixel(int x, int y) { return 0xFF000000u | uint32_t(0x102030 * (1 + x + 4 * y)); }

// The grey mask under it.
const int kMask[2][4] = {{0, 76, 77, 255}, {1, 128, 129, 254}};

uint32_t grey(int v) { return 0xFF000000u | uint32_t(v) * 0x010101u; }

class ThresholdSpriteTest : public PainterTest::PainterFixture {
protected:
    void SetUp() override {
        PainterFixture::SetUp();
        if (HasFatalFailure()) return;
        app_->registry().registerNode<ThresholdSprite>("ThresholdSprite");
        std::vector<uint32_t> source, mask;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                source.push_back(sourcePixel(x, y));
                mask.push_back(grey(kMask[y][x]));
            }
        dir_.write("t/source.png", ResourceTest::makeRgbaPng(4, 2, source));
        dir_.write("t/mask.png", ResourceTest::makeRgbaPng(4, 2, mask));
        // A mask smaller than the source, and two frames of 1 x 2 side by
        // side in one texture.
        dir_.write("t/small.png", ResourceTest::makeRgbaPng(2, 1, {grey(10), grey(10)}));
        dir_.write("t/pair.png", ResourceTest::makeRgbaPng(2, 2, {0xFF0000FFu, 0xFF00FF00u, 0xFF0000FFu, 0xFF00FF00u}));
        dir_.write("list.lua", R"(resourceList = {
            ["t/source.png"] = { class = "Image", id = "source", sections = "t" },
            ["t/pair.png"] = { class = "Image", id = "pair", cols = 2, sections = "t" },
            gm = { class = "Mask", id = "grey", alphaMask = "t/mask.png", sections = "t" },
            gu = { class = "Mask", id = "grey", alphaMask = "t/small.png", sections = "u" },
            sm = { class = "Mask", id = "small", alphaMask = "t/small.png", sections = "t" },
            bm = { class = "Mask", id = "bits", bitMask = "t/mask.png", sections = "t" },
        })");
        app_->manager().addResourceListFile("list.lua");
        app_->manager().loadResourceList();
        Kesh::Platform::clearDebugOutputRecord();
    }

    Kesh::SmartPtr<ThresholdSprite> create(const std::string& table) {
        return app_->registry().createFromTable<ThresholdSprite>(run("return " + table));
    }
    // The usual sprite: the source revealed through the grey mask.
    Kesh::SmartPtr<ThresholdSprite> clock() {
        return create(R"({ class = "ThresholdSprite", name = "clock", image = "source:t", thresholdMask = "grey",
                           section = "t" })");
    }

    void draw(ThresholdSprite& s) {
        auto g = renderer_->getBackBufferGraphics();
        ASSERT_TRUE(g);
        g->beginDraw();
        s.draw(g.get());
        g->endDraw();
    }

    static uint32_t pixel(const Kesh::Image& image, int x, int y) {
        auto frame = image.firstFrame();
        Kesh::ImageData& t = *frame->texture;
        EXPECT_TRUE(t.lock(Kesh::Lockable::kRead));
        uint32_t v = 0;
        std::memcpy(&v, t.getPixels() + (frame->rect.y + y) * t.getPitch() + (frame->rect.x + x) * 4, 4);
        t.unlock();
        return v;
    }
    // The sprite's picture, '#' for a shown pixel, '.' for a transparent
    // one; '?' where the colour is not the source's.
    static std::string picture(ThresholdSprite& s) {
        std::string out;
        for (int y = 0; y < 2; ++y) {
            if (y) out += '/';
            for (int x = 0; x < 4; ++x) {
                const uint32_t p = pixel(*s.getImage(), x, y);
                out += p == sourcePixel(x, y) ? '#' : p == (sourcePixel(x, y) & 0x00FFFFFFu) ? '.' : '?';
            }
        }
        return out;
    }
    static bool said(const std::string& text) {
        for (const std::string& line : Kesh::Platform::debugOutputRecord())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(ThresholdSpriteTest, ProgressIsClampedAndOnlyAChangeMarksTheSprite) {
    Kesh::SmartPtr<ThresholdSprite> s = clock();
    ASSERT_TRUE(s);
    app_->lua().getGlobals()["s"] = s->getLuaTable();
    struct Case {
        const char* value;
        float reads;
    };
    for (const Case& c : {Case{"-0.5", 0}, Case{"7", 1}, Case{"0.25", 0.25f}, Case{"0/0", 1}, Case{"-1/0", 0},
                          Case{"1/0", 1}}) {
        run(std::string("s.progress = ") + c.value);
        EXPECT_FLOAT_EQ(float(run("return s.progress").toNumber()), c.reads) << c.value;
    }
    draw(*s);
    EXPECT_FALSE(s->isDirty());
    run("s.progress = 1");
    EXPECT_FALSE(s->isDirty()) << "the same value again";
    run("s.progress = 0.5");
    EXPECT_TRUE(s->isDirty());
}

TEST_F(ThresholdSpriteTest, TheThresholdRoundsHalvesToEvenInSinglePrecision) {
    struct Case {
        float progress;
        int threshold;
    };
    for (const Case& c : {Case{0, 0}, Case{0.3f, 76}, Case{0.5f, 128}, Case{0.501f, 128}, Case{0.7f, 178},
                          Case{0.999f, 255}, Case{1, 255}})
        EXPECT_EQ(ThresholdSprite::thresholdOf(c.progress), c.threshold) << c.progress;
}

TEST_F(ThresholdSpriteTest, TheBandItsEndsAndInverseShapeThePicture) {
    Kesh::SmartPtr<ThresholdSprite> s = clock();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->getImage());
    EXPECT_EQ(s->getImage()->firstFrame()->texture->getName().bytes(), ThresholdSprite::kImageName);
    EXPECT_EQ(s->getSize(), Kesh::PointF(4, 2));
    app_->lua().getGlobals()["s"] = s->getLuaTable();
    // Mask values (rows): 0 76 77 255 / 1 128 129 254. Each step is a Lua
    // statement, then a draw.
    struct Step {
        const char* lua;
        const char* picture;
    };
    const Step steps[] = {
        {"s.progress = 0.3", ".#../#..."},  // 0 to 76 in the band, 0 only with canShowBlack
        {"s.progress = 0.5", ".##./##.."},
        {"s.progress = 1", ".###/####"},      // 255 shown with canShowWhite
        {"s.canShowWhite = false", ".###/####"},  // a flag alone changes nothing
        {"s.progress = 0.999", ".###/####"},  // still 255: no recomputation
        {"s.progress = 0.99", ".##./###."},   // 252
        {"s.progress = 1", ".##./####"},
        {"s.canShowBlack = true; s.progress = 0", "#.../...."},
        {"s.inverse = true", "#.../...."},
        {"s.progress = 0.3", "...#/...#"},  // stored 255 counts as 0, stored 254 as 1
        {"s.progress = 0.5", "...#/.###"},
    };
    for (const Step& step : steps) {
        run(step.lua);
        draw(*s);
        EXPECT_EQ(picture(*s), step.picture) << step.lua;
    }
    // A transparent pixel keeps its colour.
    EXPECT_EQ(pixel(*s->getImage(), 0, 1), sourcePixel(0, 1) & 0x00FFFFFFu);
}

TEST_F(ThresholdSpriteTest, TheMaskComesByNameWithItsSectionOrAsItIs) {
    struct Case {
        const char* setup;
        const char* mask;  // the full name expected, or "" for none
    };
    const Case cases[] = {
        {R"(thresholdMask = "grey", section = "u")", "grey:u"},
        {R"(thresholdMask = "grey:t", section = "u")", "grey:t"},
        {R"(thresholdMask = "small")", "small:t"},
        {R"(thresholdMask = "none", section = "t")", ""},
        {R"(thresholdMask = 5)", ""},
    };
    for (const Case& c : cases) {
        Kesh::SmartPtr<ThresholdSprite> s = create(std::string("{ class = \"ThresholdSprite\", ") + c.setup + " }");
        ASSERT_TRUE(s) << c.setup;
        EXPECT_EQ(s->getThresholdMask(), *c.mask ? app_->manager().getMask(c.mask) : nullptr) << c.setup;
        EXPECT_FALSE(s->getImage()) << "no image, no source";
    }
}

TEST_F(ThresholdSpriteTest, NoMaskOrNoSourceLeavesThePictureButTakesTheThreshold) {
    Kesh::SmartPtr<ThresholdSprite> s = create(R"({ class = "ThresholdSprite", image = "source:t" })");
    ASSERT_TRUE(s && s->getImage());
    ASSERT_TRUE(s->getImage()->firstFrame()->fillRect(0, 0, 4, 2, 0x12345678u));
    s->setProgress(0.5f);
    draw(*s);
    EXPECT_EQ(s->getLastThreshold(), 128);
    EXPECT_EQ(pixel(*s->getImage(), 3, 1), 0x12345678u);

    // Without a source, then given one: a new source recomputes whatever
    // the threshold.
    Kesh::SmartPtr<ThresholdSprite> t = create(R"({ class = "ThresholdSprite", thresholdMask = "grey:t" })");
    ASSERT_TRUE(t);
    t->setProgress(0.5f);
    draw(*t);
    EXPECT_EQ(t->getLastThreshold(), 128);
    EXPECT_FALSE(t->getImage());
    t->setSourceImage(app_->manager().getImage("source:t"));
    EXPECT_EQ(t->getLastThreshold(), INT_MIN);
    EXPECT_EQ(t->getSize(), Kesh::PointF(4, 2));
    draw(*t);
    EXPECT_EQ(picture(*t), ".##./##..");
}

TEST_F(ThresholdSpriteTest, LuaMembersAndCreationByClassName) {
    Kesh::SmartPtr<ThresholdSprite> s = create(R"({ class = "ThresholdSprite", progress = 0.5, inverse = true,
                                                    canShowBlack = true, canShowWhite = false })");
    ASSERT_TRUE(s);
    app_->lua().getGlobals()["s"] = s->getLuaTable();
    EXPECT_EQ(run("return tostring(getmetatable(s) == getClass('ThresholdSprite'))").toString().bytes(), "true");
    EXPECT_FLOAT_EQ(s->getProgress(), 0.5f);
    EXPECT_TRUE(s->isInverse());
    EXPECT_TRUE(s->getCanShowBlack());
    EXPECT_FALSE(s->getCanShowWhite());
    EXPECT_EQ(run("return tostring(s.inverse) .. ' ' .. s.minProgress").toString().bytes(), "true 0");
    run("s.minProgress = 0.5; s.inverse = false");
    EXPECT_FLOAT_EQ(s->getMinProgress(), 0);
    EXPECT_FALSE(s->isInverse());
    EXPECT_TRUE(run("return s.canShowWhite").isNil()) << "write only";
}

// Masks and pictures that do not cover the source: the recomputation
// keeps to what all three cover, and refuses what is no grey mask.
TEST_F(ThresholdSpriteTest, ASmallerMaskKeepsTheRecomputationWithinIt) {
    Kesh::SmartPtr<ThresholdSprite> s =
        create(R"({ class = "ThresholdSprite", image = "source:t", thresholdMask = "small:t" })");
    ASSERT_TRUE(s && s->getImage());
    ASSERT_TRUE(s->getImage()->firstFrame()->fillRect(0, 0, 4, 2, 0x12345678u));
    s->setProgress(0.5f);
    draw(*s);
    EXPECT_EQ(pixel(*s->getImage(), 0, 0), sourcePixel(0, 0));
    EXPECT_EQ(pixel(*s->getImage(), 1, 0), sourcePixel(1, 0));
    EXPECT_EQ(pixel(*s->getImage(), 2, 0), 0x12345678u);
    EXPECT_EQ(pixel(*s->getImage(), 0, 1), 0x12345678u);
}

TEST_F(ThresholdSpriteTest, AnImageSetLaterIsWrittenOnlyWithinItsFrame) {
    Kesh::SmartPtr<ThresholdSprite> s = clock();
    ASSERT_TRUE(s);
    app_->lua().getGlobals()["s"] = s->getLuaTable();
    // The first frame of "pair" is its left column: 1 x 2 of a 2 x 2
    // texture, beside the second frame.
    run(R"(s.image = "pair:t")");
    std::shared_ptr<Kesh::Image> pair = app_->manager().getImage("pair:t");
    ASSERT_EQ(s->getImage(), pair);
    s->setProgress(1);
    draw(*s);
    EXPECT_EQ(pixel(*pair, 0, 0), sourcePixel(0, 0) & 0x00FFFFFFu) << "mask 0";
    EXPECT_EQ(pixel(*pair, 0, 1), sourcePixel(0, 1));
    EXPECT_EQ(pixel(*pair, 1, 0), 0xFF00FF00u) << "the second frame is left alone";
    EXPECT_EQ(pixel(*pair, 1, 1), 0xFF00FF00u);
}

TEST_F(ThresholdSpriteTest, BitMasksAndObjectsThatAreNoMasksAreRefused) {
    Kesh::SmartPtr<ThresholdSprite> s =
        create(R"({ class = "ThresholdSprite", name = "bar", image = "source:t", thresholdMask = "bits:t" })");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->getThresholdMask());
    EXPECT_TRUE(said("ThresholdSprite \"bar\": the mask \"t/mask.png\" is a bit mask"));
    s->setProgress(1);
    draw(*s);  // nothing to read

    // A native object that is no mask: another node.
    app_->lua().getGlobals()["other"] = s->getLuaTable();
    Kesh::SmartPtr<ThresholdSprite> t = create(R"({ class = "ThresholdSprite", name = "odd", image = "source:t",
                                                    thresholdMask = other })");
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->getThresholdMask());
    EXPECT_TRUE(said("ThresholdSprite \"odd\": \"thresholdMask\" is an object that is not a mask"));
    t->setProgress(1);
    draw(*t);
}

}  // namespace
