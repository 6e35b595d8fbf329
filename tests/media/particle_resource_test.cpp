// Particle resources: a "Pyro" entry of a resource list loads its library
// through the particle manager, and effects find it by resource name.

#include <gtest/gtest.h>

#include "media/particles/particle_effect.h"
#include "pyro/pyro_fixtures.h"
#include "platform/win32.h"
#include "resources/resource_fixture.h"

using namespace Kesh;
using namespace PyroTest;

namespace {

// A resource application with a particle manager that has no renderer. The destructor releases the
// manager before the base application's parts are torn down.
class PyroApp : public ResourceTest::ResourceApp {
public:
    using ResourceApp::ResourceApp;
    ~PyroApp() override { particleManager.reset(); }
    void makeParticleManager() {
        particleManager = std::make_shared<ParticleManager>(this);
        particleManager->create(nullptr);
    }
};

TEST(ParticleResource, EffectsFindTheirLibraryThroughTheResourceManager) {
    KeshTest::TempDir dir;
    const std::string cwd = Platform::GetCurrentDirectory();
    // The temporary directory becomes the working directory so the relative names in list.lua
    // resolve. It is restored only after the inner scope has destroyed the application.
    Platform::SetCurrentDirectory(dir.path());
    {
        PyroApp app(dir.path());
        app.makeParticleManager();
        const std::vector<uint8_t> good = fileWith({simpleEmitter("smoke", 1, {simpleLayer(10)})});
        dir.write("fx.pyro", std::string(good.begin(), good.end()));
        // The good file plus one trailing byte, which the loader rejects.
        dir.write("bad.pyro", std::string(good.begin(), good.end()) + "!");
        dir.write("list.lua",
                  "resourceList = { a = { class = 'Pyro', id = 'fx', file = 'fx.pyro', sections = 'particles' },"
                  "  b = { class = 'Pyro', id = 'bad', file = 'bad.pyro', sections = 'particles' } }");
        app.manager().addResourceListFile("list.lua");
        app.manager().loadResourceList();
        ParticleEffect::registerLuaClass(&app.lua());

        SmartPtr<ParticleEffect> e(new ParticleEffect());
        e->setup(app.lua().runString("return { library = 'fx', section = 'particles', emitter = 'smoke', play = true }"));
        EXPECT_TRUE(e->isPlaying());
        ASSERT_TRUE(e->getLibrary());
        // The resource manager files the library under id and section joined by a colon.
        EXPECT_EQ(e->getLibrary(), app.manager().getParticleLibrary("fx:particles"));

        // A file the kit rejects: the resource records its failure and the
        // effect does not play.
        SmartPtr<ParticleEffect> broken(new ParticleEffect());
        broken->setup(app.lua().runString("return { library = 'bad', section = 'particles', play = true }"));
        EXPECT_FALSE(broken->isPlaying());
        EXPECT_FALSE(broken->getLibrary());
        // The failed entry keeps ResourceErrorUnspecified as its error code.
        EXPECT_EQ(app.manager().findResource("bad:particles")->getErrorCode(), ResourceErrorUnspecified);
    }
    Platform::SetCurrentDirectory(cwd);
}

}  // namespace
