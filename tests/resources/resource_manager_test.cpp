// Reading resource lists, lookups, script entries, loading in the working
// folder, shared loaders; the mask, particle, sound and stream kinds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

#include "window/game_window.h"
#include "png_fixtures.h"
#include "resource_fixture.h"
#include "audio/sound_kit.h"
#include "platform/platform.h"
#include "resources/sound.h"
#include "resources/streaming_audio.h"
#include "resources/image_loader.h"
#include "resources/particle_library.h"

using Kesh::utf8string;

namespace {

// A window with nothing behind it: only its sizes matter here.
class BareWindow : public Kesh::GameWindow {
public:
    // Passing nullptr to the base, answering every query with an empty rectangle or handle, and
    // having create report success lets a window be built with no platform window behind it.
    BareWindow() : GameWindow(nullptr) {}
    void show() override {}
    void setFullScreen(bool) override {}
    void applyCursor() override {}
    Kesh::Rectangle_t<int> getClientRect() const override { return {}; }
    void setAcceptFiles(bool) override {}
    Kesh::Platform::HWND getHandle() const override { return {}; }
    bool create() override { return true; }
    Kesh::Rectangle_t<int> windowRectForClient() const override { return {}; }
};

class ResourceManagerTest : public ResourceTest::ResourceFixture {
protected:
    // Encodes a 1 x 1 PNG holding the one ARGB value: 0xFF000000u is opaque with red 0, and
    // 0xFFFFFFFFu is opaque with red 255. The mask kinds below read the red channel.
    std::string pixel(uint32_t argb) { return ResourceTest::makeRgbaPng(1, 1, {argb}); }
};

}  // namespace

TEST_F(ResourceManagerTest, EntriesSectionsAndLookups) {
    write("m.png", pixel(0xFF000000u));
    // The entry keyed "m.png" has no file key, so its key becomes the file. "ui||ui|menu" splits
    // on bars into ui and menu, "b:c" is one section name with a colon in it, and two entries
    // share the id a.
    loadList("list.lua", R"(
resourceList = {
    builtForWidth = 0, builtForHeight = 768.9,
    ["m.png"] = { class = "Mask", id = "a", sections = "ui||ui|menu" },
    two = { class = "Mask", id = "a", file = "m.png", sections = "b:c" },
    colon = { class = "Mask", id = "", file = "m.png", sections = "empty" },
    tail = { class = "Mask", id = "t", file = "m.png", sections = "" },
    num = { class = "Mask", id = "n", file = 7, sections = "nums" },
    gone1 = { class = "Mask", id = "g1", ignored = 1, sections = "x" },
    gone2 = { class = "Mask", id = "g2", onlyCopy = true, sections = "x" },
    gone3 = { class = "ResourceFolder", id = "g3", sections = "x" },
    gone4 = { id = "g4", sections = "x" },
    skipped = { class = "Mask", id = "s", skipSkus = { "demo" }, sections = "x" },
    kept = { class = "Mask", id = "k", skipSkus = { "full" }, sections = "x" },
    notATable = "Mask",
})");
    auto& m = manager();
    // A name splits at its first colon into id and section, so "a:ui" asks for id a in section ui.
    auto a = m.findResource("a:ui");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getFile(), "m.png");  // the key became the file
    EXPECT_EQ(m.findResource("a:menu"), a);
    // Naming ui twice still leaves only one resource in that section.
    ASSERT_EQ(m.getSections().at("ui")->getResources().size(), 1);
    // The name splits at the first colon only: id a, section "b:c". That is the second entry with
    // id a, a separate resource from the first.
    EXPECT_NE(m.findResource("a:b:c"), nullptr);
    EXPECT_NE(m.findResource("a:b:c"), a);
    // An empty id is kept, so ":empty" finds the entry written with id = "".
    EXPECT_NE(m.findResource(":empty"), nullptr);
    EXPECT_EQ(m.findResource("t:"), nullptr);  // no sections: dropped
    EXPECT_NE(m.findResource("a"), nullptr);   // bare id: any section
    EXPECT_EQ(m.findResource("a:nowhere"), nullptr);
    // A number as file stays a number in the entry, which setup ignores.
    EXPECT_EQ(m.findResource("n:nums")->getFile(), "");
    // None of these is registered: an ignored key, onlyCopy, the ResourceFolder class and a
    // missing class each keep an entry out.
    for (const char* gone : {"g1:x", "g2:x", "g3:x", "g4:x"}) EXPECT_EQ(m.findResource(gone), nullptr) << gone;
    // Without an edition name nothing is skipped for it.
    EXPECT_NE(m.findResource("s:x"), nullptr);
    // The list's top-level numbers set the application's built-for size, and 768.9 truncates to
    // 768 rather than rounding up.
    EXPECT_EQ(app_->getBuiltForWidth(), 0);
    EXPECT_EQ(app_->getBuiltForHeight(), 768);
    // Once the list is read, its global table is set back to nil.
    EXPECT_TRUE(app_->lua().getGlobal("resourceList").isNil());
}

// An entry that can make no resource, or one that no script can name, is
// named with its list and what it lacks when the list is read: later it
// would show only as a resource that no list names. No message box.
TEST_F(ResourceManagerTest, UnusableEntriesAreNamedWhenTheListIsRead) {
    write("m.png", pixel(0xFF000000u));
    // The record is cleared first, so the comparison below sees only what reading this list
    // writes.
    Kesh::Platform::clearDebugOutputRecord();
    loadList("list.lua", R"(
resourceList = {
    fine = { class = "Mask", id = "ok", file = "m.png", sections = "x" },
    script = { class = "Lua", file = "s.lua" },
    packing = { class = "ResourceFolder" },
    classless = { id = "a", file = "m.png", sections = "x" },
    misspelt = { class = "Mak", id = "b", file = "m.png", sections = "x" },
    singular = { class = "Mask", id = "c", file = "m.png", section = "x" },
    nameless = { class = "Mask", file = "m.png", sections = "x" },
    bare = { class = "Mask", file = "m.png" },
})");
    std::vector<std::string> lines = Kesh::Platform::debugOutputRecord();
    // The lines are sorted because they follow the traversal of a Lua table with string keys,
    // whose order Lua leaves unspecified.
    std::sort(lines.begin(), lines.end());
    const std::string list = "Resource list \"list.lua\": the entry ";
    // There are five lines for eight entries. fine, the Lua entry without id or sections, and the
    // ResourceFolder entry write nothing. nameless is warned about but kept; the other four are
    // passed over.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         list + "\"bare\" has no \"id\" and no \"sections\"; it is passed over.\n",
                         list + "\"classless\" has no \"class\"; it is passed over.\n",
                         list + "\"misspelt\" names the class \"Mak\", which is no resource kind (\"Image\", \"Font\", "
                                "\"Mask\", \"Pyro\", \"Sound\", \"Stream\" or \"Lua\"); it is passed over.\n",
                         list + "\"nameless\" has no \"id\"; no script can name it.\n",
                         list + "\"singular\" has no \"sections\" (\"section\" is not read); it is passed over.\n",
                     }));
    EXPECT_TRUE(Kesh::Platform::messageBoxRecord().empty());
    EXPECT_NE(manager().findResource("ok:x"), nullptr);
    EXPECT_NE(manager().findResource(":x"), nullptr) << "kept, under the empty id";
}

TEST_F(ResourceManagerTest, EditionSkipsAndLaterListsReplace) {
    // With the edition set to demo, an entry whose skipSkus lists demo is skipped, while one
    // listing only full is not.
    manager().setSku("demo");
    write("one.lua", R"(resourceList = {
        s = { class = "Mask", id = "s", skipSkus = { "full", "demo" }, sections = "x" },
        k = { class = "Mask", id = "k", skipSkus = { "full" }, file = "first.png", sections = "x" } })");
    write("two.lua", R"(resourceList = { k = { class = "Mask", id = "k", file = "second.png", sections = "x" } })");
    manager().addResourceListFile("two.lua");
    manager().addResourceListFile("one.lua");
    // Adding a name that is already listed moves it to the end instead of listing it twice, so the
    // order becomes one.lua, then two.lua.
    manager().addResourceListFile("two.lua");  // moves to the end
    ASSERT_EQ(manager().getResourceListFiles().size(), 2);
    EXPECT_EQ(manager().getResourceListFiles()[1], "two.lua");
    // Lists are read in that order, so two.lua's k replaces the k from one.lua and its file wins.
    manager().loadResourceList();
    EXPECT_EQ(manager().findResource("s:x"), nullptr);
    EXPECT_EQ(manager().findResource("k:x")->getFile(), "second.png");
}

TEST_F(ResourceManagerTest, BuiltForSizeReachesTheWindow) {
    auto window = std::make_shared<BareWindow>();
    // The window is set before the list is read, so reading passes the built-for size on to it.
    app_->setWindow(window);
    loadList("list.lua", "resourceList = { builtForWidth = 0, builtForHeight = 768 }");
    EXPECT_EQ(window->getBuiltForWidth(), 0);
    EXPECT_EQ(window->getBuiltForHeight(), 768);
    EXPECT_FALSE(window->keepsUnitWidth());
}

TEST_F(ResourceManagerTest, ScriptEntriesRunByOrderEveryTime) {
    write("s/late.lua", "order = (order or '') .. 'L'");
    write("s/early.lua", "order = (order or '') .. 'E'");
    write("s/mid.lua", "order = (order or '') .. 'M'");
    // The orders are early 1, mid 50 and late none. An entry keyed by a path with no file key uses
    // the key as its file, and mid is marked not reloadable.
    loadList("list.lua", R"(resourceList = {
        ["s/late.lua"] = { class = "Lua" },
        a = { class = "Lua", file = "s/mid.lua", exeOrder = 50, reloadable = false },
        ["s/early.lua"] = { class = "Lua", exeOrder = 1 },
        missing = { class = "Lua", file = "s/none.lua", mustExist = false } })");
    // Scripts run by ascending exeOrder, and late, with none given, runs after mid's 50, giving E,
    // M, L.
    manager().runScripts();
    // The missing script (also at 9999) runs quietly, in any place after M.
    EXPECT_EQ(app_->lua().getGlobal("order").toString(), "EML");
    // A second call runs all of them again rather than once only, so the letters repeat.
    manager().runScripts();
    EXPECT_EQ(app_->lua().getGlobal("order").toString(), "EMLEML");
    // Scans the Lua state's script records: the reloadable = false entry must be absent, and early
    // must be present with its exeOrder 1 as its priority.
    bool midRegistered = false, earlyRegistered = false;
    for (const auto& e : app_->lua().getScripts()) {
        midRegistered |= e.name == "s/mid.lua";
        earlyRegistered |= e.name == "s/early.lua" && e.priority == 1.0f;
    }
    EXPECT_FALSE(midRegistered);
    EXPECT_TRUE(earlyRegistered);
}

TEST_F(ResourceManagerTest, LoadsInTheWorkingFolderAndRestoresTheCurrentOne) {
    write("gfx/m.png", pixel(0xFFFFFFFFu));
    // All three entries use workDir gfx: ok finds gfx/m.png, bad names a file gfx lacks, and nodir
    // names a folder that does not exist.
    loadList("list.lua", R"(resourceList = {
        ok = { class = "Mask", id = "ok", file = "m.png", workDir = "gfx", sections = "x" },
        bad = { class = "Mask", id = "bad", file = "none.png", workDir = "gfx", sections = "x" },
        nodir = { class = "Mask", id = "nodir", file = "m.png", workDir = "no/such/folder", sections = "x" } })");
    // Taken after the list is read, this is the scratch folder the fixture made current.
    const std::string before = Kesh::Platform::GetCurrentDirectory();
    // getMask loads on first use, changing into workDir for the load. Each outcome (loaded, file
    // missing, folder missing) must leave the current folder as it was.
    EXPECT_NE(manager().getMask("ok:x"), nullptr);
    EXPECT_EQ(Kesh::Platform::GetCurrentDirectory(), before);
    EXPECT_EQ(manager().getMask("bad:x"), nullptr);
    EXPECT_EQ(Kesh::Platform::GetCurrentDirectory(), before);
    EXPECT_EQ(manager().getMask("nodir:x"), nullptr);
    EXPECT_EQ(Kesh::Platform::GetCurrentDirectory(), before);
}

TEST_F(ResourceManagerTest, MaskResources) {
    // A 3 x 3 mask; red channel 0, 127, 128, 255 ...
    std::vector<uint32_t> px = {0xFF000000u, 0xFF7F0000u, 0xFF800000u, 0xFFFF0000u, 0, 0, 0, 0, 0xFFFF0000u};
    write("m.png", ResourceTest::makeRgbaPng(3, 3, px));
    // a is an alpha mask. b names a missing alpha file and a bit mask, and the bit mask is used. c
    // names a missing file, and d an empty file name.
    loadList("list.lua", R"(resourceList = {
        a = { class = "Mask", id = "alpha", alphaMask = "m.png", sections = "x" },
        b = { class = "Mask", id = "bits", alphaMask = "other.png", bitMask = "m.png", hitMaskThreshold = 0.5,
              sections = "x" },
        c = { class = "Mask", id = "missing", alphaMask = "nope.png", sections = "x" },
        d = { class = "Mask", id = "empty", alphaMask = "", sections = "x" } })");
    auto alpha = manager().getMask("alpha:x");
    ASSERT_NE(alpha, nullptr);
    // The alpha mask keeps one byte per pixel, row after row, equal to the red channel.
    EXPECT_EQ(alpha->getBits(), (std::vector<uint8_t>{0, 0x7F, 0x80, 0xFF, 0, 0, 0, 0, 0xFF}));
    // Reads outside the mask answer 0, one past the right edge too (where
    // the next row's first byte lies).
    for (auto [x, y] : {std::pair{3, 0}, {-1, 1}, {0, 3}, {0, -1}}) EXPECT_EQ(alpha->valueAt(x, y), 0) << x << "," << y;
    EXPECT_EQ(alpha->valueAt(0, 1), 0xFF);
    auto bits = manager().getMask("bits:x");
    ASSERT_NE(bits, nullptr);
    // Cut-off 128: pixels 2, 3 and 8 are set, most significant bit first.
    EXPECT_EQ(bits->getBits(), (std::vector<uint8_t>{0x30, 0x80}));
    // A bit mask answers 255 for a set bit and 0 for a clear one. So (2,0), with red 0x80, reads
    // 255, and (1,0), with 0x7F, reads 0.
    EXPECT_EQ(bits->valueAt(2, 0), 255);
    EXPECT_EQ(bits->valueAt(1, 0), 0);
    // This runs twice: the failed load leaves the resource marked loaded with its error, and the
    // second lookup gives the same null and the same description.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(manager().getMask("missing:x"), nullptr);
        auto r = manager().findResource("missing:x");
        EXPECT_EQ(r->getDescription(), "\"nope.png\" Loaded. Error: Unspecified. [0]");
    }
    EXPECT_EQ(manager().getMask("empty:x"), nullptr);
    // An empty alphaMask string fails with the empty-file-name code rather than a missing-file
    // one.
    EXPECT_EQ(manager().findResource("empty:x")->getErrorCode(), Kesh::ResourceErrorEmptyFileName);
    // Another kind's getter gives nothing.
    EXPECT_EQ(manager().getSound("alpha:x"), nullptr);
}

TEST_F(ResourceManagerTest, FailedLookupsNameTheResourceAndTheReason) {
    write("m.png", ResourceTest::makeRgbaPng(1, 1, {0xFF000000u}));
    loadList("list.lua", R"(resourceList = {
        a = { class = "Mask", id = "ok", alphaMask = "m.png", sections = "x" },
        c = { class = "Mask", id = "missing", alphaMask = "nope.png", sections = "x" },
        d = { class = "Mask", id = "empty", alphaMask = "", sections = "x" } })");
    // Chooses the getter each case calls: getMask, getSound or findImage.
    enum As { kMask, kSound, kListedImage };
    struct Case {
        const char* name;
        As as;
        bool found;
        const char* line;  // nullptr: nothing written
    };
    // Each case gives the name, the getter, whether a resource comes back, and the exact debug
    // line expected. ok:game shows that a known id asked for in a section that lacks it counts as
    // unnamed. The second missing:x writes nothing because a failure is named once.
    const Case cases[] = {
        {"ok:x", kMask, true, nullptr},
        {"bal:x", kMask, false, "Resource \"bal:x\" not found: no resource list names it.\n"},
        {"ok:game", kMask, false, "Resource \"ok:game\" not found: no resource list names it.\n"},
        {"missing:x", kMask, false, "Resource \"missing:x\" (file \"nope.png\") did not load: File not found.\n"},
        {"missing:x", kMask, false, nullptr},  // named once
        {"empty:x", kMask, false, "Resource \"empty:x\" (file \"\") did not load: Filename is empty.\n"},
        {"ok:x", kSound, false, "Resource \"ok:x\" is not a sound.\n"},
        // An image asked for only when listed: no line for a name no list
        // has, the reason for a listed resource that is no image.
        {"bal:x", kListedImage, false, nullptr},
        {"ok:x", kListedImage, false, "Resource \"ok:x\" is not an image.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so each lookup is checked only against the lines it wrote itself.
        Kesh::Platform::clearDebugOutputRecord();
        const bool found = c.as == kSound         ? manager().getSound(c.name) != nullptr
                           : c.as == kListedImage ? manager().findImage(c.name) != nullptr
                                                  : manager().getMask(c.name) != nullptr;
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(Kesh::Platform::debugOutputRecord(),
                  c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

// Resources asked to load ahead load a step at a time, in the order asked
// for, each once: a name no list has and a resource loaded already are
// passed over without a word, and one that fails says nothing until its
// first use names it, once.
TEST_F(ResourceManagerTest, ResourcesLoadedAheadLoadAStepAtATime) {
    write("m.png", pixel(0xFF000000u));
    loadList("list.lua", R"(resourceList = {
        [1] = { class = "Mask", id = "first", alphaMask = "m.png", sections = "x" },
        [2] = { class = "Mask", id = "missing", alphaMask = "nope.png", sections = "x" },
        [3] = { class = "Mask", id = "loaded", alphaMask = "m.png", sections = "x" },
        [4] = { class = "Mask", id = "last", alphaMask = "m.png", sections = "x" } })");
    // Loaded before anything is queued, so asking ahead for it later has nothing to do.
    ASSERT_NE(manager().getMask("loaded:x"), nullptr);
    Kesh::Platform::clearDebugOutputRecord();
    // A step with an empty queue does nothing and returns false.
    EXPECT_FALSE(manager().loadDecodedAheadStep()) << "nothing asked for";
    // The queue gets first, an unknown name, the loaded one, missing, last, and first again. The
    // unknown and loaded names cost no step of their own, so three steps load first, missing and
    // last in that order.
    for (const char* name : {"first:x", "nothing:x", "loaded:x", "missing:x", "last:x", "first:x"})
        manager().loadAhead(name);
    // Reads isLoaded straight from the record, and a lookup through findResource does not itself
    // load anything, unlike getMask.
    auto loaded = [&](const char* name) { return manager().findResource(name)->isLoaded(); };
    EXPECT_FALSE(loaded("first:x")) << "nothing loads as it is asked for";
    EXPECT_TRUE(manager().loadDecodedAheadStep());
    EXPECT_TRUE(loaded("first:x"));
    EXPECT_FALSE(loaded("last:x"));
    EXPECT_TRUE(manager().loadDecodedAheadStep());
    EXPECT_TRUE(loaded("missing:x")) << "tried, and failed";
    EXPECT_FALSE(loaded("last:x"));
    EXPECT_TRUE(manager().loadDecodedAheadStep());
    EXPECT_TRUE(loaded("last:x"));
    EXPECT_FALSE(manager().loadDecodedAheadStep()) << "the first was loaded already";
    // No step wrote a line, the failing one included.
    EXPECT_TRUE(Kesh::Platform::debugOutputRecord().empty());
    EXPECT_NE(manager().getMask("first:x"), nullptr);
    // Two uses give one line: the failure is named at first use and not again.
    for (int attempt = 0; attempt < 2; ++attempt) EXPECT_EQ(manager().getMask("missing:x"), nullptr);
    EXPECT_EQ(Kesh::Platform::debugOutputRecord(),
              std::vector<std::string>{"Resource \"missing:x\" (file \"nope.png\") did not load: File not found.\n"});
}

TEST_F(ResourceManagerTest, ParticleResourcesNeedTheParticleKit) {
    // No fx.pyro file is written for this entry.
    loadList("list.lua", R"(resourceList = { p = { class = "Pyro", id = "fx", file = "fx.pyro", sections = "x" } })");
    // Without the particle kit the load yields no library, yet the resource is marked loaded with
    // the unspecified error.
    EXPECT_EQ(manager().getParticleLibrary("fx:x"), nullptr);
    auto r = manager().findResource("fx:x");
    EXPECT_TRUE(r->isLoaded());
    EXPECT_EQ(r->getErrorCode(), Kesh::ResourceErrorUnspecified);
}

TEST_F(ResourceManagerTest, SharedLoaders) {
    auto first = std::make_shared<Kesh::ImageLoader>(nullptr, "a.png");
    // The first loader for a.png is kept and returned as it is.
    EXPECT_EQ(manager().shareLoader(first), first);
    auto second = std::make_shared<Kesh::ImageLoader>(nullptr, "a.png");
    // A second loader for the same file gets the first one back while the first is alive.
    EXPECT_EQ(manager().shareLoader(second), first);
    first.reset();
    auto third = std::make_shared<Kesh::ImageLoader>(nullptr, "a.png");
    // The manager's hold does not keep a loader alive: once first is released, a new loader for
    // a.png becomes the shared one.
    EXPECT_EQ(manager().shareLoader(third), third);  // the first is gone
}

TEST_F(ResourceManagerTest, SoundFileSearchChangesOnlyTheExtension) {
    struct Case {
        const char* listed;
        std::vector<const char*> present;
        const char* loaded;  // null: not found
    };
    // For a listed .ogg, an mp3 beside it wins, then an m4a, then the ogg itself. Only the
    // extension changes, so ogg/step.ogg is not sought in mp3/. froggy.m4a, CLICK.OGG and beep.wav
    // load as listed, and a name with nothing on disk fails as not found.
    const Case cases[] = {
        {"a/click.ogg", {"a/click.mp3", "a/click.m4a", "a/click.ogg"}, "a/click.mp3"},
        {"a/click.ogg", {"a/click.m4a", "a/click.ogg"}, "a/click.m4a"},
        {"a/click.ogg", {"a/click.ogg"}, "a/click.ogg"},
        {"ogg/step.ogg", {"ogg/step.ogg", "mp3/step.mp3"}, "ogg/step.ogg"},
        {"froggy.m4a", {"froggy.m4a"}, "froggy.m4a"},
        {"CLICK.OGG", {"CLICK.OGG"}, "CLICK.OGG"},
        {"beep.wav", {"beep.wav"}, "beep.wav"},
        {"none.ogg", {}, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        // Each case gets its own folder, so files written for earlier cases cannot be found.
        const std::string folder = "c" + std::to_string(n++);
        for (const char* f : c.present) write(folder + "/" + f, "x");
        write(folder + "/list.lua", std::string("resourceList = { s = { class = 'Sound', id = 's', file = '") +
                                        c.listed + "', sections = 'x', volume = 0.5, pitch = 2 } }");
        // A separate application is rooted at the case's folder, with that folder made current, so
        // the search looks among this case's files.
        ResourceTest::ResourceApp app(dir_.path() + "/" + folder);
        Kesh::Platform::SetCurrentDirectory(dir_.path() + "/" + folder);
        app.manager().addResourceListFile("list.lua");
        app.manager().loadResourceList();
        auto sound = app.manager().getSound("s:x");
        auto r = app.manager().findResource("s:x");
        if (!c.loaded) {
            EXPECT_EQ(sound, nullptr);
            EXPECT_FALSE(r->isLoaded());
            EXPECT_EQ(r->getErrorCode(), Kesh::ResourceErrorFileNotFound);
        } else {
            ASSERT_NE(sound, nullptr);
            // getFile reports the file that was loaded, not the one listed.
            EXPECT_EQ(r->getFile(), c.loaded);
            EXPECT_FLOAT_EQ(sound->getVolume(), 0.5f);
            // No panning key is listed, and a sound reports 1.0 for it.
            EXPECT_FLOAT_EQ(sound->getPanning(), 1.0f);
            EXPECT_FLOAT_EQ(sound->getPitch(), 2.0f);
        }
        // Returns to the scratch folder before the next case and before TearDown.
        Kesh::Platform::SetCurrentDirectory(dir_.path());
    }
}

TEST_F(ResourceManagerTest, SoundKitRefusingASampleIsAnError) {
    write("beep.mp3", "not a sound");
    loadList("list.lua", R"(resourceList = { s = { class = "Sound", id = "s", file = "beep.mp3", sections = "x" } })");
    // The kit runs (mixing into memory) and cannot decode the file.
    Kesh::SoundKit& kit = Kesh::SoundKit::instance();
    kit.setOutput(Kesh::SoundKit::Output::Loopback);
    ASSERT_TRUE(kit.init(44100, 32));
    // The flag is set by hand after init. It, the kit and the kit's output are all put back at the
    // end, so later tests find sound off.
    Kesh::soundAvailable = true;
    EXPECT_EQ(manager().getSound("s:x"), nullptr);
    EXPECT_TRUE(manager().findResource("s:x")->isLoaded());  // loaded with its error: not tried again
    EXPECT_EQ(manager().getSound("s:x"), nullptr);
    // The refused sample is recorded with the unspecified error, not a file error, since the file
    // was found.
    EXPECT_EQ(manager().findResource("s:x")->getErrorCode(), Kesh::ResourceErrorUnspecified);
    Kesh::soundAvailable = false;
    kit.shutdown();
    kit.setOutput(Kesh::SoundKit::Output::Device);
}

TEST_F(ResourceManagerTest, StreamsOpenTheNamedFileElseTheOggOrM4a) {
    write("music/theme.ogg", "ogg data");
    write("music/other.mp3", "mp3 data");
    write("music/third.m4a", "m4a");
    // theme lists an mp3 that is absent while theme.ogg exists. other's mp3 exists. third lists an
    // absent ogg beside an m4a of the same name. none has no file at all.
    loadList("list.lua", R"(resourceList = {
        a = { class = "Stream", id = "theme", file = "music/theme.mp3", volume = 0.7, sections = "m" },
        b = { class = "Stream", id = "other", file = "music/other.mp3", sections = "m" },
        c = { class = "Stream", id = "third", file = "music/third.ogg", panning = -0.5, sections = "m" },
        d = { class = "Stream", id = "none", file = "music/none.mp3", sections = "m" } })");
    auto theme = manager().getStreamingAudio("theme:m");
    ASSERT_NE(theme, nullptr);
    ASSERT_NE(theme->getFile(), nullptr);
    // Eight bytes is the length of "ogg data": the stream opened theme.ogg in place of the missing
    // mp3.
    EXPECT_EQ(theme->getFile()->getSize(), 8u);
    EXPECT_FLOAT_EQ(theme->getBaseVolume(), 0.7f);
    // With no panning key a stream reports 0, where a sound above reported 1.
    EXPECT_FLOAT_EQ(theme->getPanning(), 0.0f);
    auto other = manager().getStreamingAudio("other:m");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->getFile(), nullptr);
    EXPECT_EQ(other->getFile()->getSize(), 8u);
    // A named file that exists is opened as named, even when it is an mp3.
    EXPECT_EQ(manager().findResource("other:m")->getFile(), "music/other.mp3");
    EXPECT_EQ(manager().getStreamingAudio("none:m"), nullptr);
    EXPECT_EQ(manager().findResource("none:m")->getErrorCode(), Kesh::ResourceErrorFileNotFound);
    auto third = manager().getStreamingAudio("third:m");
    ASSERT_NE(third, nullptr);
    // The named ogg is absent, so the m4a of the same name is opened and the record's file becomes
    // it.
    EXPECT_EQ(manager().findResource("third:m")->getFile(), "music/third.m4a");
    EXPECT_FLOAT_EQ(third->getPanning(), -0.5f);
    // Unloaded while somebody holds it: the same stream comes back.
    manager().findResource("theme:m")->unload();
    EXPECT_EQ(manager().getStreamingAudio("theme:m"), theme);
}

// Inputs found by fuzzing the list reader: numbers beyond every range.
TEST_F(ResourceManagerTest, OutOfRangeNumbersAreClamped) {
    write("m.png", pixel(0xFF800000u));
    // Each number lies beyond what its field holds: a width past int range, a height of -1e300, a
    // threshold past float range, frames of 1e300, a volume of -1e300, a NaN pitch from 0/0, and
    // an exeOrder of 1e300.
    loadList("list.lua", R"(resourceList = {
        builtForWidth = 10444444444444424, builtForHeight = -1e300,
        m = { class = "Mask", id = "m", file = "m.png", hitMaskThreshold = 1e39, frames = 1e300, bitMask = "m.png",
              sections = "x" },
        s = { class = "Sound", id = "s", file = "m.png", volume = -1e300, pitch = 0/0, sections = "x" },
        l = { class = "Lua", file = "none.lua", exeOrder = 1e300 } })");
    // A width past int range still comes out positive.
    EXPECT_GT(app_->getBuiltForWidth(), 0);
    auto mask = manager().getMask("m:x");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->valueAt(0, 0), 0);  // threshold 255: the pixel's 128 stays below
    ASSERT_NE(manager().getSound("s:x"), nullptr);
    // A volume of -1e300 is held at the lowest float, -FLT_MAX.
    EXPECT_FLOAT_EQ(manager().getSound("s:x")->getVolume(), -FLT_MAX);
    // Running a script entry at exeOrder 1e300 whose file does not exist only has to return.
    manager().runScripts();
}
