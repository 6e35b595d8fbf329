// A game folder of one's own, as the README's "Making a game" shows it:
// the example in examples/minimal runs and draws what its scripts say, and
// the mistakes a new game maker makes are named on stderr.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using KeshE2E::replaceIn;

// An example copied into dir/game (the links to the engine's boot script
// and the sound followed), so that a test may break it.
std::string copyExample(const KeshTest::TempDir& dir, const std::string& name = "minimal") {
    fs::copy(KeshTest::sourceDir() + "/examples/" + name, dir.path() + "/game", fs::copy_options::recursive);
    return dir.path() + "/game";
}

KeshTest::RunResult runGame(const std::string& game, const std::string& frames, const std::string& shot = "",
                            const std::string& input = "", const std::string& observer = "") {
    std::vector<std::string> args = {"--headless", "--frames", frames, "--fixed-step", "16"};
    if (!shot.empty()) args.insert(args.end(), {"--screenshot", shot});
    if (!input.empty()) args.insert(args.end(), {"--input", input});
    if (!observer.empty()) args.insert(args.end(), {"--observe", observer});
    return KeshTest::runProgram(KeshTest::gameExecutable(), args, game, {}, KeshE2E::kHangGuardSeconds);
}

constexpr uint32_t kBackground = 0x334D80;  // (0.2, 0.3, 0.5)
constexpr uint32_t kBall = 0xF08C1E;

TEST(GameFolderEndToEnd, TheExampleDrawsItsSpritesAndRunsItsAnimationsAndCallbacks) {
    KeshTest::TempDir dir;
    const std::string game = copyExample(dir);
    const std::string early = dir.path() + "/early.png", late = dir.path() + "/late.png";
    for (const auto& [frames, shot] : {std::pair{"10", early}, std::pair{"90", late}}) {
        const KeshTest::RunResult r = runGame(game, frames, shot);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "") << "the example runs without a single complaint";
    }
    const KeshTest::RgbPicture a = KeshTest::readRgbPng(early), b = KeshTest::readRgbPng(late);
    ASSERT_EQ(a.width, 640u);
    ASSERT_EQ(b.width, 640u);
    // After 10 frames: the ball is on its way right, the square still black.
    EXPECT_EQ(a.pixel(600, 20), kBackground);
    EXPECT_EQ(a.pixel(56, 56), kBackground) << "the ball has left its start";
    EXPECT_EQ(a.pixel(60, 420), 0x000000u);
    // After 90 frames (1.4 s) the ball has gone right, then down; the square's
    // onTick has turned it white after a second.
    EXPECT_EQ(b.pixel(416, 316), kBall);
    EXPECT_EQ(b.pixel(416, 56), kBackground);
    EXPECT_EQ(b.pixel(60, 420), 0xFFFFFFu);
}

// The widget example played through an input file: a radio group, a text
// field, a slider's knob, a button clicked by its key, and a dialog that
// takes the input from everything behind it until its own button closes it.
TEST(GameFolderEndToEnd, TheWidgetExampleTakesTheMouseAndTheKeys) {
    KeshTest::TempDir dir;
    const std::string game = copyExample(dir, "widgets");
    const std::string input = dir.write("input.txt",
                                        "frame 10 click 90 150\n"      // the second switch
                                        "frame 14 click 300 84\n"      // the text field
                                        "frame 16 char ANNA\n"
                                        "frame 18 key return\n"
                                        "frame 20 lbuttondown 320 150\n"  // the slider's knob, dragged
                                        "frame 21 mousemove 374 150\n"
                                        "frame 22 lbuttonup 374 150\n"
                                        "frame 26 key escape\n"        // the OK button's key
                                        "frame 60 click 560 84\n"      // "more": the dialog
                                        "frame 64 click 40 150\n"      // the first switch, behind it
                                        "frame 68 click 318 280\n"     // the dialog's "close"
                                        "frame 72 click 40 150\n");    // the first switch again
    const std::string shot = dir.path() + "/shot.png";
    // Whether the dialog shows, once "more" has opened it and at the end.
    const std::string observer = dir.write(
        "observe.lua", KeshE2E::observerScript(
                           {.frames = {62, 79}, .values = {{"dialog", "tostring(gameTree:getChild({ 'panel', false }):isVisible())"}}}));
    const KeshTest::RunResult r = runGame(game, "80", shot, input, observer);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << "the example runs without a single complaint";
    const KeshE2E::Observed seen = KeshE2E::observed(r.out);
    EXPECT_EQ(seen.text(62, "dialog") + " " + seen.text(79, "dialog"), "true false") << "the dialog shown, then gone";
    // What the example prints, the observer's lines left out.
    std::istringstream lines(r.out);
    std::string printed;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("frame ", 0) != 0) printed += line + "\n";
    EXPECT_EQ(printed,
              "option1 false\noption2 true\n"
              "name: ANNA\n"
              "volume 50\nvolume 75\n"
              "clicked ok with the pointer at 374, 150\n"
              "command close\n"
              "option2 false\noption1 true\n");

    const KeshTest::RgbPicture p = KeshTest::readRgbPng(shot);
    ASSERT_EQ(p.width, 640u);
    EXPECT_EQ(p.pixel(40, 150), 0x3CAA50u) << "the first switch checked again";
    EXPECT_EQ(p.pixel(90, 150), 0x28283Cu) << "the second one unchecked";
    EXPECT_EQ(p.pixel(374, 150), 0xE6C83Cu) << "the knob where it was dragged";
    // The title's white letters lie centred below the top edge.
    int left = 0, middle = 0;
    for (unsigned y = 8; y < 40; ++y)
        for (unsigned x = 0; x < 640; ++x)
            if (p.pixel(x, y) == 0xFFFFFFu) ++(x >= 220 && x < 420 ? middle : left);
    EXPECT_GT(middle, 100);
    EXPECT_EQ(left, 0);
}

// Every piece of Lua that the README and the documents of docs/ show is code
// of an example folder, which the tests above run.
TEST(GameFolderEndToEnd, TheDocumentsShowTheExamplesCode) {
    std::vector<std::string> examples;
    for (const auto& entry : fs::recursive_directory_iterator(KeshTest::sourceDir() + "/examples"))
        if (entry.path().extension() == ".lua") examples.push_back(KeshTest::readFile(entry.path().string()));
    std::vector<std::string> documents = {KeshTest::sourceDir() + "/README.md"};
    for (const auto& entry : fs::directory_iterator(KeshTest::sourceDir() + "/docs"))
        if (entry.path().extension() == ".md") documents.push_back(entry.path().string());
    int blocks = 0;
    for (const std::string& document : documents) {
        const std::string text = KeshTest::readFile(document);
        for (size_t start = text.find("```lua\n"); start != std::string::npos; start = text.find("```lua\n", start)) {
            start += 7;
            const size_t end = text.find("```", start);
            ASSERT_NE(end, std::string::npos) << document;
            const std::string code = text.substr(start, end - start);
            ++blocks;
            bool found = false;
            for (const std::string& file : examples) found = found || file.find(code) != std::string::npos;
            EXPECT_TRUE(found) << document << " shows code that no example has:\n" << code;
            start = end + 3;
        }
    }
    EXPECT_GT(blocks, 0);
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Each mistake gives one line naming the file or resource and the reason,
// once however often it recurs, and no message box besides.
TEST(GameFolderEndToEnd, MistakesAreNamedOnStderr) {
    struct Case {
        const char* file;  // in the game folder
        const char* from;
        const char* to;
        const char* line;  // expected on stderr, exactly once
    };
    const Case cases[] = {
        {"script/Application.lua", "{ name = \"GameTree\" },", "{ name = \"GameTree\" ",
         "Lua error: script/Application.lua:5: '}' expected (to close '{' at line 4) near '{'\n"},
        {"script/Application.lua", "\"Renderer\"", "\"Renderr\"",
         "Unknown entry \"Renderr\" in script/Application.lua is passed over.\n"},
        // Without the renderer no "Image" entry can be made.
        {"script/Application.lua", "\"Renderer\"", "\"Renderr\"",
         "Resource list \"resources.lua\": the entry \"images/ball.png\" names the class \"Image\", which is known "
         "only once the \"Renderer\" entry of the application script has run; it is passed over.\n"},
        {"resources.lua", "sections = \"game\" },\n    [\"sounds", "sections = \"game\" }\n    [\"sounds",
         "Lua error: resources.lua:5: '}' expected (to close '{' at line 3) near '['\n"},
        {"resources.lua", "class = \"Image\"", "class = \"Imgae\"",
         "Resource list \"resources.lua\": the entry \"images/ball.png\" names the class \"Imgae\", which is no "
         "resource kind (\"Image\", \"Font\", \"Mask\", \"Pyro\", \"Sound\", \"Stream\" or \"Lua\"); it is passed over.\n"},
        {"resources.lua", "id = \"ball\", sections", "id = \"ball\", section",
         "Resource list \"resources.lua\": the entry \"images/ball.png\" has no \"sections\" (\"section\" is not "
         "read); it is passed over.\n"},
        {"resources.lua", "id = \"ball\", ", "",
         "Resource list \"resources.lua\": the entry \"images/ball.png\" has no \"id\"; no script can name it.\n"},
        {"script/main.lua", "local ball =", "nosuch()\nlocal ball =",
         "Lua error: script/main.lua:9: attempt to call global 'nosuch' (a nil value)\n"},
        // A callback that fails every frame.
        {"script/main.lua", "elapsed = elapsed + dt", "elapsed = elapsed + nothing.dt",
         "Lua error: script/main.lua:21: attempt to index global 'nothing' (a nil value)\n"},
        {"script/main.lua", "\"ball:game\"", "\"bal:game\"",
         "Resource \"bal:game\" not found: no resource list names it (asked for at script/main.lua:9).\n"},
        // A class no factory knows: a message box, with a caption, that says
        // where the script asked for it.
        {"script/main.lua", "class = \"Sprite\", name = \"ball\"", "class = \"Sprit\", name = \"ball\"",
         "[message box] Unknown class: Type not found: Sprit in Lua script/main.lua:9\n"},
        // A misspelt key, which the class never reads.
        {"script/main.lua", "x = 40, y = 400, color", "x = 40, y = 400, colour",
         "Sprite \"square\" (script/main.lua:17): the setup key \"colour\" is not read by its class; did you mean "
         "\"color\"?\n"},
        // A sprite takes no clicks.
        {"script/main.lua", "name = \"square\",", "name = \"square\", onClick = function() end,",
         "Sprite \"square\" (script/main.lua:17): its \"onClick\" is never called, a \"Sprite\" takes no clicks (a "
         "\"Button\" does).\n"},
        // Settings without the default volumes: the game would be silent.
        {"script/Application.lua", "{ name = \"GameTree\" },", "{ name = \"GameTree\" }, { name = \"SettingsManager\" },",
         "script/Application.lua: the \"SettingsManager\" entry finds no number in \"defaultMusicVolume\" and "
         "\"defaultSoundVolume\" (set before the entry: defaultSoundVolume = 0.8); where the saved settings hold no "
         "volume it is 0, silent, and the settings saved at the end keep it so.\n"},
        {"resources.lua", "images/ball.png", "images/none.png",
         "Resource \"ball:game\" (file \"images/none.png\") did not load: File not found.\n"},
        {"resources.lua", "images/ball.png", "resources.lua",
         "Resource \"ball:game\" (file \"resources.lua\") did not load: not a PNG image.\n"},
        {"resources.lua", "sounds/click.wav", "script/main.lua",
         "Resource \"click:game\" (file \"script/main.lua\") did not load: unknown sound format.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        KeshTest::TempDir dir;
        const std::string game = copyExample(dir);
        replaceIn(game + "/" + c.file, c.from, c.to);
        const KeshTest::RunResult r = runGame(game, "5");
        EXPECT_EQ(count(r.err, c.line), 1u) << r.err;
        if (std::string(c.line).find("Type not found") == std::string::npos) {
            EXPECT_EQ(r.err.find("Type not found"), std::string::npos) << "no message box for a mistake named already";
        }
    }
}

// The scene example played through: PLAY switches to the game scene, its
// PAUSE opens a dialog that takes the clicks from the scene beneath it
// (its TITLE button lies where PAUSE does), RESUME closes it, TITLE leads
// back to the first scene.
TEST(GameFolderEndToEnd, TheSceneExampleSwitchesScenesAndOpensADialog) {
    KeshTest::TempDir dir;
    const std::string game = copyExample(dir, "scenes");
    const std::string paused = dir.path() + "/paused.png", shot = dir.path() + "/shot.png";
    const std::string input = dir.write("input.txt", "frame 10 click 320 284\n"   // PLAY
                                                     "frame 20 click 320 284\n"   // PAUSE
                                                     "frame 24 screenshot " + paused + "\n"
                                                     "frame 30 click 320 204\n"   // RESUME
                                                     "frame 40 click 320 284\n"   // PAUSE again
                                                     "frame 50 click 320 284\n");  // TITLE
    const KeshTest::RunResult r = runGame(game, "70", shot, input);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << "the example runs without a single complaint";
    EXPECT_EQ(r.out, "title shown\ngame shown\npause: resume\npause: quit\ntitle shown\n");
    const KeshTest::RgbPicture p = KeshTest::readRgbPng(paused), last = KeshTest::readRgbPng(shot);
    ASSERT_EQ(p.width, 640u);
    ASSERT_EQ(last.width, 640u);
    EXPECT_EQ(p.pixel(20, 20), 0x0D2C13u) << "the game scene's green, darkened by the dialog's cover";
    EXPECT_EQ(last.pixel(20, 20), 0x1A1F4Du) << "the title scene again";
}

// Scene mistakes are named with the script's file and line: a scene that
// was never created, a key the label does not read.
TEST(GameFolderEndToEnd, SceneMistakesAreNamed) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* input;
        const char* line;
    };
    const Case cases[] = {
        {"script/title.lua", "Kesh.gotoScene(\"game\")", "Kesh.gotoScene(\"gmae\")", "frame 10 click 320 284\n",
         "script/title.lua:15: Kesh.gotoScene(\"gmae\"): no scene of that name was created (Kesh.createScene(\"gmae\") "
         "makes it from the blueprint scenes.gmae); the current scene is hidden and none follows.\n"},
        {"script/game.lua", "text = \"GAME\", textScale", "text = \"GAME\", textScal", "",
         "Label \"title\" (script/game.lua:11): the setup key \"textScal\" is not read by its class; did you mean "
         "\"textScale\"?\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        KeshTest::TempDir dir;
        const std::string game = copyExample(dir, "scenes");
        replaceIn(game + "/" + c.file, c.from, c.to);
        const KeshTest::RunResult r = runGame(game, "20", "", dir.write("input.txt", c.input));
        EXPECT_EQ(r.err, c.line);
    }
}

// The mistakes that once passed in silence, each named in one line with
// the script's file and line (where a script runs), the game going on with
// the fallback the line says: a scene or dialog blueprint that is missing
// or of another class, a class misspelt among a blueprint's components, a
// fire key that is no key, a colour that is no colour, a character the
// font lacks (once however often it comes), a value of the wrong type for
// a bound setter. The input plays PLAY, then PAUSE.
TEST(GameFolderEndToEnd, SilentMistakesAreNamedWithTheirLine) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* line;  // the whole of stderr
    };
    const char* const created = "local game = Kesh.createScene(\"game\")";
    const Case cases[] = {
        {"script/game.lua", created, "local game = Kesh.createScene(\"game\")\nKesh.createScene(\"gmae\")",
         "script/game.lua:6: Kesh.createScene(\"gmae\"): there is no blueprint scenes.gmae (a table with a "
         "\"class\"); it answers nil.\n"},
        {"script/game.lua", "    end }", "    end }\nscenes.pausing = dialogs.pause\nKesh.createScene(\"pausing\")",
         "script/game.lua:36: Kesh.createScene(\"pausing\"): the blueprint scenes.pausing makes a \"Dialog\", which "
         "is no scene; it answers nil.\n"},
        {"script/game.lua", "game:createDialog(\"pause\")", "game:createDialog(\"pase\")",
         "script/game.lua:15: scene:createDialog(\"pase\"): there is no blueprint dialogs.pase (a table with a "
         "\"class\"); it answers nil.\n"},
        {"script/game.lua", "game:openDialog(game:createDialog(\"pause\"))", "game:openDialog(\"pause\")",
         "script/game.lua:15: scene:openDialog(\"pause\"): the scene lists no dialog of that name "
         "(scene:createDialog(\"pause\") makes one from the blueprint dialogs.pause); nothing is shown.\n"},
        {"script/game.lua", "dialogs.pause = { class = \"Dialog\"", "dialogs.pause = { class = \"Sprite\"",
         "script/game.lua:15: scene:createDialog(\"pause\"): the blueprint dialogs.pause makes a \"Sprite\", which is "
         "no dialog; it answers nil.\n"},
        {"script/game.lua", "{ class = \"Button\", name = \"resume\"", "{ class = \"Buton\", name = \"resume\"",
         "[message box] Unknown class: Type not found: Buton in Lua script/game.lua:15, in the blueprint "
         "dialogs.pause\n\n"},
        // The first scene is made by the engine: no script runs.
        {"script/title.lua", "{ class = \"Label\", name = \"title\"", "{ class = \"Labl\", name = \"title\"",
         "[message box] Unknown class: Type not found: Labl in Lua in the blueprint scenes.splash\n\n"},
        {"script/game.lua", "name = \"pause\", image", "name = \"pause\", fireKey = { \"left\", \"#1b\" }, image",
         "Button \"pause\" (script/game.lua:13): the fireKey \"left\" binds the key \"l\" (a fire key is one "
         "character, or \"#\" and its code in hexadecimal: \"#0a\" Return, \"#1b\" Escape, \"#20\" Space; the arrow "
         "keys and other named keys cannot click a button).\n"},
        {"script/game.lua", "color = { r = 0.1, g = 0.35, b = 0.15 }", "color = \"purpel\"",
         "Sprite \"background\" (script/game.lua:9): the colour \"purpel\" is neither a colour name (\"gray\", "
         "\"grey\", \"black\", "
         "\"white\", \"red\", \"green\", \"blue\", \"cyan\", \"magenta\", \"yellow\") nor a number such as "
         "\"#ffff8000\" (0xAARRGGBB); it is transparent black.\n"},
        {"script/game.lua", "text = \"GAME\"", "text = \"+10 GAME +1\"",
         "Label \"title\" (script/game.lua:11): the font \"fonts/pixel.lua\" has no character \"+\" (U+002B); it is "
         "left blank.\n"},
        {"script/game.lua", created, "local game = Kesh.createScene(\"game\")\ngame:setX(\"abc\")",
         "script/game.lua:6: setX was given the string \"abc\" where it takes a number; it counts as 0.\n"},
        {"script/game.lua", created, "local game = Kesh.createScene(\"game\")\ngame.y = {}",
         "script/game.lua:6: the property \"y\" was given a table where it takes a number; it counts as 0.\n"},
    };
    // The cases run side by side.
    std::vector<std::future<KeshTest::RunResult>> runs;
    for (const Case& c : cases)
        runs.push_back(std::async(std::launch::async, [c] {
            KeshTest::TempDir dir;
            const std::string game = copyExample(dir, "scenes");
            replaceIn(game + "/" + c.file, c.from, c.to);
            return runGame(game, "30", "", dir.write("input.txt", "frame 10 click 320 284\nframe 20 click 320 284\n"));
        }));
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].to);
        const KeshTest::RunResult r = runs[i].get();
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, cases[i].line);
    }
}

// More mistakes that once passed in silence, each one line (the whole of
// stderr) with the script's file and line, or the blueprint's name where
// the engine makes it; the game goes on. Values the binder can tell are
// wrong, a callback misspelt in a setup table, a property misspelt on a
// live node, nil where a node is expected, a font description that makes
// no font or is no Lua, a character missing from a font without glyph
// layers, and the first scene's own mistakes. The input plays PLAY, then
// PAUSE.
TEST(GameFolderEndToEnd, TheLastSilentMistakesAreNamedOnce) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* err;  // the whole of stderr
    };
    const char* const created = "local game = Kesh.createScene(\"game\")";
    const std::string title = "text = \"GAME\", textScale";
    auto afterCreated = [created](const char* line) { return std::string(created) + "\n" + line; };
    const std::string withScale = "text = \"GAME\", scale = \"big\", textScale",
                      withNo = "text = \"GAME\", visible = \"no\", textScale",
                      withZero = "text = \"GAME\", visible = 0, textScale";
    const std::string setPosition = afterCreated("game:setPosition(\"a\", \"b\")"),
                      misspelt = afterCreated("game.vsible = false");
    std::vector<std::string> nilCalls;
    for (const char* call : {"addComponent", "addChild", "moveBehind", "moveInFrontOf", "becomeChildOf", "removeDialog",
                             "openDialog"})
        nilCalls.push_back(afterCreated((std::string("game:") + call + "(nil)").c_str()));
    const Case cases[] = {
        {"script/game.lua", title.c_str(), withScale.c_str(),
         "Label \"title\" (script/game.lua:11): the property \"scale\" was given the string \"big\" where it takes a "
         "number or a table {x, y}; the scale stays as it was.\n"},
        {"script/game.lua", created, setPosition.c_str(),
         "script/game.lua:6: setPosition was given the string \"a\" where it takes a number; the node stays where it "
         "is.\n"},
        {"script/game.lua", "anchor = \"top\" })", "anchor = \"middle\" })",
         "Label \"title\" (script/game.lua:11): the property \"anchor\" was given the string \"middle\" where it "
         "takes \"topLeft\", \"top\", \"topRight\", \"left\", \"center\", \"right\", \"bottomLeft\", \"bottom\" or "
         "\"bottomRight\" (or a point {x, y}); it counts as \"topLeft\".\n"},
        {"script/game.lua", "name = \"background\", draw = \"color\"",
         "name = \"background\", draw = \"color\", drawStyle = \"colour\"",
         "Sprite \"background\" (script/game.lua:9): the property \"drawStyle\" was given the string \"colour\" where "
         "it takes \"image\", \"color\", \"lines\" or \"nothing\"; the drawing stays as it was.\n"},
        {"script/game.lua", "font = \"pixel:ui\", text = \"GAME\"", "font = 5, text = \"GAME\"",
         "Label \"title\" (script/game.lua:11): the property \"font\" was given the number 5 where it takes a font's "
         "name (\"pixel:ui\") or a label's font; the font stays as it was.\n"},
        {"script/game.lua", "name = \"pause\", image = \"button:ui\"", "name = \"pause\", image = 42",
         "Button \"pause\" (script/game.lua:13): the property \"image\" was given the number 42 where it takes an "
         "image's name (\"ball:game\") or a sprite's image; the image stays as it was.\n"},
        {"script/game.lua", title.c_str(), withNo.c_str(),
         "Label \"title\" (script/game.lua:11): the property \"visible\" was given the string \"no\" where it takes "
         "true or false; it counts as true.\n"},
        {"script/game.lua", title.c_str(), withZero.c_str(),
         "Label \"title\" (script/game.lua:11): the property \"visible\" was given the number 0 where it takes true "
         "or false; it counts as true.\n"},
        // A callback misspelt in a setup table is never called.
        {"script/game.lua", "onClick = function() game:openDialog", "onclick = function() game:openDialog",
         "Button \"pause\" (script/game.lua:13): the setup key \"onclick\" is not read by its class; did you mean "
         "\"onClick\"?\n"},
        // A property misspelt on a live node is kept as the script's field.
        {"script/game.lua", created, misspelt.c_str(),
         "script/game.lua:6: \"vsible\" is no property of a \"Scene\": it is kept as a field of the script's own; "
         "did you mean \"visible\"?\n"},
        {"script/game.lua", created, nilCalls[0].c_str(),
         "script/game.lua:6: addComponent was given nil where it takes a node or a setup table; nothing is added.\n"},
        {"script/game.lua", created, nilCalls[1].c_str(),
         "script/game.lua:6: addChild was given nil where it takes a node or a setup table; nothing is added.\n"},
        {"script/game.lua", created, nilCalls[2].c_str(),
         "script/game.lua:6: moveBehind was given nil where it takes a node; the node stays where it is.\n"},
        {"script/game.lua", created, nilCalls[3].c_str(),
         "script/game.lua:6: moveInFrontOf was given nil where it takes a node; the node stays where it is.\n"},
        {"script/game.lua", created, nilCalls[4].c_str(),
         "script/game.lua:6: becomeChildOf was given nil where it takes a node; the node stays where it is.\n"},
        {"script/game.lua", created, nilCalls[5].c_str(),
         "script/game.lua:6: removeDialog was given nil where it takes a dialog or a dialog's name; nothing is "
         "removed.\n"},
        {"script/game.lua", created, nilCalls[6].c_str(),
         "script/game.lua:6: openDialog was given nil where it takes a dialog, a dialog's name or a setup table; "
         "nothing is shown.\n"},
        // Fonts: a description that lists no character, one that is no Lua
        // (named once, not at every label), a character missing from a font
        // without glyph layers.
        {"fonts/pixel.lua", "    chars = {", "    charz = {",
         "Resource \"pixel:ui\" (file \"fonts/pixel.lua\") did not load: the font description's \"chars\" lists no "
         "character ({ c = 65, ix = 0, iy = 0, sx = 0, sy = 0, sw = 10, sh = 14, width = 10 } for each).\n"},
        {"fonts/pixel.lua", "return {", "this is no Lua\nreturn {",
         "Lua error: fonts/pixel.lua:2: '=' expected near 'is'\n"
         "Resource \"pixel:ui\" (file \"fonts/pixel.lua\") did not load: the font description gives no table.\n"},
        {"fonts/pixel.lua", "    layers = {", "    unused = {",
         "Label \"title\" (in the blueprint scenes.splash): the font \"fonts/pixel.lua\" has no character \"+\" "
         "(U+002B); it is left blank.\n"},
        // The first scene, which the engine makes: no script runs.
        {"script/title.lua", "color = { r = 0.1, g = 0.12, b = 0.3 }", "color = \"purpel\"",
         "Sprite \"background\" (in the blueprint scenes.splash): the colour \"purpel\" is neither a colour name "
         "(\"gray\", \"grey\", \"black\", \"white\", \"red\", \"green\", \"blue\", \"cyan\", \"magenta\", \"yellow\") "
         "nor a number such as \"#ffff8000\" (0xAARRGGBB); it is transparent black.\n"},
        {"script/title.lua", "name = \"play\", image", "name = \"play\", fireKey = { \"left\" }, image",
         "Button \"play\" (in the blueprint scenes.splash): the fireKey \"left\" binds the key \"l\" (a fire key is "
         "one character, or \"#\" and its code in hexadecimal: \"#0a\" Return, \"#1b\" Escape, \"#20\" Space; the "
         "arrow keys and other named keys cannot click a button).\n"},
        {"script/title.lua", "name = \"play\", image", "name = \"play\", fireKey = \"x\", image",
         "Button \"play\" (in the blueprint scenes.splash): the fireKey \"x\" is no list of keys ({ \"x\" }, "
         "{ \"#1b\" } for Escape); the button has no fire key.\n"},
    };
    // The cases run side by side.
    std::vector<std::future<KeshTest::RunResult>> runs;
    for (const Case& c : cases)
        runs.push_back(std::async(std::launch::async, [c] {
            KeshTest::TempDir dir;
            const std::string game = copyExample(dir, "scenes");
            replaceIn(game + "/" + c.file, c.from, c.to);
            // The font case without layers shows a character the font lacks.
            if (std::string(c.to) == "    unused = {") replaceIn(game + "/script/title.lua", "\"TITLE\"", "\"+TITLE\"");
            return runGame(game, "30", "", dir.write("input.txt", "frame 10 click 320 284\nframe 20 click 320 284\n"));
        }));
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].to);
        const KeshTest::RunResult r = runs[i].get();
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, cases[i].err);
    }
}

// The slips a game maker's fingers make, each the whole of stderr, once,
// with the script's file and line (or the blueprint's name where the
// engine makes it), the game going on: a callback misspelt on a live node
// or in a setup table, whether the class reads it at setup or raises it
// later by name; a misspelt key of an application-script entry; a key
// that only a setup table gives, stored on a live node; a wrong word or
// type for a label's wrapping and a colour; a blueprint among its own
// components; a scene that goes, from its own activation, to a new scene
// of its blueprint, and a dialog that opens a new dialog of its blueprint
// from its own "onShow".
TEST(GameFolderEndToEnd, SlipsOfTheFingersAreNamedOnce) {
    struct Case {
        const char* example;
        const char* file;
        const char* from;
        const char* to;
        const char* err;  // the whole of stderr, or its first line when the slip has knock-on ones
        bool knockOn = false;
        const char* everyLine = "";  // in each line of stderr
    };
    const std::string deepChain =
        "local deep = { class = \"Dialog\" }\n"
        "for i = 1, 5000 do deep = { class = \"Dialog\", components = { deep } } end\n"
        "dialogs.deep = deep\n"
        "scenes.splash.onActivate = function(self) self:createDialog(\"deep\") end\n"
        "scenes.splash.handleCommand =";
    const std::string loopingDialog =
        "onActivate = function(self) self:openDialog(self:createDialog(\"loop\")) end }\n"
        "dialogs.loop = { class = \"Dialog\",\n"
        "    onShow = function(self) scene:openDialog(scene:createDialog(\"loop\")) end }";
    // A call made every frame, at script/title.lua:14.
    auto everyFrame = [](const std::string& call) {
        return "gameTree:addChild({ class = \"GameNode\", onTick = function() " + call +
               " end })\nscenes.splash.handleCommand =";
    };
    const std::string tickingCalls[] = {everyFrame("Kesh.gotoScene(\"gmae\")"), everyFrame("Kesh.createScene(\"gmae\")"),
                                        everyFrame("Kesh.loadfile(\"script/mor.lua\")"),
                                        everyFrame("Kesh.messageBox(\"hello\")"), everyFrame("error({ code = 1 })")};
    std::string shallowerChain = deepChain;
    shallowerChain.replace(shallowerChain.find("5000"), 4, "600");
    const Case cases[] = {
        {"widgets", "script/buttons.lua", "ok.onClick =", "ok.onClik =",
         "script/buttons.lua:7: \"onClik\" is no callback of a \"Button\": it is kept as a field of the script's own, which the engine never calls; "
         "if you meant the callback \"onClick\", name it so.\n"},
        {"widgets", "script/switches.lua", "option.checkedChanged =", "option.checkedChangd =",
         "script/switches.lua:6: \"checkedChangd\" is no callback of a \"Switch\": it is kept as a field of the "
         "script's own, which the engine never calls; if you meant the callback \"checkedChanged\", name it so.\n"},
        {"widgets", "script/sliders.lua", "volume.valueChanged =", "volume.valueChangd =",
         "script/sliders.lua:5: \"valueChangd\" is no callback of a \"Slider\": it is kept as a field of the "
         "script's own, which the engine never calls; if you meant the callback \"valueChanged\", name it so.\n"},
        {"widgets", "script/fields.lua", "field.onReturn =", "field.onRetrun =",
         "script/fields.lua:8: \"onRetrun\" is no callback of a \"InputLabel\": it is kept as a field of the "
         "script's own, which the engine never calls; if you meant the callback \"onReturn\", name it so.\n"},
        {"widgets", "script/dialogs.lua", "dialog.handleCommand =", "dialog.handleComand =",
         "script/dialogs.lua:21: \"handleComand\" is no callback of a \"Dialog\": it is kept as a field of the "
         "script's own, which the engine never calls; if you meant the callback \"handleCommand\", name it so.\n"},
        {"widgets", "script/buttons.lua", "flash = true,", "flash = true, onMouseOvr = function() end,",
         "Button \"ok\" (script/buttons.lua:3): the setup key \"onMouseOvr\" is not read by its class; did you mean "
         "\"onMouseOver\"?\n"},
        {"widgets", "script/dialogs.lua", "autoCenter = true,", "autoCenter = true, onMouseLeftdown = function() end,",
         "Dialog \"panel\" (script/dialogs.lua:10): the setup key \"onMouseLeftdown\" is not read by its class; did "
         "you mean \"onMouseLeftDown\"?\n"},
        {"scenes", "script/title.lua", "scenes.splash.handleCommand =", "scenes.splash.handleComand =",
         "Scene (in the blueprint scenes.splash): the setup key \"handleComand\" is not read by its class; did you "
         "mean \"handleCommand\"?\n"},
        {"widgets", "script/Application.lua", "file = \"resources.lua\"", "fille = \"resources.lua\"",
         "script/Application.lua: the \"ResourceManager\" entry reads no \"fille\"; did you mean \"file\"?\n",
         true},  // and then the resources it has no list of
        {"widgets", "script/Application.lua", "width = 640", "widht = 640",
         "script/Application.lua: the \"GameWindow\" entry reads no \"widht\"; did you mean \"width\"?\n"},
        {"widgets", "script/text.lua", "anchor = \"top\" })",
         "anchor = \"top\" })\ngameTree:addChild({ class = \"Label\", font = \"pixel:ui\", text = \"A\" }).textScale = 60",
         "script/text.lua:7: \"textScale\" is read only from the setup table of a \"Label\": stored on the live "
         "object it is kept as a field of the script's own and does nothing.\n"},
        {"widgets", "script/text.lua", "textScale = 28,", "textScale = 28, wrapStyle = \"words\",",
         "Label \"title\" (script/text.lua:5): the property \"wrapStyle\" was given the string \"words\" where it "
         "takes \"auto\", \"word\" or \"truncate\"; the wrapping stays as it was.\n"},
        {"widgets", "script/text.lua", "textScale = 28,", "textScale = 28, color = true,",
         "Label \"title\" (script/text.lua:5): the property \"color\" was given true where it takes a table {r, g, "
         "b}, a number 0xAARRGGBB or a colour's name; the colour stays as it was.\n"},
        {"scenes", "script/title.lua", "scenes.splash.handleCommand =",
         "scenes.splash.components[4] = scenes.splash\nscenes.splash.handleCommand =",
         "Scene (in the blueprint scenes.splash): a component table that is the setup table of the node or of an "
         "ancestor is left out.\n"},
        // A chain of blueprints deeper than the node tree may be.
        {"scenes", "script/title.lua", "scenes.splash.handleCommand =", deepChain.c_str(),
         "Dialog (script/title.lua:17, in the blueprint dialogs.deep): its components are left out, the node tree "
         "would be deeper than 1000 levels.\n"},
        {"scenes", "script/title.lua", "onActivate = function(self) print(\"title shown\") end }",
         "onActivate = function(self) Kesh.gotoScene(Kesh.createScene(\"splash\")) end }",
         "script/title.lua:11: Kesh.gotoScene: the scene \"splash\" goes from its own \"onActivate\" to a new scene "
         "of its own blueprint, which would do the same again every frame; the new scene is let go of and the scene "
         "stays.\n"},
        {"scenes", "script/title.lua", "onActivate = function(self) print(\"title shown\") end }",
         loopingDialog.c_str(),
         "script/title.lua:13: the \"onShow\" of the dialog \"loop\" opens a new dialog of its own blueprint, which "
         "would open another without end; the new one is not shown.\n"},
        // Calls made every frame from an "onTick", each named once.
        {"scenes", "script/title.lua", "scenes.splash.handleCommand =", tickingCalls[0].c_str(),
         "script/title.lua:14: Kesh.gotoScene(\"gmae\"): no scene of that name was created (Kesh.createScene(\"gmae\") "
         "makes it from the blueprint scenes.gmae); the current scene is hidden and none follows.\n"},
        {"scenes", "script/title.lua", "scenes.splash.handleCommand =", tickingCalls[1].c_str(),
         "script/title.lua:14: Kesh.createScene(\"gmae\"): there is no blueprint scenes.gmae (a table with a "
         "\"class\"); it answers nil.\n"},
        {"scenes", "script/title.lua", "scenes.splash.handleCommand =", tickingCalls[2].c_str(),
         "script/title.lua:14: Kesh.loadfile(\"script/mor.lua\"): cannot open the file; it answers nil.\n"},
        {"scenes", "script/title.lua", "scenes.splash.handleCommand =", tickingCalls[3].c_str(),
         "script/title.lua:14: [message box] Lua message: hello\n"},
        {"scenes", "script/title.lua", "scenes.splash.handleCommand =", tickingCalls[4].c_str(),
         "Lua error: script/title.lua:14: (error object is a table value)\n"},
        // A file entry of the "Lua" entry without its "file".
        {"scenes", "script/Application.lua", "{ file = \"script/game.lua\" }", "{ fil = \"script/game.lua\" }",
         "script/Application.lua: the \"Lua\" entry's files[2] names no \"file\" and reads no \"fil\": a file entry "
         "is a table of \"file\" (the script's name), \"optional\", \"reloadable\" and \"prio\"; it is passed over.\n"},
        // A dialog's "onShow" that opens its own blueprint given as a table.
        {"scenes", "script/title.lua", "onActivate = function(self) print(\"title shown\") end }",
         "onActivate = function(self) self:openDialog(dialogs.loop) end }\n"
         "dialogs.loop = { class = \"Dialog\", onShow = function(self) scene:openDialog(dialogs.loop) end }",
         "script/title.lua:12: the \"onShow\" of a dialog opens a new dialog of its own blueprint, which would open "
         "another without end; the new one is not shown.\n"},
        // A chain of dialogs within the depth of setups, beyond the tree's
        // (each dialog puts a layer of components between itself and them).
        {"scenes", "script/title.lua", "scenes.splash.handleCommand =", shallowerChain.c_str(),
         "Dialog (script/title.lua:17, in the blueprint dialogs.deep): it is left out, the node tree would be deeper "
         "than 1000 levels.\n"},
        // A key that a widget's setup table alone gives, assigned on the
        // live widget (where the setup table gave it too).
        {"widgets", "script/buttons.lua", "ok.onClick =", "ok.fireKey = { \"#20\" }\nok.onClick =",
         "script/buttons.lua:7: \"fireKey\" is read only from the setup table of a \"Button\": stored on the live "
         "object it is kept as a field of the script's own and does nothing.\n"},
        {"widgets", "script/dialogs.lua", "dialog.handleCommand =", "dialog.coverColor = 0\ndialog.handleCommand =",
         "script/dialogs.lua:15: \"coverColor\" is read only from the setup table of a \"Dialog\": stored on the "
         "live object it is kept as a field of the script's own and does nothing.\n"},
        {"widgets", "script/fields.lua", "field.onReturn =", "field.maxLength = 4\nfield.onReturn =",
         "script/fields.lua:8: \"maxLength\" is read only from the setup table of a \"InputLabel\": stored on the "
         "live object it is kept as a field of the script's own and does nothing.\n"},
        {"widgets", "script/sliders.lua", "volume.valueChanged =", "volume.minX = 40\nvolume.valueChanged =",
         "script/sliders.lua:5: \"minX\" is read only from the setup table of a \"Slider\": stored on the live "
         "object it is kept as a field of the script's own and does nothing.\n"},
        {"widgets", "script/text.lua", "anchor = \"top\" })",
         "anchor = \"top\" })\ngameTree:getChild(\"title\").textScale = 60",
         "script/text.lua:7: \"textScale\" is read only from the setup table of a \"Label\": stored on the live "
         "object it is kept as a field of the script's own and does nothing.\n"},
        // A class derived in a script may read the key in its own methods.
        {"widgets", "script/buttons.lua", "ok.onClick =",
         "defineClass(\"OkButton\", \"Button\")\n"
         "gameTree:addChild({ class = \"OkButton\", fireKey = { \"y\" } }).fireKey = { \"x\" }\nok.onClick =",
         ""},
        // Values the binder can tell are wrong, in a setup table and on a
        // live node every frame.
        {"widgets", "script/fields.lua", "size = { 300, 48 }", "size = \"huge\"",
         "InputLabel \"name\" (script/fields.lua:4): the property \"size\" was given the string \"huge\" where it "
         "takes a number or a table {width, height}; the size stays as it was.\n"},
        {"widgets", "script/fields.lua", "r = 0.15, g", "r = \"x\", g",
         "InputLabel \"name\" (script/fields.lua:4): the property \"color\" was given the string \"x\" where it "
         "takes a number from 0 to 1 as its \"r\"; that part of the colour stays as it was.\n"},
        {"widgets", "script/text.lua", "anchor = \"top\" })",
         "anchor = \"top\" })\ngameTree:getChild(\"title\").onTick = function(self) self.blend = \"add\" end",
         "script/text.lua:7: the property \"blend\" was given the string \"add\" where it takes \"blend\", "
         "\"additive\", \"additive_ignorealpha\", \"multiply\", \"copy\", \"copy_color\" or \"buffer\"; the "
         "blending stays as it was.\n"},
        // A function one slip from a callback: the script may call it itself.
        {"widgets", "script/dialogs.lua", "dialog.handleCommand =",
         "dialog.onShot = function(self) end\ndialog:onShot()\ndialog.handleCommand =",
         "script/dialogs.lua:15: \"onShot\" is no callback of a \"Dialog\": it is kept as a field of the script's "
         "own, which the engine never calls; if you meant the callback \"onShow\", name it so.\n"},
    };
    // The cases run side by side.
    std::vector<std::future<KeshTest::RunResult>> runs;
    for (const Case& c : cases)
        runs.push_back(std::async(std::launch::async, [c] {
            KeshTest::TempDir dir;
            const std::string game = copyExample(dir, c.example);
            replaceIn(game + "/" + c.file, c.from, c.to);
            return runGame(game, "30");
        }));
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].to);
        const KeshTest::RunResult r = runs[i].get();
        EXPECT_EQ(r.exitCode, 0);
        for (size_t at = 0, end; (end = r.err.find('\n', at)) != std::string::npos; at = end + 1)
            EXPECT_NE(r.err.substr(at, end - at).find(cases[i].everyLine), std::string::npos) << r.err;
        if (cases[i].knockOn) {
            EXPECT_EQ(r.err.rfind(cases[i].err, 0), 0u) << r.err;
            EXPECT_EQ(count(r.err, cases[i].err), 1u);
        } else {
            EXPECT_EQ(r.err, cases[i].err);
        }
    }
}

// A volume of 0 that a run without the default volumes saved stays once the
// application script sets them: every later run says so, with how to undo
// it, until the file holds another volume; the way it gives keeps the
// game's own saved keys.
TEST(GameFolderEndToEnd, ASavedSilenceOutlastsTheDefaultVolumesAndEachRunSaysSo) {
    KeshTest::TempDir dir;
    const std::string game = copyExample(dir);
    const std::string application = game + "/script/Application.lua";
    const std::string main = game + "/script/main.lua";
    const std::string script = KeshTest::readFile(main);
    replaceIn(application, "{ name = \"GameTree\" },", "{ name = \"GameTree\" }, { name = \"SettingsManager\" },");
    KeshTest::writeFile(main, script + "\nprint('best', Kesh.settings.best)\nKesh.settings.best = 7\n");
    auto run = [&] {
        return KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--frames", "5", "--fixed-step", "16"},
                                    game, {"XDG_DATA_HOME=" + dir.path() + "/xdg"}, KeshE2E::kHangGuardSeconds);
    };
    const std::string silent = "\"soundvolume\" 0 and \"musicvolume\" 0";
    KeshTest::RunResult r = run();
    EXPECT_EQ(count(r.err, "finds no number in \"defaultMusicVolume\" and \"defaultSoundVolume\""), 1u) << r.err;
    EXPECT_EQ(count(r.err, silent), 0u) << "nothing was saved before: " << r.err;
    replaceIn(application, "return {", "defaultSoundVolume = 0.8\ndefaultMusicVolume = 0.6\nreturn {");
    std::string registry;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path() + "/xdg"))
        if (entry.path().filename() == "registry.lua") registry = entry.path().string();
    ASSERT_NE(registry, "");
    for (int start = 0; start < 2; ++start) {
        r = run();
        EXPECT_EQ(r.err, "script/Application.lua: the saved settings " + registry + " hold " + silent +
                             " (saved by a run without defaultSoundVolume and defaultMusicVolume, or the player's "
                             "choice), which the defaults do not replace: the game stays silent until the player "
                             "raises the volume, or a script sets it once (Kesh.settings.soundvolume = "
                             "defaultSoundVolume, and musicvolume alike), which the next normal end saves with the "
                             "game's own saved keys kept.\n");
    }
    // The volumes set once as the line says (a run that ends normally
    // saves them), the defaults hold, without a word, and the game's own key
    // is still there.
    KeshTest::writeFile(main, KeshTest::readFile(main) +
                                  "Kesh.settings.soundvolume = defaultSoundVolume\n"
                                  "Kesh.settings.musicvolume = defaultMusicVolume\n");
    r = run();
    EXPECT_EQ(r.exitCode, 0);
    KeshTest::writeFile(main, script + "\nprint('best', Kesh.settings.best, Kesh.settings.soundvolume)\n");
    r = run();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "best\t7\t0.8\n");
}

// The game's end leaves the scripts' interpreter to the system rather than
// closing it: a file a script wrote and never closed still holds all it
// wrote once the run is over, and the end is a clean one.
TEST(GameFolderEndToEnd, AFileAScriptLeftOpenHoldsAllItWroteAfterTheRun) {
    KeshTest::TempDir dir;
    const std::string game = copyExample(dir);
    const std::string main = game + "/script/main.lua";
    KeshTest::writeFile(main, KeshTest::readFile(main) +
                                  "\nkeptOpen = io.open('notes.txt', 'w')\n"
                                  "for n = 1, 1000 do keptOpen:write('line ', n, '\\n') end\n");
    const KeshTest::RunResult r = runGame(game, "5");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    std::string expected;
    for (int n = 1; n <= 1000; ++n) expected += "line " + std::to_string(n) + "\n";
    EXPECT_EQ(KeshTest::readFile(game + "/notes.txt"), expected);
}

// The command line of a new game maker: a game folder named as an argument
// (the game runs the folder it is started in) is no option, a screenshot
// that cannot be written fails the run, and one whose name is not a PNG's
// is named.
TEST(GameFolderEndToEnd, AStrayArgumentAndAScreenshotNotWrittenFailTheRun) {
    KeshTest::TempDir dir;
    const std::string game = copyExample(dir);
    KeshTest::RunResult r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--frames", "5", game},
                                                 dir.path(), {}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 2);
    // The hint is a command to copy: the folder, and the program by its
    // whole path.
    const std::string program = fs::absolute(KeshTest::gameExecutable()).lexically_normal().string();
    EXPECT_EQ(r.err.rfind("kesh-game: '" + game + "' is no option (to run a game folder, start the game in it: cd " +
                              game + " && " + program + ")\nusage: kesh-game ",
                          0),
              0u)
        << r.err;
    r = runGame(game, "5", dir.path() + "/no/such/folder/shot.png");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(count(r.err, "kesh-game: screenshot not written: "), 1u) << r.err;
    // A name of another kind of picture: a PNG all the same, and a word.
    const std::string jpg = dir.path() + "/shot.jpg";
    r = runGame(game, "5", jpg);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "kesh-game: the screenshot " + jpg + " is written as a PNG picture, whatever its name says.\n");
    EXPECT_EQ(KeshTest::readRgbPng(jpg).width, 640u);
}

// A game folder whose application script is missing (misnamed) is named
// with the folder, and no other folder's game runs in its place (the
// build tree's data/ lies beside the executable).
TEST(GameFolderEndToEnd, AGameFolderWithoutItsApplicationScriptSaysSo) {
    KeshTest::TempDir dir;
    const std::string game = copyExample(dir);
    fs::rename(game + "/script/Application.lua", game + "/script/application.lua");
    const KeshTest::RunResult r = runGame(game, "5");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error: the game folder " + fs::canonical(game).string() +
                         " has 'engine/core.lua' but no 'script/Application.lua', the application script that starts "
                         "its game\n");
}

// docs/node-reference.md has a section per class ("## `Sprite`") with a
// table whose rows name the members in their first cell (`x`, `getX`,
// `setX` on one row); the members are those the class itself binds for
// scripts: its methods and the properties of its getters and setters.
TEST(GameFolderEndToEnd, TheNodeReferenceNamesEveryBoundMember) {
    using Members = std::map<std::string, std::set<std::string>>;
    const std::string text = KeshTest::readFile(KeshTest::sourceDir() + "/docs/node-reference.md");
    Members documented;
    std::string current;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("## `", 0) == 0) {
            current = line.substr(4, line.find('`', 4) - 4);
            documented[current];
        } else if (!current.empty() && line.rfind("| `", 0) == 0) {
            const std::string cell = line.substr(1, line.find(" |", 1));
            for (size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', at + 1)) {
                const size_t end = cell.find('`', at + 1);
                const std::string name = cell.substr(at + 1, end - at - 1);
                EXPECT_TRUE(documented[current].insert(name.substr(0, name.find('('))).second)
                    << current << "." << name << " is named twice";
                at = end;
            }
        }
    }
    for (const char* name : {"GameNode", "Sprite", "Label", "Button", "ButtonURL", "Switch", "Slider", "InputLabel",
                             "ScrollPanel"})
        EXPECT_TRUE(documented.count(name)) << name << " has no section";

    // The widget example with a script that lists what each class binds.
    KeshTest::TempDir dir;
    const std::string game = copyExample(dir, "widgets");
    std::string classes;
    for (const auto& [name, members] : documented) classes += "\"" + name + "\", ";
    KeshTest::writeFile(game + "/script/members.lua",
                        "for _, name in ipairs({ " + classes + "}) do\n"
                        "    local cls = getClass(name)\n"
                        "    for key, value in pairs(cls) do\n"
                        "        if type(value) == 'function' and key:sub(1, 2) ~= '__' then print(name .. ' ' .. key) end\n"
                        "    end\n"
                        "    for _, list in ipairs({ rawget(cls, '__getters') or {}, rawget(cls, '__setters') or {} }) do\n"
                        "        for key in pairs(list) do print(name .. ' ' .. key) end\n"
                        "    end\n"
                        "end\n");
    replaceIn(game + "/script/Application.lua", "{ file = \"script/scene.lua\" },",
              "{ file = \"script/members.lua\" }, { file = \"script/scene.lua\" },");
    const KeshTest::RunResult r = runGame(game, "2");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Members bound;
    for (const auto& [name, members] : documented) bound[name];
    std::istringstream out(r.out);
    for (std::string name, member; out >> name >> member;) bound[name].insert(member);
    for (const auto& [name, members] : bound) {
        SCOPED_TRACE(name);
        std::string missing, extra;
        for (const std::string& m : members)
            if (!documented[name].count(m)) missing += " " + m;
        for (const std::string& m : documented[name])
            if (!members.count(m)) extra += " " + m;
        EXPECT_EQ(missing, "") << "bound but not in the reference";
        EXPECT_EQ(extra, "") << "in the reference but not bound";
    }
}

// A damaged file says what is wrong with it: a PNG whose data was cut, an
// Ogg file that is no run of whole pages (its page's checksum is wrong).
TEST(GameFolderEndToEnd, DamagedFilesSayWhatIsWrong) {
    KeshTest::TempDir dir;
    const std::string game = copyExample(dir);
    const std::string png = KeshTest::readFile(game + "/images/ball.png");
    KeshTest::writeFile(game + "/images/ball.png", png.substr(0, png.size() - 30));
    KeshTest::writeFile(game + "/sounds/click.ogg", "OggS" + std::string(60, '\0'));
    replaceIn(game + "/resources.lua", "sounds/click.wav", "sounds/click.ogg");
    const KeshTest::RunResult r = runGame(game, "40");
    EXPECT_EQ(count(r.err, "Resource \"ball:game\" (file \"images/ball.png\") did not load: a damaged PNG image (libpng: "), 1u)
        << r.err;
    EXPECT_EQ(count(r.err, "Resource \"click:game\" (file \"sounds/click.ogg\") did not load: Ogg Vorbis: damaged file: "
                           "a page whose checksum is wrong at byte 0.\n"),
              1u)
        << r.err;
}

}  // namespace

// Random numbers differ from run to run (the seed is the time since the
// machine started, not since the program did), and repeat exactly under
// --seed and under --fixed-step.
TEST(GameFolderEndToEnd, RandomNumbersDifferBetweenRunsUnlessTheRunIsFixed) {
    KeshTest::TempDir dir;
    const std::string game = copyExample(dir);
    const std::string main = game + "/script/main.lua";
    KeshTest::writeFile(main, KeshTest::readFile(main) + "\nprint(math.random(1000000000), math.random(1000000000))\n");
    auto draws = [&](std::vector<std::string> options) {
        options.insert(options.begin(), {"--headless", "--frames", "2"});
        const KeshTest::RunResult r =
            KeshTest::runProgram(KeshTest::gameExecutable(), options, game, {}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out, "");
        return r.out;
    };
    EXPECT_NE(draws({}), draws({})) << "two runs without a seed";
    for (const std::vector<std::string>& fixed : {std::vector<std::string>{"--seed", "7"},
                                                  std::vector<std::string>{"--fixed-step", "16"}}) {
        SCOPED_TRACE(fixed[0]);
        EXPECT_EQ(draws(fixed), draws(fixed));
    }
}
