// Dialog painters against small made-up piece images (pixels compared):
// nine-slice tiling, the centre's colour and bounds, centred tiles,
// copying and blending, the inset painter, size fitting, the art scale,
// pieces without a size, and painters taken by dialogs from their setup.

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>
#include <vector>

#include "painter_fixture.h"

using namespace Kesh;
using namespace PainterTest;
using Rows = std::vector<std::string>;

namespace {

// Adds two helpers to the painter fixture: ninePieces loads a set of small letter images, and nine
// builds a DialogPainter setup text from them. Each test calls ninePieces before it asks for a
// painter that names these pieces.
class DialogPainterTest : public PainterFixture {
protected:
    // Corners A C G I (2 x 2); edges with a first row or column of their
    // own, so that their repeats show: top "BDD", bottom "aHH", left E
    // over F F, right b over w w; a 3 x 3 centre with H in its corner.
    void ninePieces() {
        // Each entry is a piece name with its rows, one letter per pixel. The raw Lua text then
        // adds image records that cut frames out of the same files. The "f" entries give each
        // frame's rectangle, and ow or oh override the frame's width or height.
        pieces({{"tl", {"AA", "AA"}},
                {"tr", {"CC", "CC"}},
                {"bl", {"GG", "GG"}},
                {"br", {"II", "II"}},
                {"top", {"BDD", "BDD"}},
                {"bottom", {"aHH", "aHH"}},
                {"left", {"EE", "FF", "FF"}},
                {"right", {"bb", "ww", "ww"}},
                {"center", {"Hkk", "kkk", "kkk"}},
                // A one-pixel border.
                {"t1", {"B"}},
                {"b1", {"a"}},
                {"l1", {"E"}},
                {"r1", {"b"}},
                {"c1", {"A"}},
                {"c2", {"C"}},
                {"c3", {"G"}},
                {"c4", {"I"}},
                {"ring", {"FFFF", "FHkF", "FkGF", "FFFF"}}},
               // Pieces whose sizes give no pixels, and the 2 x 2 middle of
               // the ring of F as a piece of its own.
               R"(["p/right.png#zero"] = { class = "Image", id = "zeroWide", file = "p/right.png", sections = "ui",
                                         f = { { 0, 0, 2, 3, ow = 0 } } },
                  ["p/right.png#negative"] = { class = "Image", id = "negativeHigh", file = "p/right.png",
                                             sections = "ui", f = { { 0, 0, 2, 3, oh = -3 } } },
                  ["p/ring.png#middle"] = { class = "Image", id = "ringed", file = "p/ring.png", sections = "ui",
                                          f = { { 1, 1, 2, 2 } } },
               )");
    }
    // The nine names fill images in the order top-left, top, top-right, left, centre, right,
    // bottom-left, bottom, bottom-right. extra goes inside the table after that list, so it must
    // start with a comma. center replaces only the fifth name; for example, nine("", "") gives a
    // painter with no centre piece.
    static std::string nine(const std::string& extra, const char* center = "center") {
        return std::string("{ class = 'DialogPainter', section = 'ui', images = { 'tl', 'top', 'tr', 'left', '") +
               center + "', 'right', 'bl', 'bottom', 'br' }" + extra + " }";
    }
};

}  // namespace

TEST_F(DialogPainterTest, NineSliceTilesItsPiecesEdgesOverCentreCornersOverEdges) {
    ninePieces();
    auto p = painter(nine(""));
    ASSERT_TRUE(p);
    // Trace for a 9 x 8 frame. The 2 x 2 corners take columns 0-1 and 7-8 and rows 0-1 and 6-7.
    // The top piece repeats over columns 2-6 as BDD then BD, cut off at the corner. The left piece
    // repeats over rows 2-5 as E, F, F, E. The 3 x 3 centre repeats over the 5 x 4 middle, so H
    // appears at columns 2 and 5 and at rows 2 and 5.
    EXPECT_EQ(painted(*p, 9, 8), (Rows{"AABDDBDCC", "AABDDBDCC", "EEHkkHkbb", "FFkkkkkww", "FFkkkkkww", "EEHkkHkbb",
                                     "GGaHHaHII", "GGaHHaHII"}));
    // A successful paint leaves the painter no longer dirty; a failed lock leaves it dirty
    // instead.
    EXPECT_FALSE(p->isDirty());
    // A name no image has, and an empty one, are absent pieces.
    auto holes = painter(nine("", "nothing"));
    // Row 3 lies in the middle band. With the centre missing, it shows the left edge's F F, five
    // centre-colour pixels, and the right edge's w w.
    EXPECT_EQ(painted(*holes, 9, 8)[3], "FFwwwwwww") << "no centre piece: the centre colour, white by default";
}

TEST_F(DialogPainterTest, TheCentreWithoutAPieceTakesItsColourAndTheBoundsPlaceIt) {
    ninePieces();
    // extra is appended to the setup. rows holds only the four middle rows, where the left and
    // right edges run beside the centre.
    struct Case {
        const char* extra;
        Rows rows;  // rows 2 to 5
    } cases[] = {
        {"", {"EEwwwwwbb", "FFwwwwwww", "FFwwwwwww", "EEwwwwwbb"}},
        {", centerColor = 'blue'", {"EECCCCCbb", "FFCCCCCww", "FFCCCCCww", "EECCCCCbb"}},
        {", centerAlpha = 0", {"EEcccccbb", "FFcccccww", "FFcccccww", "EEcccccbb"}},
        // The first fill of the texture never has alpha, whatever the
        // clear colour says; bounds inset the centre whatever the edges.
        {", clearColor = { a = 1, r = 1, g = 0, b = 0 }, bounds = { 3, 3, 3, 2 }",
         {"EErrrrrbb", "FFrwwwrww", "FFrwwwrww", "EErwwwrbb"}},
        {", clearColor = 'red', offsetLeft = 3, offsetRight = 3, offsetTop = 3, offsetBottom = 2",
         {"EErrrrrbb", "FFrwwwrww", "FFrwwwrww", "EErwwwrbb"}},
    };
    for (const Case& c : cases) {
        // The centre name is empty, so every case paints the centre from the colour settings
        // instead of from a piece.
        auto p = painter(nine(c.extra, ""));
        ASSERT_TRUE(p) << c.extra;
        const Rows rows = painted(*p, 9, 8);
        // Rows 0-1 and 6-7 belong to the corners and the top and bottom edges, so only rows 2 to 5
        // can change between cases.
        EXPECT_EQ(Rows(rows.begin() + 2, rows.begin() + 6), c.rows) << c.extra;
    }
}

// Compares centred tiling with plain tiling of the same 3 x 3 centre piece in a 4 x 4 frame that
// has no border pieces.
TEST_F(DialogPainterTest, CentredTilesStartBeforeTheAreaAndATileOutsideTheFrameIsLeftOut) {
    ninePieces();
    // A 4 x 4 area and a 3 x 3 piece: the pattern starts a pixel before
    // the area, outside the frame, so the first column and row of tiles
    // are left out whole.
    auto p = painter("{ class = 'DialogPainter', section = 'ui', images = { '', '', '', '', 'center' }, "
                     "centerImages = true }");
    // In the centred pattern, the tile that begins at column -1 crosses the frame's left edge, so
    // that whole tile is dropped and its pixels stay cleared. The next tile, at column 2, is drawn
    // and cut off at the right edge, which leaves only its H k column pair.
    EXPECT_EQ(painted(*p, 4, 4), (Rows{"cccc", "cccc", "ccHk", "cckk"}));
    p = painter("{ class = 'DialogPainter', section = 'ui', images = { '', '', '', '', 'center' } }");
    // Without centring, tiles start at 0 and 3. The second tile is cut to one column, so H repeats
    // at column 3 and row 3.
    EXPECT_EQ(painted(*p, 4, 4), (Rows{"HkkH", "kkkk", "kkkk", "HkkH"}));
}

// Bounds of zero make the one-pixel centre piece cover all of the 3 x 3 frame. The 2 x 2 corner
// piece is then drawn over the top-left corner of that centre.
TEST_F(DialogPainterTest, PiecesAreCopiedOrBlendedOverAClearedTexture) {
    pieces({{"half", {"h"}}, {"halfCorner", {"hh", "hh"}}});
    struct Case {
        const char* extra;
        char corner;
    } cases[] = {{"", 'h'}, {", useCopyToDrawBorder = false", 'q'}};
    for (const Case& c : cases) {
        auto p = painter(std::string("{ class = 'DialogPainter', section = 'ui', bounds = { 0, 0, 0, 0 }, "
                                     "images = { 'halfCorner', '', '', '', 'half' }") +
                         c.extra + " }");
        const Rows rows = painted(*p, 3, 3);
        EXPECT_EQ(rows, (Rows{std::string(2, c.corner) + "h", std::string(2, c.corner) + "h", "hhh"})) << c.extra;
    }
}

TEST_F(DialogPainterTest, InsetPainterDrawsItsCentreOnceUnderTheBorders) {
    // The border pieces are mostly '.' pixels, so the eight outer letters mark where each piece
    // lands. The 6 x 4 centre piece has H and F at two of its opposite corners, which shows
    // whether it is drawn once or tiled.
    pieces({{"tl", {"A.", ".."}},
            {"tr", {".C", ".."}},
            {"bl", {"..", "G."}},
            {"br", {"..", ".I"}},
            {"top", {"BB", ".."}},
            {"bottom", {"..", "aa"}},
            {"left", {"E.", "E."}},
            {"right", {".b", ".b"}},
            {"center", {"Hkkkkk", "kkkkkk", "kkkkkk", "kkkkkF"}}});
    const std::string images = "images = { 'tl', 'top', 'tr', 'left', 'center', 'right', 'bl', 'bottom', 'br' }";
    auto p = painter<DialogPainterEx>("{ class = 'DialogPainterEx', section = 'ui', " + images +
                                      ", sides_offset_x = 1, sides_offset_y = 1, useCopyToDrawBorder = false }");
    ASSERT_TRUE(p);
    // The sides offset of 1 places the single 6 x 4 centre at column 1, row 1, inside the
    // two-pixel border. Where a border pixel is '.', the centre beneath it still shows; at column
    // 0 and column 7 there is no centre, so the '.' stays.
    EXPECT_EQ(painted(*p, 8, 6), (Rows{"A.BBBB.C", ".Hkkkkk.", "Ekkkkkkb", "Ekkkkkkb", ".kkkkkF.", "G.aaaa.I"}));
    // Offsets wider than the left piece leave no left border: the centre
    // is not drawn at all.
    p = painter<DialogPainterEx>("{ class = 'DialogPainterEx', section = 'ui', " + images +
                                 ", sides_offset_x = 3, useCopyToDrawBorder = false }");
    // Row 2 keeps the left and right edge letters, and everything between them stays at the
    // cleared '.'.
    EXPECT_EQ(painted(*p, 8, 6)[2], "E......b");
}

TEST_F(DialogPainterTest, ASmallerInsetCentreIsCutToItsOwnPixels) {
    ninePieces();
    // The 2 x 2 centre lies in the middle of a 4 x 4 centre area; the
    // ring of F around it in its texture is never read.
    auto p = painter<DialogPainterEx>("{ class = 'DialogPainterEx', section = 'ui', clearImageOnLock = true, "
                                      "images = { 'c1', 't1', 'c2', 'l1', 'ringed', 'r1', 'c3', 'b1', 'c4' } }");
    // The one-pixel border leaves a 4 x 4 middle at columns 1-4 and rows 1-4. The 2 x 2 ringed
    // frame sits at columns 2-3 and rows 2-3, and the rest of the middle stays '.' because
    // clearImageOnLock clears the texture first.
    EXPECT_EQ(painted(*p, 6, 6), (Rows{"ABBBBC", "E....b", "E.Hk.b", "E.kG.b", "E....b", "GaaaaI"}));
}

TEST_F(DialogPainterTest, PiecesWithoutASizeAreNotDrawn) {
    ninePieces();
    // Tiling them could never advance: the painter must still end.
    auto p = painter("{ class = 'DialogPainter', section = 'ui', clearColor = 'red', "
                     "images = { 'zeroWide', 'negativeHigh', '', '', 'zeroWide', 'negativeHigh' } }");
    EXPECT_EQ(painted(*p, 3, 2), (Rows{"rrr", "rrr"}));
    auto ex = painter<DialogPainterEx>("{ class = 'DialogPainterEx', section = 'ui', clearImageOnLock = true, "
                                       "images = { '', 'negativeHigh', '', 'tl', 'zeroWide', 'tl' } }");
    // The left and right slots both use the 2 x 2 tl piece, at columns 0-1 and 4-5. The zero-wide
    // centre leaves columns 2-3 cleared.
    EXPECT_EQ(painted(*ex, 6, 2), (Rows{"AA..AA", "AA..AA"}));
}

TEST_F(DialogPainterTest, BoundsFarOutsideTheFrameTileOnlyWhatTheFrameHolds) {
    ninePieces();
    // The centre reaches two thousand million pixels past every side: its
    // tiles keep their phase, and the painter ends at once.
    auto p = painter("{ class = 'DialogPainter', section = 'ui', images = { '', '', '', '', 'center' }, "
                     "bounds = { -2000000000, -2000000000, -2000000000, -2000000000 } }");
    // The centre's tiles are laid out from -2000000000. Because 2000000000 = 3 × 666666666 + 2,
    // tile starts fall on columns and rows that leave 1 when divided by 3: -2, 1 and 4. The tile
    // at -2 crosses the frame's edge and is dropped, and the tile at 1 puts H at (1, 1).
    EXPECT_EQ(painted(*p, 4, 4), (Rows{"cccc", "cHkk", "ckkk", "ckkk"}));
    p = painter("{ class = 'DialogPainter', section = 'ui', "
                "bounds = { -2147483648, 2147483647, -2147483648, 2147483647 } }");
    EXPECT_EQ(painted(*p, 2, 2), (Rows{"cc", "cc"})) << "a centre of no width is not filled";
    // The bounds are read in the order left, right, top, bottom, so top = 1. The centre colour
    // fills from row 1 downward, and row 0 stays cleared.
    p = painter("{ class = 'DialogPainter', section = 'ui', bounds = { -2147483648, -2147483648, 1, -5 } }");
    EXPECT_EQ(painted(*p, 2, 2), (Rows{"cc", "ww"}));
}

TEST_F(DialogPainterTest, RequestedSizesAreFittedToCornersAndWholeEdgeTiles) {
    auto solid = [](int n) { return Rows(size_t(n), std::string(size_t(n), 'A')); };
    // Corners of 20 and edges of 30 pixels, all solid, so that only the sizes matter.
    pieces({{"c20", solid(20)}, {"e30", solid(30)}, {"c50", solid(50)}});
    struct Case {
        const char* images;
        float requested, width, height;
    } cases[] = {
        {"'c20', 'e30', 'c20', 'e30', '', 'e30', 'c20', 'e30', 'c20'", 100, 100, 100},
        {"'c20', 'e30', 'c20', 'e30', '', 'e30', 'c20', 'e30', 'c20'", 101, 130, 130},
        {"'c20', 'e30', 'c20', 'e30', '', 'e30', 'c20', 'e30', 'c20'", 35, 40, 40},
        {"'c20', 'e30', 'c20', 'e30', '', 'e30', 'c20', 'e30', 'c20'", 25, 40, 40},
        // Less than a tile below the corner sum lies below it.
        {"'c50', 'e30', 'c50', 'e30', '', 'e30', 'c50', 'e30', 'c50'", 50, 70, 70},
        // Without corners the sides count (the edges across), without
        // edges the centre.
        {"'', 'e30', '', 'c20', '', 'c20', '', 'e30', ''", 101, 130, 120},
        {"'c20', '', 'c20', '', 'e30', '', 'c20', '', 'c20'", 101, 130, 130},
        {"", 5, 5, 5},
        {"'c20', 'e30', 'c20', 'e30', '', 'e30', 'c20', 'e30', 'c20'", FLT_MAX, FLT_MAX, FLT_MAX},
        {"", -3, 0, 0},
    };
    for (const Case& c : cases) {
        auto p = painter(std::string("{ class = 'DialogPainter', section = 'ui', images = { ") + c.images + " } }");
        EXPECT_EQ(p->fitWidth(c.requested), c.width) << c.images << " " << c.requested;
        EXPECT_EQ(p->fitHeight(c.requested), c.height) << c.images << " " << c.requested;
        // This uses the untyped painter call, yet the DialogPainterEx class in the setup still
        // gives a painter that returns the request unchanged.
        auto ex = painter(std::string("{ class = 'DialogPainterEx', section = 'ui', images = { ") + c.images + " } }");
        EXPECT_EQ(ex->fitWidth(c.requested), c.requested) << "the inset painter takes any size";
    }
}

TEST_F(DialogPainterTest, ImagesAreMadeAtTheArtScaleAndReportTheSizeInUnits) {
    pieces({{"c20", Rows(20, std::string(20, 'A'))}, {"e30", Rows(30, std::string(30, 'B'))}});
    // A window of 160 x 120 units shown as 320 x 240 pixels, which gives two pixels per unit.
    openWindow(160, 120, 320, 240);  // art made for twice the units
    EXPECT_EQ(AbstractPainter::artScale(), 2);
    auto p = painter("{ class = 'DialogPainter', section = 'ui', "
                     "images = { 'c20', 'e30', 'c20', 'e30', '', 'e30', 'c20', 'e30', 'c20' } }");
    auto ex = painter<DialogPainterEx>("{ class = 'DialogPainterEx', section = 'ui' }");
    struct Case {
        AbstractPainter* painter;
        int textureWidth, textureHeight;
    } cases[] = {{p.get(), 220, 100}, {ex.get(), 201, 80}};
    for (const Case& c : cases) {
        auto image = c.painter->createImage(100.5f, 40);
        ASSERT_TRUE(image && image->firstFrame() && image->firstFrame()->texture);
        const ImageFrame& f = *image->firstFrame();
        EXPECT_EQ(f.rect, Rectangle_t<int>(0, 0, c.textureWidth, c.textureHeight));
        // Both painters report the requested width rounded up to whole units (100.5 gives 101),
        // not the fitted texture width.
        EXPECT_EQ(f.untrimmedSize, Point_t<int>(101, 40));
        EXPECT_EQ(f.size, Point_t<int>(101, 40));
    }
    // Sizes no texture can have give at most a pixel, never a crash (the
    // nine-slice painter fits the small ones to its corners).
    for (float hostile : {-5.0f, 0.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        for (AbstractPainter* painter : {static_cast<AbstractPainter*>(ex.get()), static_cast<AbstractPainter*>(p.get())}) {
            auto image = painter->createImage(hostile, hostile);
            ASSERT_TRUE(image && image->firstFrame()) << hostile;
            // The nine-slice painter fits small or negative sizes up to its corner sum, so its
            // width is checked only for sizes above 1. A NaN size is never greater than 1, so for
            // this painter it is only required to produce a frame.
            if (hostile > 1 || painter == ex.get()) {
                EXPECT_LE(image->firstFrame()->rect.width, 1) << hostile;
            }
        }
    }
}

TEST_F(DialogPainterTest, ATextureThatCannotBeLockedLeavesThePainterDirty) {
    ninePieces();
    auto p = painter(nine(""));
    auto image = renderer_->createImage("target", 1, 9, 8);
    auto texture = image->firstFrame()->texture;
    // A read lock held by the caller keeps the painter from locking the texture for its own
    // drawing.
    ASSERT_TRUE(texture->lock(Lockable::kRead));
    EXPECT_FALSE(p->paint(*image->firstFrame()));
    // The failed paint returns false and keeps the painter dirty, so a later draw will try again.
    EXPECT_TRUE(p->isDirty());
    texture->unlock();
    EXPECT_TRUE(p->paint(*image->firstFrame()));
    EXPECT_FALSE(p->isDirty());
}

TEST_F(DialogPainterTest, SetupKeysTakeOnlyTheirTypes) {
    // Each key is given a value of the wrong type, or one at the edge of its type, to show what
    // setup keeps and what it drops.
    auto p = painter("{ class = 'DialogPainter', section = 'ui', images = { 'a', 7, true, 'b' }, "
                     "clearColor = { a = 0.5, r = 0, g = 0, b = 1 }, centerColor = 'red', centerAlpha = 'abc', "
                     "centerImages = true, useCopyToDrawBorder = 'no', offsetLeft = 3.9, offsetTop = -2.7 }");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->getImageNames().size(), 4);
    // A number in the images list becomes its text; a boolean becomes an empty name.
    EXPECT_EQ(p->getImageNames()[1], "7");
    EXPECT_EQ(p->getImageNames()[2], "") << "neither text nor number: an absent piece";
    EXPECT_EQ(p->getSection(), "ui");
    // Color's arguments are alpha, red, green, blue. The 0.5 alpha is ignored and the clear
    // colour's alpha stays 1.
    EXPECT_EQ(p->getClearColor(), Color(1, 0, 0, 1)) << "only red, green and blue are taken";
    // The name 'red' sets the colour, and the alpha 'abc' is no number, so alpha becomes 0:
    // Color(0, 1, 0, 0).
    EXPECT_EQ(p->getCenterColor(), Color(0, 1, 0, 0)) << "an alpha that is no number is 0";
    EXPECT_TRUE(p->getCenterImages());
    // The text 'no' is no boolean, so the copying default of true is kept.
    EXPECT_TRUE(p->getUseCopyToDrawBorder());
    ASSERT_TRUE(p->getBounds());
    // Fractional offsets are cut toward zero: 3.9 becomes 3 and -2.7 becomes -2.
    EXPECT_EQ(p->getBounds()->offsetLeft, 3);
    EXPECT_EQ(p->getBounds()->offsetTop, -2);
    EXPECT_EQ(p->getBounds()->offsetRight, 0);

    // The numbered bounds list is read as left, right, top, bottom. The named offsetLeft wins over
    // the first index, and a numeric text alpha is converted to its number.
    p = painter("{ class = 'DialogPainter', bounds = { offsetLeft = 5, 1, 2, 3, 4 }, centerAlpha = '0.25' }");
    EXPECT_EQ(p->getBounds()->offsetLeft, 5) << "its key before its index";
    EXPECT_EQ(p->getBounds()->offsetRight, 2);
    EXPECT_EQ(p->getBounds()->offsetBottom, 4);
    EXPECT_FLOAT_EQ(p->getCenterColor().a, 0.25f);
    // An empty table is no number, so the centre alpha falls to 0.
    EXPECT_EQ(painter("{ class = 'DialogPainter', centerAlpha = {} }")->getCenterColor().a, 0);

    auto ex = painter<DialogPainterEx>("{ class = 'DialogPainterEx', sides_offset_x = 2.9, sides_offset_y = 'x' }");
    // The sides offsets follow the same rule: 2.9 is cut to 2, and 'x' gives 0.
    EXPECT_EQ(ex->getSidesOffsetX(), 2);
    EXPECT_EQ(ex->getSidesOffsetY(), 0);
    // Each class table's __base points to its parent class, and AbstractPainter has none. The
    // expected chain is DialogPainterEx, then DialogPainter, then AbstractPainter.
    EXPECT_EQ(run("local c = classes.DialogPainterEx return c.__base.__name .. ' ' .. c.__base.__base.__name .. "
                  "' ' .. tostring(classes.AbstractPainter.__base)")
                  .toString(),
              "DialogPainter AbstractPainter nil");
}

// --- painters in dialogs ---------------------------------------------------------------------

TEST_F(DialogPainterTest, ADialogTakesItsPainterFromItsSetup) {
    // The blueprint frame names a whole painter setup, while notAPainter is a blueprint whose
    // value is false. madePainter exposes an existing painter object to script, so a case can pass
    // that object itself.
    ninePieces();
    run("blueprints.frame = " + nine("") + "; blueprints.notAPainter = false");
    auto made = painter(nine(""));
    app_->lua().getGlobal("madePainter") = made->getLuaTable();
    SmartPtr<Dialog> d(new Dialog());
    auto previous = [&] { return d->getPainter(); };
    struct Case {
        const char* painter;
        // Made means a new, dirty painter; Same means the previous painter is kept; Cleared means
        // no painter remains; TheObject means the script-given painter is used as is.
        enum { Made, Same, Cleared, TheObject } expect;
    } cases[] = {
        {"{ class = 'DialogPainterEx' }", Case::Made},
        {"'frame'", Case::Made},
        {"'missing'", Case::Same},
        {"'notAPainter'", Case::Same},
        {"madePainter", Case::TheObject},
        {"{ images = {} }", Case::Cleared},  // a table that names no class
        {"nil", Case::Cleared},
        {"7", Case::Cleared},
    };
    // Gives the dialog a painter before the cases run, so the first Same cases have a painter to
    // keep. The cases run in order, each one starting from the painter the one before it left.
    d->setup(run("return { painter = { class = 'DialogPainter' } }"));
    for (const Case& c : cases) {
        const auto before = previous();
        // A table that names a class, or a blueprint name, makes a painter. An unknown name, or a
        // blueprint that is no painter, leaves the old painter in place. A classless table, nil or
        // a number removes the painter.
        d->setup(run(std::string("return { painter = ") + c.painter + " }"));
        switch (c.expect) {
        case Case::Made:
            EXPECT_TRUE(d->getPainter() && d->getPainter() != before) << c.painter;
            // A freshly made painter starts dirty, so the dialog will paint its background at the
            // next update.
            EXPECT_TRUE(d->getPainter()->isDirty()) << c.painter;
            break;
        case Case::Same: EXPECT_EQ(d->getPainter(), before) << c.painter; break;
        case Case::Cleared: EXPECT_FALSE(d->getPainter()) << c.painter; break;
        case Case::TheObject: EXPECT_EQ(d->getPainter(), made) << c.painter; break;
        }
    }
}

TEST_F(DialogPainterTest, RequestedSizesAreFittedByThePainterAndKeptAsAsked) {
    pieces({{"c20", Rows(20, std::string(20, 'A'))}, {"e30", Rows(30, std::string(30, 'B'))}});
    run("blueprints.frame = { class = 'DialogPainter', section = 'ui', "
        "images = { 'c20', 'e30', 'c20', 'e30', '', 'e30', 'c20', 'e30', 'c20' } }");
    // Built from script, as the game's scripts build dialogs.
    auto root = SmartPtr<GameNode>(new GameNode());
    app_->lua().getGlobal("root") = root->getLuaTable();
    app_->registry().registerNode<GameNode>("GameNode");
    // The minWidth of 301 is fitted by the painter to 40 + 9 × 30 = 310. The height of 35 is below
    // the corner sum, so it becomes 40. The dialog still reports 301 as its minimum width.
    run("d = root:addChild({ class = 'Dialog', painter = 'frame', minWidth = 301, height = 35 })");
    Dialog* d = nullptr;
    ASSERT_TRUE(run("return d").getCppObject(d) && d);
    EXPECT_EQ(d->getWidth(), 310);
    EXPECT_EQ(d->getMinWidth(), 301);
    EXPECT_EQ(d->getHeight(), 40) << "the sprite's height is the dialog's requested height";
    EXPECT_EQ(run("return d.minWidth").toNumber(), 301);

    // The same request again does nothing, even when enlarging changed.
    run("d.autoEnlarge = false; d.minWidth = 301");
    EXPECT_EQ(d->getWidth(), 310);
    run("d.minWidth = 101");
    // A different minWidth with autoEnlarge off is taken exactly, with no fitting to the painter.
    EXPECT_EQ(d->getWidth(), 101);
    // A new painter does not resize the dialog.
    d->setPainter(nullptr);
    // Without a painter there is nothing to fit, so the width of 75 is taken as given.
    run("d.autoEnlarge = true; d.width = 75");
    EXPECT_EQ(d->getWidth(), 75);
    // Setting a painter leaves the current width unchanged.
    d->setPainter(painter("blueprints.frame"));
    EXPECT_EQ(d->getWidth(), 75);
}

TEST_F(DialogPainterTest, TheBackgroundIsPaintedAgainOnlyWhenTheSizeOrPainterChanges) {
    ninePieces();
    SmartPtr<Dialog> d(new Dialog());
    // The 10 x 10 size is already fitted by the nine pieces (4 + 2 × 3), and autoEnlarge is off so
    // the size is kept as asked.
    d->setup(run("return { painter = " + nine("") + ", autoEnlarge = false, minWidth = 10, minHeight = 10 }"));
    EXPECT_EQ(d->getWidth(), 10);
    EXPECT_EQ(d->getHeight(), 10);
    d->updateBackground();
    const auto first = d->getImage();
    ASSERT_TRUE(first && first->firstFrame());
    EXPECT_EQ(first->firstFrame()->untrimmedSize, Point_t<int>(10, 10));
    // The centre runs over columns 2-7, so the 3-wide centre piece repeats twice in row 2: Hkk
    // Hkk.
    EXPECT_EQ(picture(*first->firstFrame())[2], "EEHkkHkkbb");
    EXPECT_FALSE(d->getPainter()->isDirty());
    // The size is unchanged and the painter clean, so updateBackground keeps the same image.
    d->updateBackground();
    EXPECT_EQ(d->getImage(), first) << "same size, clean painter: the painted image stays";

    // Setting the section marks the painter dirty, so the next update makes a new image even at
    // the same size.
    d->getPainter()->setSection("ui");  // dirty again
    d->updateBackground();
    EXPECT_NE(d->getImage(), first);
    // A fractional size never matches a whole-pixel image: painted again
    // at every draw.
    d->setSize(9.5f, 10);
    d->updateBackground();
    const auto fractional = d->getImage();
    d->updateBackground();
    EXPECT_NE(d->getImage(), fractional);
}

TEST_F(DialogPainterTest, TheCoverFillsTheWholeScreenBeneathTheDialog) {
    openWindow(160, 120);  // two pixels a unit
    // Clears the back buffer to opaque black, then draws at two pixels a unit. Under a parent, it
    // adds the parent's position and a quarter scale, so the dialog's own placement moves far off,
    // while the cover must still span the screen.
    auto draw = [this](Dialog& dialog, GameNode* parent) {
        auto g = renderer_->getBackBufferGraphics();
        ASSERT_TRUE(g);
        g->beginDraw();
        RenderBatch* clear = g->allocateBatch(0, 0);
        clear->type = RenderBatch::Clear;
        clear->clearColor = Color(1, 0, 0, 0);
        clear->texture.reset();
        g->pushTransform(Matrix3x3(2, 2, 1));
        if (parent) {
            g->pushTranslation(parent->getX(), parent->getY());
            g->pushTransform(Matrix3x3(0.25f, 0.25f, 1));
        }
        dialog.draw(g.get());
        ASSERT_TRUE(g->endDraw());
        renderer_->present();
    };
    auto pixel = [](int x, int y) {
        const auto& pic = Platform::SoftwareDevice::lastPresented();
        // Reads one presented pixel and drops the top byte, keeping only red, green and blue.
        return pic.pixels.at(size_t(y) * size_t(pic.width) + size_t(x)) & 0xFFFFFFu;
    };
    struct Case {
        const char* setup;
        bool moved;
        uint32_t rgb;
    } cases[] = {
        {"{ coverColor = 'red', x = 10, y = 10, width = 20, height = 10 }", false, 0xFF0000u},
        {"{ coverColor = 'red', x = 10, y = 10, width = 20, height = 10 }", true, 0xFF0000u},
        {"{ coverColor = false, x = 10, y = 10, width = 20, height = 10 }", false, 0x000000u},
    };
    SmartPtr<GameNode> parent(new GameNode());
    parent->setPosition(PointF(500, 400));
    for (const Case& c : cases) {
        SmartPtr<Dialog> d(new Dialog());
        d->setup(run(std::string("return ") + c.setup));
        if (c.moved) parent->addChild(d.get());
        draw(*d, c.moved ? parent.get() : nullptr);
        // The four screen corners, plus (40, 30), which lies inside the unmoved dialog's area of
        // pixels 20-60 by 20-40. The dialog has no painter, so what shows there is the cover
        // beneath it.
        for (auto [x, y] : {std::pair{0, 0}, {319, 239}, {319, 0}, {0, 239}, {40, 30}})
            EXPECT_EQ(pixel(x, y), c.rgb) << c.setup << (c.moved ? " moved" : "") << " at " << x << "," << y;
        // Detaches the dialog so the shared parent is empty for the next case.
        if (c.moved) parent->removeChild(d.get());
    }
}
