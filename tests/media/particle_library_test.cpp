// The particle manager and library: load codes, reading through the file
// system and archives, texture names and sharing, and a manager that goes
// before its libraries.

#include <gtest/gtest.h>

#include "files/karc_writer.h"
#include "media/media_app.h"
#include "pyro/pyro_fixtures.h"

using namespace Kesh;
using namespace ParticleTest;
using namespace PyroTest;

namespace {

// A file with two emitters: "fire" with one layer and "smoke" with none.
std::vector<uint8_t> twoEmitters() { return fileWith({simpleEmitter("fire", 1, {simpleLayer(10)}), simpleEmitter("smoke", 1, {})}); }

TEST(ParticleLibrary, LoadCodes) {
    MediaApp app;
    const std::string good = app.put("good.pyro", twoEmitters());
    std::vector<uint8_t> longer = twoEmitters();
    // One extra byte after a valid file: the cases below expect load to return -3 for it.
    longer.push_back(0);
    const std::string extra = app.put("extra.pyro", longer);
    PyroParticles::PyroFileData badImage;
    badImage.shapes.push_back(PyroTools::softDot(1, 2));
    // The shape's image is replaced with seven bytes that do not form a whole image, which also
    // makes load return -3.
    badImage.shapes[0].frames[0].image = {0x89, 'P', 'N', 'G', 1, 2, 3};
    const std::string broken = app.put("broken.pyro", PyroTools::writePyroFile(badImage));

    // Without a "ParticleManager" every load answers -2.
    EXPECT_EQ(ParticleLibrary().load(utf8string(good)), ParticleLibrary::kNoManager);

    // Before this call, loads returned kNoManager. From here on, a missing file, trailing bytes
    // and a bad image all give -3.
    app.makeParticleManager();
    struct Case {
        std::string path;
        int expected;
    };
    const Case cases[] = {
        {good, 0}, {"missing.pyro", -3}, {extra, -3}, {broken, -3},
    };
    for (const Case& c : cases) {
        ParticleLibrary library;
        EXPECT_EQ(library.load(utf8string(c.path)), c.expected) << c.path;
        // isLoaded is true only when load returned 0.
        EXPECT_EQ(library.isLoaded(), c.expected == 0) << c.path;
    }

    ParticleLibrary library;
    ASSERT_EQ(library.load(utf8string(good)), 0);
    // A second load on a loaded library is refused, and the first file's two emitters stay.
    EXPECT_EQ(library.load(utf8string(extra)), ParticleLibrary::kAlreadyLoaded);
    EXPECT_EQ(library.getEmitterCount(), 2);
    EXPECT_EQ(library.getEmitterName(1), utf8string("smoke"));
    EXPECT_EQ(library.getEmitterName(-1), utf8string(""));
    EXPECT_EQ(library.getEmitterName(2), utf8string(""));
    EXPECT_TRUE(library.createEmitter("fire"));
    // Emitter names are matched with case, so "Fire" is not found.
    EXPECT_FALSE(library.createEmitter("Fire"));
}

TEST(ParticleLibrary, ReadsThroughArchivesAndSharesTexturesOfOnePath) {
    MediaApp app;
    app.makeParticleManager();
    const std::vector<uint8_t> bytes = twoEmitters();
    // The same bytes are archived both stored and zlib-compressed. Each pass rewrites effects.dat,
    // mounts it as "effects" and loads by the path inside the archive.
    for (int method : {Karc::MethodStored, Karc::MethodZlib}) {
        Karc::Writer writer;
        writer.add("fx/packed.pyro", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                   method);
        ASSERT_TRUE(writer.writeFile(app.dir.path() + "/effects.dat"));
        ASSERT_TRUE(app.getFileSystem()->mount("effects", utf8string(app.dir.path() + "/effects.dat")));
        ParticleLibrary library;
        EXPECT_EQ(library.load("fx/packed.pyro"), 0) << method;
    }

    // Cleared so that made counts only the texture data made for a.pyro.
    app.renderer.made.clear();
    app.put("a.pyro", bytes);
    auto first = std::make_shared<ParticleLibrary>();
    auto second = std::make_shared<ParticleLibrary>();
    ASSERT_EQ(first->load("a.pyro"), 0);
    ASSERT_EQ(second->load("a.pyro"), 0);
    // Two libraries loading one path share a single texture data, named by path, shape and frame.
    EXPECT_EQ(app.renderer.made.size(), 1u);  // one image data for "a.pyro, shape=0, frame=0"
    EXPECT_FALSE(app.getParticleManager()->getDevice()->needsTexturePixels("a.pyro, shape=0, frame=0"));
    first.reset();
    // The texture lives on while the second library holds it. Once both libraries are gone and the
    // renderer's list is cleared, the device asks for its pixels again.
    EXPECT_FALSE(app.getParticleManager()->getDevice()->needsTexturePixels("a.pyro, shape=0, frame=0"));
    second.reset();
    app.renderer.made.clear();
    EXPECT_TRUE(app.getParticleManager()->getDevice()->needsTexturePixels("a.pyro, shape=0, frame=0"));
}

TEST(ParticleLibrary, OutlivesItsManager) {
    MediaApp app;
    app.makeParticleManager();
    app.put("a.pyro", twoEmitters());
    auto library = std::make_shared<ParticleLibrary>();
    ASSERT_EQ(library->load("a.pyro"), 0);
    auto emitter = library->createEmitter("fire");
    // The manager goes first: the library forgets it but keeps its emitters, and the emitter still
    // simulates particles.
    app.dropParticleManager();
    EXPECT_EQ(library->getManager(), nullptr);
    EXPECT_EQ(library->getEmitterName(0), utf8string("fire"));
    emitter->placeAndEmit(0, 0.5f, 0, 0, 0, true);
    emitter->advanceParticles(0, 0.5f);
    EXPECT_EQ(emitter->liveParticleCount(), 5);
    emitter->drawParticles();  // the device is gone: nothing is drawn
    library.reset();
}

}  // namespace

namespace {

// The particle library of data/ is what pyro-make writes, and it loads.
TEST(ParticleLibrary, ProjectDataIsTheGeneratorsOutput) {
    KeshTest::TempDir dir;
    // pyro-make writes into the temporary directory. The output must match the checked-in
    // effects.pyro byte for byte and must load with its emitters in this order.
    const auto result = KeshTest::runProgram(KeshTest::binaryDir() + "/bin/pyro-make", {dir.path() + "/fx.pyro"}, dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string written = KeshTest::readFile(dir.path() + "/fx.pyro");
    EXPECT_EQ(written, KeshTest::readFile(KeshTest::sourceDir() + "/data/particles/effects.pyro"))
        << "run `cmake --build build --target pyro-data` after changing pyro-make";

    MediaApp app;
    app.makeParticleManager();
    app.put("fx.pyro", std::vector<uint8_t>(written.begin(), written.end()));
    ParticleLibrary library;
    ASSERT_EQ(library.load("fx.pyro"), 0);
    EXPECT_EQ(library.getEmitterName(0), utf8string("sparkle"));
    EXPECT_EQ(library.getEmitterName(1), utf8string("smoke"));
    EXPECT_EQ(library.getEmitterName(2), utf8string("got_heart_trail"));
    EXPECT_EQ(library.getEmitterName(3), utf8string("heart_trail"));
}

}  // namespace
