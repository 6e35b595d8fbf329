// The sound libraries (OpenAL and the Ogg Vorbis and MP3 decoders) are
// loaded when the first sound needs them: a start that plays nothing maps
// none of them, and a run whose OpenAL cannot be loaded names it once and
// plays on in silence.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"

namespace {

using KeshTest::TempDir;

const std::vector<std::string> kSoundLibraries = {"libopenal.so.1", "libogg.so.0", "libvorbis.so.0",
                                                  "libvorbisfile.so.3", "libmpg123.so.0"};

// The sound libraries that the dynamic loader's trace (LD_DEBUG=files)
// says the run looked for.
std::set<std::string> soundLibrariesLoaded(const std::string& trace) {
    std::set<std::string> found;
    for (const std::string& library : kSoundLibraries)
        if (trace.find("file=" + library + " ") != std::string::npos) found.insert(library);
    return found;
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

KeshTest::RunResult runWithLibraries(const std::string& data, const std::vector<std::string>& args,
                            const std::vector<std::string>& env) {
    return KeshTest::runProgram(KeshTest::gameExecutable(), args, data, env, KeshE2E::kHangGuardSeconds);
}

TEST(SoundLibrariesEndToEnd, AStartThatPlaysNothingLoadsNone) {
    // The game's first start: the splash scene, which has no sound yet.
    auto r = runWithLibraries(KeshTest::sourceDir() + "/data", {"--headless", "--frames", "1"}, {"LD_DEBUG=files"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(soundLibrariesLoaded(r.err), std::set<std::string>{});

    // The project's sounds: the chime (MP3), the intro video (Ogg Theora
    // and Vorbis) and its music (Ogg Vorbis) bring in what they need.
    TempDir dir;
    const std::string data = KeshE2E::projectData(dir, {.scripts = {"script/sounds.lua"}});
    r = runWithLibraries(data, {"--headless", "--frames", "5", "--fixed-step", "16"}, {"LD_DEBUG=files"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(soundLibrariesLoaded(r.err), std::set<std::string>(kSoundLibraries.begin(), kSoundLibraries.end()));
}

TEST(SoundLibrariesEndToEnd, WithoutOpenAlTheGameSaysSoOnceAndRunsSilent) {
    TempDir dir;
    const std::string data = KeshE2E::projectData(dir, {.scripts = {"script/sounds.lua"}});
    // A libopenal.so.1 that is no library, found first.
    dir.write("lib/libopenal.so.1", "not a shared library\n");
    const std::string libraries = "LD_LIBRARY_PATH=" + dir.path() + "/lib";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
    };
    const Case cases[] = {
        // The loopback output: OpenAL is first needed by the chime.
        {"headless", {"--headless", "--frames", "20", "--fixed-step", "16"}, {libraries}},
        // The audio device: needed at start, to know whether there is one.
        {"device", {"--frames", "20", "--fixed-step", "16"}, {libraries, "DISPLAY=", "WAYLAND_DISPLAY="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = runWithLibraries(data, c.args, c.env);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(occurrences(r.err, "cannot load libopenal.so.1"), 1u) << r.err;
        // Nothing blames the sound files.
        EXPECT_EQ(r.err.find("did not load"), std::string::npos) << r.err;
    }
}

}  // namespace
