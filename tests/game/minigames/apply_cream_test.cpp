// The cream minigame in its container, over a renderer on the software
// device with its pictures and masks from a resource list: the cream layer
// made from the picture, stamps (their clipping, the alpha saturating,
// batching until the draw), the shapes' coverage (flips, shapes partly or
// wholly off the picture), the scoring tick with its checkmarks and the
// goal, "progress", the build in "onShow" (shape sprites, the resources'
// names, the skin behind the game) and the touches from scripts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/dialogs/dialogs_fixture.h"
#include "game/minigames/apply_cream.h"
#include "game/minigames/cream_sprite.h"
#include "game/minigames/minigame.h"
#include "game/sprites/frame_pixels.h"
#include "game/world/characters/character.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "resources/png_fixtures.h"
#include "resources/resource_manager.h"
#include "window/input_messages.h"

namespace {

using Kesh::LuaVar;

// The app adds factories for the minigame container, the cream game and its cream sprite to the
// base ones, so the blueprints can name these classes.
class CreamApp : public DialogsTest::App {
public:
    using App::App;
    void registerFactories() override {
        App::registerFactories();
        objectFactory->registerNode<Minigame>("Minigame");
        objectFactory->registerNode<ApplyCream>("ApplyCream");
        objectFactory->registerNode<CreamSprite>("CreamSprite");
    }
};

// The game's components: a 320 by 240 window, the renderer, a resource manager reading the
// compiled list that SetUp writes to "res/list.lua", a task manager, and Lua loading the
// blueprints file.
const char* const kGame =
    "return { { name = 'Application', gameId = 'CreamTest' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' },"
    "  { name = 'GameWindow', width = 320, height = 240, fullScreen = false },"
    "  { name = 'Renderer' }, { name = 'ResourceManager', compiledFile = 'res/list.lua' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";

// "Ointment": the picture "cream_soft_creampie" (8 x 6), a brush of one
// pixel of 128 and a shape "tri" whose mask has three pixels:
//   # . .
//   # # .
// the skins of the container's "back", and a goal of two. Each stamp
// request is counted in "creamages".
const char* const kBlueprints = R"(
defineClass('Ointment', 'ApplyCream')
Minigame = { gameDefaults = {}, containerDefaults = { timed = false,
             components = { { class = 'Sprite', name = 'back' } } } }
Ointment = { variations = { only = { chance = 1, className = 'Ointment', creamImage = 'soft',
    skin = { dark = 'skin_dark:minigames', light = 'skin_light:minigames', [''] = 'skin_none:minigames' },
    shapes = { { image = 'tri', x = 2, y = 1 } } } } }
function randomFromWeightedTable(list) for _, v in pairs(list) do return v end end
ALWAYS_MINIGAME_TUTORIAL = false
creamages = 0
local ointment = getClass('Ointment')
function ointment:onShow()
    getClass("ApplyCream").onShow(self)
    self.minigame.goal = 2
end
function ointment:onCreamage() creamages = creamages + 1 end
)";

// This is the size of "t/picture.png", the cream picture of the "soft" variation.
constexpr int kWidth = 8, kHeight = 6;
// Each pixel is opaque and differs from the others, with x and y in the second and third bytes:
// (2, 3) gives 0xFF203040.
uint32_t sourcePixel(int x, int y) { return 0xFF000040u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8; }
// An opaque grey with all three colour bytes set to v: grey(128) is 0xFF808080. Read as an alpha
// mask, a grey of 100 adds 100 to the cream's alpha, as the first test expects.
uint32_t grey(int v) { return 0xFF000000u | uint32_t(v) * 0x010101u; }

// Counts direct children only, following the sibling links from the first child.
int childCount(const Kesh::GameNode& node) {
    int count = 0;
    for (Kesh::GameNode* child = node.getFirstChild(); child; child = child->getNextSibling()) ++count;
    return count;
}

class ApplyCreamTest : public DialogsTest::FixtureFor<CreamApp> {
protected:
    // The platform is started headless, and every file is written before startWith, which builds
    // the resource manager from the list.
    void SetUp() override {
        FixtureFor::SetUp();
        Kesh::Platform::CommandLine options;
        options.headless = true;
        Kesh::Platform::initialize(options);
        // The picture's pixels are built row by row, each one from sourcePixel.
        std::vector<uint32_t> picture;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) picture.push_back(sourcePixel(x, y));
        writeData("t/picture.png", ResourceTest::makeRgbaPng(kWidth, kHeight, picture));
        // When creamImage is unset, "wide" (64 by 48, all 0xFF808080) is the cream picture and
        // "big" (40 by 40 of 100) is the brush. "dot" (one pixel of 128) is the "soft" brush;
        // "faint" and "strong" are single pixels of 127 and 200.
        writeData("t/wide.png", ResourceTest::makeRgbaPng(64, 48, std::vector<uint32_t>(64 * 48, 0xFF808080u)));
        writeData("t/dot.png", ResourceTest::makeRgbaPng(1, 1, {grey(128)}));
        writeData("t/faint.png", ResourceTest::makeRgbaPng(1, 1, {grey(127)}));
        writeData("t/strong.png", ResourceTest::makeRgbaPng(1, 1, {grey(200)}));
        writeData("t/big.png", ResourceTest::makeRgbaPng(40, 40, std::vector<uint32_t>(1600, grey(100))));
        // The "tri" shape has 255 at (0, 0), (0, 1) and (1, 1) and 0 elsewhere. It is listed as a
        // picture, as an alpha mask and as a bit mask.
        writeData("t/tri.png", ResourceTest::makeRgbaPng(
                                   3, 2, {grey(255), grey(0), grey(0), grey(255), grey(255), grey(0)}));
        // Two columns, a green and a red pixel, used as the checkbox's two frames and as each
        // skin.
        writeData("t/pair.png", ResourceTest::makeRgbaPng(2, 1, {0xFF00FF00u, 0xFFFF0000u}));
        // The ids follow cream_<creamImage>_creampie and cream_<creamImage>_imprint for "soft",
        // and cream_creampie and cream_imprint without creamImage. The picture's entry is keyed by
        // its file path and has no "file" key. Every entry is in the "minigames" section, which
        // lookups append as ":minigames".
        writeData("res/list.lua", R"(resourceList = {
            ["t/picture.png"] = { class = "Image", id = "cream_soft_creampie", sections = "minigames" },
            picture = { class = "Image", id = "cream_creampie", file = "t/wide.png", sections = "minigames" },
            dot = { class = "Mask", id = "cream_soft_imprint", alphaMask = "t/dot.png", sections = "minigames" },
            big = { class = "Mask", id = "cream_imprint", alphaMask = "t/big.png", sections = "minigames" },
            faint = { class = "Mask", id = "faint", alphaMask = "t/faint.png", sections = "minigames" },
            strong = { class = "Mask", id = "strong", alphaMask = "t/strong.png", sections = "minigames" },
            bits = { class = "Mask", id = "bits", bitMask = "t/tri.png", sections = "minigames" },
            tri = { class = "Image", id = "tri", file = "t/tri.png", sections = "minigames" },
            tri_ = { class = "Mask", id = "tri_", alphaMask = "t/tri.png", sections = "minigames" },
            check = { class = "Image", id = "ultrasound_checkbox", file = "t/pair.png", cols = 2,
                      sections = "minigames" },
            dark = { class = "Image", id = "skin_dark", file = "t/pair.png", sections = "minigames" },
            light = { class = "Image", id = "skin_light", file = "t/pair.png", sections = "minigames" },
            none = { class = "Image", id = "skin_none", file = "t/pair.png", sections = "minigames" },
        })");
        startWith(kBlueprints, kGame);
    }

    // An Ointment with the parameters; the script's "mg" is its container,
    // "game" the game.
    Kesh::SmartPtr<Minigame> create(const std::string& parameters = "nil") {
        // The parameters are Lua source, evaluated and passed to Minigame::create; "nil" gives
        // none.
        Kesh::SmartPtr<Minigame> made = Minigame::create("Ointment", lua().runString(Kesh::utf8string("return " + parameters)));
        EXPECT_TRUE(made && made->getGame());
        // On failure the globals are left as they were, and the null or gameless container goes
        // back to the caller's ASSERT.
        if (!made || !made->getGame()) return made;
        lua().getGlobals()["mg"].assignObject(made.get());
        lua().getGlobals()["game"].assignObject(made->getGame());
        return made;
    }
    // Returns null when the container's game is not an ApplyCream.
    static ApplyCream* gameOf(Minigame& container) { return dynamic_cast<ApplyCream*>(container.getGame()); }
    static CreamSprite& creamOf(Minigame& container) {
        CreamSprite* cream = gameOf(container)->getCream();
        EXPECT_TRUE(cream);
        return *cream;
    }
    // Resource ids are looked up with the ":minigames" suffix the list gives them.
    std::shared_ptr<Kesh::Mask> mask(const char* name) {
        return app().getResourceManager()->getMask(Kesh::utf8string(name) + ":minigames");
    }
    // The cream's alpha at a pixel of its picture.
    static int alphaAt(const CreamSprite& cream, int x, int y) { return int(pixelAt(cream, x, y) >> 24); }
    // Reads the first frame's texture, locked for reading around the one read and unlocked after
    // it; the top byte is alpha.
    static uint32_t pixelAt(const CreamSprite& cream, int x, int y) {
        const FramePixels pixels(cream.getImage()->firstFrame());
        EXPECT_TRUE(pixels.texture && pixels.texture->lock(Kesh::Lockable::kRead));
        const uint32_t value = pixels.row(y)[x];
        pixels.texture->unlock();
        return value;
    }
    // Stamps of the game's brush (one pixel of 128), applied.
    static void stampAt(CreamSprite& cream, const std::vector<std::pair<int, int>>& points) {
        // The stamps are queued, then applied at once, so the shapes' coverage is current without
        // a draw.
        for (auto [x, y] : points) cream.addStamp(cream.getImprint(), x, y);
        cream.applyStamps();
    }
};

TEST_F(ApplyCreamTest, TheCreamLayerIsThePictureFullyTransparentAndEachStampAddsTheBrushToItsAlpha) {
    // creamImage is unset, so the wide grey picture and the big brush are used.
    runLua("Ointment.variations.only.creamImage = nil");
    Kesh::SmartPtr<Minigame> container = create();
    ASSERT_TRUE(container);
    CreamSprite& cream = creamOf(*container);
    EXPECT_EQ(cream.getName(), "creampie");
    ASSERT_TRUE(cream.getImage());
    // The cream has its own texture, named kImageName, not the picture's.
    EXPECT_EQ(cream.getImage()->firstFrame()->texture->getName(), CreamSprite::kImageName);
    EXPECT_EQ(cream.getWidth(), 64.0f) << "without creamImage: \"cream_creampie\"";
    EXPECT_EQ(pixelAt(cream, 5, 5), 0x00808080u) << "the colour kept, alpha 0";

    // The 40 x 40 brush of 100 centred on (0, 0) reaches the 20 x 20 pixels
    // at the top-left corner.
    auto stamped = [&cream] {
        // Counts the pixels with any alpha and finds the furthest right and bottom of them; "0 to
        // -1,-1" means none.
        int count = 0, right = -1, bottom = -1;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if (alphaAt(cream, x, y)) ++count, right = std::max(right, x), bottom = std::max(bottom, y);
        return std::to_string(count) + " to " + std::to_string(right) + "," + std::to_string(bottom);
    };
    cream.addStamp(cream.getImprint(), 0, 0);
    EXPECT_EQ(stamped(), "0 to -1,-1") << "not before the draw";
    auto graphics = app().getRenderer()->getBackBufferGraphics();
    ASSERT_TRUE(graphics);
    // Drawing applies the queued stamp.
    graphics->beginDraw();
    cream.draw(graphics.get());
    graphics->endDraw();
    // The brush spans 40 pixels centred on 0, from -20 to 19, and is clipped to 0..19 each way: 20
    // by 20 is 400.
    EXPECT_EQ(stamped(), "400 to 19,19");
    EXPECT_EQ(alphaAt(cream, 0, 0), 100);
    EXPECT_EQ(pixelAt(cream, 0, 0) & 0xFFFFFFu, 0x808080u) << "the colour stays";
    // Alpha saturates, and a batch is applied at once; a stamp at the far
    // corner reaches the pixels within half the brush of it.
    cream.addStamp(cream.getImprint(), 0, 0);
    cream.addStamp(cream.getImprint(), 0, 0);
    // Centred on (63, 47), the brush spans 43..82 and 27..66, clipped to 43..63 and 27..47. That
    // is 21 by 21, or 441, and 400 plus 441 gives 841.
    cream.addStamp(cream.getImprint(), 63, 47);
    cream.applyStamps();
    EXPECT_TRUE(cream.getPendingStamps().empty());
    EXPECT_EQ(alphaAt(cream, 19, 19), 255);
    EXPECT_EQ(alphaAt(cream, 43, 27), 100);
    EXPECT_EQ(alphaAt(cream, 42, 27), 0);
    EXPECT_EQ(stamped(), "841 to 63,47") << "and 21 x 21 at the far corner";
}

TEST_F(ApplyCreamTest, StampsFarOffThePictureOrWithoutABrushChangeNothing) {
    runLua("Ointment.variations.only.creamImage = nil");
    Kesh::SmartPtr<Minigame> container = create();
    ASSERT_TRUE(container);
    CreamSprite& cream = creamOf(*container);
    ApplyCream& game = *gameOf(*container);
    // Each value is far enough off the picture that the brush misses it: 84 starts the 40-wide
    // brush at 64, one past the last column, and -21 ends it at -2. The two touches per value are
    // stamp requests counted by onCreamage, 14 over the seven values.
    for (float far : {1e12f, -1e12f, INFINITY, -INFINITY, NAN, 84.0f, -21.0f}) {
        SCOPED_TRACE(far);
        game.onTouchBegin(far, 10);
        game.onTouchBegin(10, far);
        // Neither a null brush nor the bit mask "bits" is expected to change any pixel.
        cream.addStamp(nullptr, 10, 10);
        cream.addStamp(mask("bits"), 10, 10);
        cream.applyStamps();
        // The ASSERT stops at the first creamed pixel and names it.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) ASSERT_EQ(alphaAt(cream, x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(runLua("return creamages"), "14") << "each touch is a stamp request";
}

TEST_F(ApplyCreamTest, AShapeIsCompleteWhenEveryMaskedPixelOnThePictureIsUnderCream) {
    // At x 2, y 1 the mask covers (2, 1), (2, 2) and (3, 2). A horizontal flip moves it to (4, 1),
    // (4, 2), (3, 2), a vertical one to (2, 1), (3, 1), (2, 2), and both to (3, 1), (4, 1), (4,
    // 2). The test expects 2.9, 1.9 to land on 2, 1 and flipHorizontal = 1 to count as a flip.
    struct Case {
        const char* shape;
        std::vector<std::pair<int, int>> stamps;
        float coverage;
    } cases[] = {
        {"x = 2, y = 1", {{2, 1}, {2, 2}, {3, 2}}, 1.0f},
        {"x = 2, y = 1", {{2, 1}, {3, 2}, {3, 1}}, 2.0f / 3},
        {"x = 2, y = 1", {}, 0.0f},
        {"2, 1", {{2, 1}, {2, 2}, {3, 2}}, 1.0f},
        {"x = 2, y = 1, flipHorizontal = true", {{4, 1}, {4, 2}, {3, 2}}, 1.0f},
        {"x = 2, y = 1, flipHorizontal = true", {{2, 1}, {2, 2}}, 0.0f},
        {"x = 2, y = 1, flipVertical = true", {{2, 1}, {3, 1}, {2, 2}}, 1.0f},
        {"x = 2.9, y = 1.9, flipHorizontal = 1, flipVertical = true", {{3, 1}, {4, 1}, {4, 2}}, 1.0f},
        // Partly off the picture: only the part on it counts, on every side.
        {"x = -1, y = 1", {{0, 2}}, 1.0f},
        {"x = -1, y = -1", {{0, 0}}, 1.0f},
        {"x = 7, y = 5", {{7, 5}}, 1.0f},
        {"x = 6, y = 4", {{6, 4}, {6, 5}}, 2.0f / 3},
        {"x = 6, y = 4", {{6, 4}, {6, 5}, {7, 5}}, 1.0f},
    };
    // Each case rebuilds the container with only its row's shape. At x -1, y 1 only (0, 2) is on
    // the picture, and at x 7, y 5 only (7, 5), so one stamp covers the shape. At x 6, y 4 all
    // three pixels are on it, so two stamps give 2/3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        runLua(std::string("Ointment.variations.only.shapes = { { image = 'tri', ") + c.shape + " } }");
        Kesh::SmartPtr<Minigame> container = create();
        ASSERT_TRUE(container);
        CreamSprite& cream = creamOf(*container);
        ASSERT_EQ(cream.getShapes().size(), 1);
        // This variation's "soft" brush is one pixel of 128, so each stamp creams just its own
        // pixel.
        stampAt(cream, c.stamps);
        EXPECT_FLOAT_EQ(cream.getShapes()[0].coverage, c.coverage);
        // Removed before the next case builds its own container.
        board()->removeDialog(container.get());
    }
}

TEST_F(ApplyCreamTest, CreamJustBelowHalfDoesNotCoverAndAShapeWithNoPixelOnThePictureDoesNotCount) {
    Kesh::SmartPtr<Minigame> container = create();
    ASSERT_TRUE(container);
    CreamSprite& cream = creamOf(*container);
    // "faint" leaves (2, 1) at 127, which the test expects not to count; the 200 of "strong"
    // counts at the other two pixels.
    cream.addStamp(mask("faint"), 2, 1);
    cream.addStamp(mask("strong"), 2, 2);
    cream.addStamp(mask("strong"), 3, 2);
    cream.applyStamps();
    EXPECT_FLOAT_EQ(cream.getShapes()[0].coverage, 2.0f / 3) << "127 is not enough";
    EXPECT_EQ(alphaAt(cream, 2, 1), 127);
    // Adding 128 brings (2, 1) to 255 and the shape to full coverage.
    stampAt(cream, {{2, 1}});
    EXPECT_EQ(cream.getShapes()[0].coverage, 1.0f);
    board()->removeDialog(container.get());

    // Wholly off each side, or only its empty part on the picture: no
    // record, named; the game goes on with the others.
    runLua("Ointment.variations.only.shapes = { { image = 'tri', x = 8 }, { image = 'tri', x = -3 },"
           "  { image = 'tri', y = 6 }, { image = 'tri', y = -2 }, { image = 'tri', x = -2, y = -1 },"
           "  { image = 'tri', x = 1e12, y = 0/0 }, { image = 'tri', x = 5, y = 3 } }");
    // Of the seven shapes, x 8 and x -3 lie wholly right and left of the picture, y 6 and y -2
    // wholly below and above, x -2, y -1 puts only the mask's empty third column on column 0, and
    // 1e12 with NaN places it nowhere. Only x 5, y 3 keeps (5, 3), (5, 4), (6, 4). Clearing the
    // record first means only these messages are counted.
    Kesh::Platform::clearDebugOutputRecord();
    container = create();
    ASSERT_TRUE(container);
    ASSERT_EQ(creamOf(*container).getShapes().size(), 1);
    EXPECT_EQ(creamOf(*container).getShapes()[0].x, 5);
    // Seven shape sprites and the cream make eight children.
    EXPECT_EQ(childCount(*gameOf(*container)), 8) << "the sprites stay, under the cream";
    size_t named = 0;
    // Each search resumes one past the last hit, so every message is counted once.
    for (size_t at = 0; (at = debugOutput().find("no pixel of the shape \"tri\"", at)) != std::string::npos; ++at)
        ++named;
    EXPECT_EQ(named, 6u) << debugOutput();

    // Without its picture there is no cream to spread and no shape counts.
    runLua("Ointment.variations.only.creamImage = 'missing'");
    Kesh::Platform::clearDebugOutputRecord();
    container = create();
    ASSERT_TRUE(container);
    CreamSprite& bare = creamOf(*container);
    EXPECT_FALSE(bare.getImage());
    EXPECT_TRUE(bare.getShapes().empty());
    // With no picture, a touch queues nothing.
    runLua("game:onTouchBegin(5, 3, 0)");
    EXPECT_TRUE(bare.getPendingStamps().empty());
    EXPECT_NE(debugOutput().find("no cream picture from \"cream_missing_creampie:minigames\""), std::string::npos)
        << debugOutput();
}

TEST_F(ApplyCreamTest, EachCompletedShapeScoresOnceWithACheckmarkOnItsOwnSpriteAndTheGoalWins) {
    struct Case {
        const char* checkmarks;
        bool shown;
    } cases[] = {{"nil", true}, {"true", true}, {"0", true}, {"false", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("checkmarks = ") + c.checkmarks);
        // The first shape has no mask: it stays a sprite, and the second
        // and third keep their own sprites.
        runLua(std::string("Ointment.variations.only.checkmarks = ") + c.checkmarks +
               "\nOintment.variations.only.shapes = { { image = 'tri', mask = 'none', x = 0, y = 0 },"
               "  { image = 'tri', x = 2, y = 1, name = 'second' }, { image = 'tri', x = 5, y = 3 } }");
        Kesh::SmartPtr<Minigame> container = create();
        ASSERT_TRUE(container);
        ApplyCream& game = *gameOf(*container);
        CreamSprite& cream = creamOf(*container);
        // The shape with mask 'none' gets no record, so two remain.
        ASSERT_EQ(cream.getShapes().size(), 2);
        EXPECT_EQ(runLua("return game.shapes[2].name"), "second") << "the entry is its sprite's table";
        const int children = childCount(game);

        // These stamps cover the second shape, at (2, 1), (2, 2) and (3, 2).
        stampAt(cream, {{2, 1}, {2, 2}, {3, 2}});
        EXPECT_EQ(container->getScore(), 0.0f) << "scored by the next tick";
        // The first tick scores the shape; the second shows that a scored shape does not score
        // again.
        game.tick(16);
        game.tick(16);
        EXPECT_EQ(container->getScore(), 1.0f);
        EXPECT_FALSE(container->isFinished());
        EXPECT_EQ(cream.getShapes()[0].coverage, CreamSprite::kHandled);
        ASSERT_EQ(childCount(game), children + (c.shown ? 1 : 0));
        // The checkmark is the last child. It shows frame 1, the second column of the two-column
        // checkbox picture, centred on the shape's sprite: x is 2 plus half of 3, or 3.5, and y is
        // 1 plus half of 2, or 2.
        if (c.shown) {
            auto* mark = dynamic_cast<Kesh::Sprite*>(game.getLastChild());
            ASSERT_TRUE(mark);
            EXPECT_EQ(mark->getFrame(), 1);
            EXPECT_EQ(mark->anchor.mode, Kesh::AnchorCenter);
            EXPECT_EQ(mark->getX(), 3.5f) << "the centre of the second shape's sprite";
            EXPECT_EQ(mark->getY(), 2.0f);
        }
        // Covering the third shape at (5, 3) brings the score to 2, which meets the goal set in
        // the Lua onShow.
        stampAt(cream, {{5, 3}, {5, 4}, {6, 4}});
        game.tick(16);
        EXPECT_EQ(container->getScore(), 2.0f);
        EXPECT_TRUE(container->isFinished()) << "the goal of two";
        EXPECT_TRUE(container->isWon());
        board()->removeDialog(container.get());
    }
}

TEST_F(ApplyCreamTest, ProgressIsTheMeanCoverageAndAScoredShapeCountsAsHandled) {
    runLua("Ointment.variations.only.shapes = { { image = 'tri', x = 0, y = 0 }, { image = 'tri', x = 2, y = 1 },"
           "  { image = 'tri', x = 5, y = 3 } }");
    Kesh::SmartPtr<Minigame> container = create();
    ASSERT_TRUE(container);
    CreamSprite& cream = creamOf(*container);
    float values[] = {0.2f, 0.4f, 0.6f};
    // The coverage is set directly on the records; the mean of 0.2, 0.4 and 0.6 is 0.4, read
    // through the Lua property.
    for (int k = 0; k < 3; ++k) cream.getShapes()[k].coverage = values[k];
    EXPECT_NEAR(std::stod(runLua("return game.progress")), 0.4, 1e-6);
    // On the tick, full coverage is scored and becomes kHandled, which the test expects to push
    // the mean above 1.
    cream.getShapes()[2].coverage = 1.0f;
    gameOf(*container)->tick(16);
    EXPECT_GT(gameOf(*container)->progress(), 1.0f);
    board()->removeDialog(container.get());

    runLua("Ointment.variations.only.shapes = nil");
    container = create();
    ASSERT_TRUE(container);
    EXPECT_EQ(runLua("return game.progress"), "0") << "no shapes";
}

TEST_F(ApplyCreamTest, TheBackgroundShowsThePatientsSkinAndDarkWithoutAPatient) {
    // One patient serves every case. The test holds it and exposes it to Lua as "patient" for the
    // parameters.
    Kesh::SmartPtr<Character> patient(new Character());
    lua().getGlobals()["patient"].assignObject(patient.get());
    // With no patient the skin is the dark one. With a patient, its tone picks the skin table's
    // entry, and "" picks the [''] entry. A tone with no entry, "pale", leaves the back without an
    // image.
    struct Case {
        const char* tone;
        const char* parameters;
        const char* image;
    } cases[] = {
        {"", "nil", "skin_dark"},
        {"light", "{ patient = patient }", "skin_light"},
        {"", "{ patient = patient }", "skin_none"},
        {"pale", "{ patient = patient }", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameters) + " of tone \"" + c.tone + "\"");
        patient->setSkinTone(c.tone);
        Kesh::SmartPtr<Minigame> container = create(c.parameters);
        ASSERT_TRUE(container);
        // The skin shows on the container's "back" sprite from containerDefaults.
        auto* back = container->getChild<Kesh::Sprite>("back");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getImage(), c.image ? app().getResourceManager()->getImage(Kesh::utf8string(std::string(c.image) + ":minigames"))
                                            : nullptr);
        board()->removeDialog(container.get());
    }
}

TEST_F(ApplyCreamTest, TheGameIsBuiltOnceAndOnlyInAContainer) {
    Kesh::SmartPtr<Minigame> container = create();
    ASSERT_TRUE(container);
    ApplyCream& game = *gameOf(*container);
    const int children = childCount(game);
    // The cream is added after the shape sprites, so it is the last child.
    EXPECT_EQ(game.getLastChild(), game.getCream()) << "the cream over the shapes";
    Kesh::Sprite* shape = nullptr;
    // game.shapes[1] is the first child's own Lua table.
    ASSERT_TRUE(LuaVar(lua().runString("return game.shapes[1]")).getCppObject(shape));
    EXPECT_EQ(shape, game.getFirstChild()) << "the entry is its sprite's table";
    // A second onShow adds neither sprites nor shape records.
    runLua("game:onShow()");
    EXPECT_EQ(childCount(game), children);
    EXPECT_EQ(creamOf(*container).getShapes().size(), 1);

    // Made outside a container: nothing to build, score or stamp on.
    auto loose = app().getObjectFactory()->createFromTable<ApplyCream>(
        lua().runString("return { class = 'Ointment', shapes = { { image = 'tri' } } }"));
    ASSERT_TRUE(loose);
    lua().getGlobals()["loose"].assignObject(loose.get());
    runLua("loose:onShow(); loose:onTouchMove(1, 1, 0); loose:onTouchBegin(1, 1, 0)");
    loose->tick(16);
    EXPECT_EQ(loose->getCream(), nullptr);
    EXPECT_EQ(childCount(*loose), 0);
    EXPECT_EQ(runLua("return loose.progress"), "0");
}

TEST_F(ApplyCreamTest, AMoveStampsOnlyWhileTheButtonIsHeldOnTheContainer) {
    Kesh::SmartPtr<Minigame> container = create();
    ASSERT_TRUE(container);
    CreamSprite& cream = creamOf(*container);
    // Before any touch begins, a move does nothing, not even call onCreamage.
    runLua("game:onTouchMove(2, 1, 0)");
    EXPECT_EQ(runLua("return creamages"), "0") << "not even onCreamage";
    EXPECT_TRUE(cream.getPendingStamps().empty());
    // The touch begin is one stamp request, and (2.7, 1.2) is expected to land on pixel (2, 1).
    runLua("game:onTouchBegin(2.7, 1.2, 0)");
    Kesh::MouseMessageData mouse(10, 10, 0, false, 0);
    // Between the container's mouse down and up, each move stamps; the moves before and after do
    // not, so there are three requests in all.
    container->onMouseLeftDown(&mouse);
    runLua("game:onTouchMove(2, 2, 0); game:onTouchMove(3, 2, 0)");
    container->onMouseLeftUp(&mouse);
    runLua("game:onTouchMove(4, 4, 0)");
    EXPECT_EQ(runLua("return creamages"), "3");
    cream.applyStamps();
    // The three stamps land on the shape's (2, 1), (2, 2) and (3, 2) and cover it; (4, 4), from
    // the move after the release, stays clear.
    EXPECT_EQ(cream.getShapes()[0].coverage, 1.0f);
    EXPECT_EQ(alphaAt(cream, 4, 4), 0);
}

}  // namespace
