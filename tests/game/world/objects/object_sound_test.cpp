// The sounds of level objects on the sound kit's loopback output: the pan
// by the object's place on the screen, the highlight sound played only when
// the object's own operation makes the state "highlighted", and an idle
// animation's sound.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/sound_kit.h"
#include "game/world/objects/object.h"
#include "media/sound/sound_manager.h"
#include "resources/loopback_data_fixture.h"
#include "resources/resource_fixture.h"
#include "support/stub_window.h"

using namespace Kesh;

namespace {

// Resources: the sound "ping:sound"; a view 1000 units wide.
class ObjectSoundApp : public ResourceTest::ResourceApp {
public:
    // Sets up a window of 1000 by 750 units, a sound manager and the Lua classes these tests use,
    // so pans are worked out against a width of 1000.
    explicit ObjectSoundApp(const std::string& dir) : ResourceApp(dir) {
        auto stub = std::make_shared<KeshTest::StubWindow>();
        stub->setUnits(1000, 750);
        window = stub;
        soundManager = std::make_shared<SoundManager>(nullptr);
        SpriteExt::registerLuaClass(luaState.get());
        Object::registerLuaClass(luaState.get());
    }
    // Releases the resource manager before the sound manager and the window.
    ~ObjectSoundApp() override {
        resourceManager.reset();
        soundManager.reset();
        window.reset();
    }
};

class ObjectSoundTest : public ResourceTest::LoopbackDataFixture {
protected:
    void SetUp() override {
        LoopbackDataFixture::SetUp();
        // The file is written as ping.mp3 and listed as a Sound with id ping in section sound,
        // which gives it the name "ping:sound".
        dir.write("ping.mp3", sourceFile("tests/demo/sound/chime.mp3"));
        dir.write("list.lua", "resourceList = { ['ping.mp3'] = { class = 'Sound', id = 'ping', sections = 'sound' } }");
        app = std::make_unique<ObjectSoundApp>(dir.path());
        // Fails SetUp when the loopback output has no sound; the resource list is loaded only
        // after this check.
        ASSERT_TRUE(soundAvailable);
        app->manager().addResourceListFile("list.lua");
        app->manager().loadResourceList();
    }
    void TearDown() override {
        app.reset();
        LoopbackDataFixture::TearDown();
    }
    SoundKit& kit() { return SoundKit::instance(); }
    // The number of channels playing; they are stopped.
    int takePlaying() {
        const int playing = kit().getChannelsPlaying();
        kit().stopSound(SoundKit::AllChannels);
        return playing;
    }

    std::unique_ptr<ObjectSoundApp> app;
};

TEST_F(ObjectSoundTest, TheHighlightSoundPlaysOnEnteringTheStateAndIsPannedByTheObjectsPlace) {
    struct Case {
        float x;
        float pan;
    };
    // The cases fit a linear map over the width: x 0 gives -0.85, x 500 gives 0, x 1000 gives
    // 0.85, and x 1400, past the right edge, is held at 0.85.
    for (const Case& c : {Case{0, -0.85f}, Case{500, 0}, Case{1000, 0.85f}, Case{1400, 0.85f}}) {
        SmartPtr<Object> o(new Object());
        o->setX(c.x);
        EXPECT_NEAR(o->soundPan(), c.pan, 1e-6) << c.x;
        o->setHighlightSound("ping:sound");
        // Entering state 1 plays the sound once; staying in 1 or going on to 2 plays nothing, and
        // takePlaying has already stopped the first play.
        o->setHighlightState(1);
        EXPECT_EQ(takePlaying(), 1) << c.x;
        o->setHighlightState(1);
        o->setHighlightState(2);
        EXPECT_EQ(takePlaying(), 0) << "only on entering state 1";
    }
    SmartPtr<Object> o(new Object());
    o->setHighlightSound("ping:sound");
    // Writing highlighted from Lua sets state 1 as well, but without sound, so the sound comes
    // only from the object's own state changes.
    app->lua().getGlobals()["o"] = o->getLuaTable();
    app->lua().runString("o.highlighted = true");
    EXPECT_EQ(o->getHighlightState(), 1);
    EXPECT_EQ(takePlaying(), 0) << "a script's write plays nothing";
}

// An object whose every animation exists.
class Waving : public Object {
public:
    // Answers that every name exists, so the idle animation 'wave' in section ward can be chosen
    // without any resources.
    bool resolveResourceName(const utf8string&, const utf8string&) override { return true; }
};

TEST_F(ObjectSoundTest, AnIdleAnimationPlaysItsSound) {
    struct Case {
        const char* sound;
        int playing;
    };
    // The s field is played when it is a sound name: 'ping:sound' plays one channel, while an
    // empty string or a number plays none; each time the animation still counts as index 1.
    for (const Case& c : {Case{"'ping:sound'", 1}, Case{"''", 0}, Case{"7", 0}}) {
        SmartPtr<Waving> o(new Waving());
        o->setSection("ward");
        o->setBase("nurse");
        o->setPlayIdleAnimations(true);
        app->lua().getGlobals()["o"] = o->getLuaTable();
        app->lua().runString(utf8string("o.idleAnimations = { { a = 'wave', s = ") + c.sound + " } }");
        // A single tick of 16 ms is enough for the first idle animation to start.
        o->tick(16);
        EXPECT_EQ(takePlaying(), c.playing) << c.sound;
        EXPECT_EQ(o->getLastIdleIndex(), 1);
    }
}

}  // namespace
