// The video node: decoding starts with its setup, the end of a clip (the
// script's "onEndReached", message 1793, looping, holding the last
// picture, stopping), and the script surface.

#include "core/messages.h"
#include "media/video/theora_data.h"
#include "media/video/video.h"
#include "media_fixtures.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "platform/platform.h"
#include "platform/software_device.h"
#include "resources/sound.h"
#include "script/lua_state.h"
#include "clip_encoder.h"

using namespace Kesh;
using namespace MediaTest;
using namespace Kesh::ClipEncoder;

namespace {

// Collects the node carried by each video-ended message, or nullptr when the message holds none;
// other messages are ignored.
struct EndListener : iMessageListener {
    void onMessage(const Message& message) override {
        if (message.id != MessageVideoEnded) return;
        auto data = message.getData<SmartPtr<GameNode>>();
        ends.push_back(data ? data->getValue().get() : nullptr);
    }
    std::vector<GameNode*> ends;
};

class VideoTest : public LoopbackKit {
protected:
    void SetUp() override {
        LoopbackKit::SetUp();
        Platform::setVirtualClock(true, 10000);
        // The listener is registered with the application so runToEnd can watch for video-ended
        // messages, and it is removed again before the kit's teardown.
        app.addListener(&listener);
        Video::registerLuaClass(&lua);
        TheoraVideo::registerLuaClass(&lua);
        ClipSpec desc;
        // Two pictures, red then green, at 20 a second make a clip of 100 ms.
        desc.frames = {{81, 90, 240}, {145, 54, 34}};
        desc.fps = 20;
        path = dir.path() + "/clip.ogg";
        ASSERT_TRUE(writeClip(path, desc));
    }
    void TearDown() override {
        app.removeListener(&listener);
        soundAvailable = false;
        LoopbackKit::TearDown();
        Platform::setVirtualClock(false);
    }
    // A node made as the factory makes it, with a setup table.
    SmartPtr<TheoraVideo> make(const std::string& setupCode) {
        SmartPtr<TheoraVideo> node(new TheoraVideo());
        // setup receives the value the script code returns: here, a table with the file and any
        // other fields.
        node->setup(lua.runString(utf8string(setupCode)));
        return node;
    }
    // Frames of 10 ms until the node ends (or 100 frames).
    int runToEnd(TheoraVideo& node) {
        const size_t before = listener.ends.size();
        int frames = 0;
        // Each frame ticks the node by 10 ms and then moves the virtual clock 10 ms. The loop
        // stops at the first new end message or after 100 frames, and the returned count lets a
        // test check that the end came before the cap.
        while (listener.ends.size() == before && frames < 100) {
            node.tick(10);
            Platform::setVirtualTime(Platform::timeGetTime64() + 10);
            ++frames;
        }
        return frames;
    }

    StubApplication app;
    LuaState& lua = app.lua();
    EndListener listener;
    std::string path;
};

}  // namespace

TEST_F(VideoTest, AFileInTheSetupDecodesAtTheFirstTick) {
    auto node = make("return { file = '" + path + "' }");
    EXPECT_EQ(node->getFileName().bytes(), path);
    // The node counts as playing from its setup on, before any tick. The decoder is made at the
    // first tick, which shows the first picture.
    EXPECT_TRUE(node->isPlaying());
    node->tick(10);
    ASSERT_TRUE(node->getDecoder());
    EXPECT_EQ(node->getDecoder()->getPictureCount(), 1);
    EXPECT_TRUE(node->hasPicture());
}

TEST_F(VideoTest, TheEndIsReportedThenHeldLoopedOrStopped) {
    // ended counts onEndReached calls over all three cases: one each for hold and stop and two for
    // loop, hence 4 at the end.
    lua.runString("ended = 0");
    struct Case {
        const char* what;
        bool looped, hold;
        bool playingAfter, pausedAfter, pictureAfter;
    };
    // After the end, holding keeps the picture and pauses, and stopping drops the picture and
    // neither plays nor pauses. Looping keeps playing and ends a second time.
    for (const Case& c : {Case{"hold the last picture", false, true, false, true, true},
                          Case{"stop", false, false, false, false, false}, Case{"loop", true, true, true, false, true}}) {
        SCOPED_TRACE(c.what);
        auto node = make("return { file = '" + path + "' }");
        node->setLooped(c.looped);
        node->setHoldLastFrame(c.hold);
        // The node's script table is exposed as probe so that onEndReached can be defined on it.
        // That function receives the table's target field, 'T'.
        lua.getGlobals()["probe"] = node->getLuaTable();
        lua.runString("probe.target = 'T' function probe:onEndReached(target) ended = ended + 1 endTarget = target end");
        listener.ends.clear();
        EXPECT_LT(runToEnd(*node), 100);
        ASSERT_EQ(listener.ends.size(), 1u);
        EXPECT_EQ(listener.ends[0], node.get()) << "message 1793 carries the node";
        EXPECT_EQ(lua.runString("return endTarget").toString().bytes(), "T");
        EXPECT_EQ(node->isPlaying(), c.playingAfter);
        EXPECT_EQ(node->isPaused(), c.pausedAfter);
        EXPECT_EQ(node->hasPicture(), c.pictureAfter);
        if (c.looped) {
            EXPECT_LT(runToEnd(*node), 100) << "a looped video ends again";
            EXPECT_EQ(listener.ends.size(), 2u);
        }
    }
    EXPECT_EQ(lua.runString("return ended").toInt(), 4);
}

// A clip with sound ends when its picture and its sound are both over,
// whichever lasts longer.
TEST_F(VideoTest, AVideoWithSoundEndsWhenPictureAndSoundAreOver) {
    ASSERT_TRUE(kit().init(44100, 32));
    soundAvailable = true;
    struct Case {
        const char* what;
        int pictures;  // at 20 a second
        int soundMs;
    };
    // The clip ends on whichever side lasts longer. Two pictures at 20 a second last 100 ms
    // against 600 ms of sound, and twelve last 600 ms against 100 ms.
    for (const Case& c : {Case{"the sound lasts longer", 2, 600}, Case{"the picture lasts longer", 12, 100}}) {
        SCOPED_TRACE(c.what);
        ClipSpec desc;
        desc.frames.assign(size_t(c.pictures), {81, 90, 240});
        desc.fps = 20;
        desc.audioChannels = 1;
        desc.audioMs = c.soundMs;
        const std::string both = dir.path() + "/both.ogg";
        ASSERT_TRUE(writeClip(both, desc));
        auto node = make("return { file = '" + both + "' }");
        node->setHoldLastFrame(true);  // the decoder stays for a look
        listener.ends.clear();
        int frames = 0;
        while (listener.ends.empty() && frames < 300) {
            node->tick(10);
            // 441 frames at 44100 Hz are 10 ms of sound, matching each 10 ms tick, and 300 frames
            // bound the run at 3 s.
            render(441);
            Platform::setVirtualTime(Platform::timeGetTime64() + 10);
            ++frames;
        }
        ASSERT_EQ(listener.ends.size(), 1u);
        ASSERT_TRUE(node->getDecoder());
        EXPECT_TRUE(node->getDecoder()->hasAudioPart());
        EXPECT_TRUE(node->getDecoder()->isVideoEnded());
        EXPECT_TRUE(node->getDecoder()->isAudioEnded());
    }
}

TEST_F(VideoTest, AFileThatDoesNotOpenEndsAtTheFirstTick) {
    // The debug output record is cleared so that only this test's error lines are compared.
    Platform::clearDebugOutputRecord();
    auto node = make("return { file = 'no such clip.ogg' }");
    lua.getGlobals()["probe"] = node->getLuaTable();
    lua.runString("called = false function probe:onEndReached() called = true end");
    node->tick(10);
    EXPECT_TRUE(lua.runString("return called").isTrue());
    EXPECT_TRUE(node->isPaused());
    EXPECT_FALSE(node->hasPicture());
    // Named with its file, once however often it is played.
    node->play();
    node->tick(10);
    auto again = make("return { file = 'no such clip.ogg' }");
    again->tick(10);
    std::string said;
    // The lines are joined, so one comparison checks both the text and that it was written only
    // once.
    for (const auto& line : Platform::debugOutputRecord()) said += line;
    const std::string error = "Error: the video no such clip.ogg is missing or cannot be read; it is skipped.\n";
    EXPECT_EQ(said, error);
}

TEST_F(VideoTest, TheScriptSurfaceStartsStopsAndReopens) {
    SmartPtr<TheoraVideo> node(new TheoraVideo());
    lua.getGlobals()["probe"] = node->getLuaTable();
    EXPECT_FALSE(lua.runString("return probe.playing").isTrue());
    lua.runString("probe.paused = false");
    EXPECT_TRUE(node->isPlaying()) << "unpausing a stopped video starts it";
    lua.runString("probe:stop()");
    EXPECT_FALSE(node->getDecoder());

    // open from the script returns true for a readable file and starts a decoder for it, 64 pixels
    // wide.
    EXPECT_TRUE(lua.runString(utf8string("return probe:open('" + path + "')")).isTrue());
    // Another file, told apart by its picture size (a new decoder may be
    // given the freed one's address).
    ClipSpec other;
    other.frames = {{41, 240, 110}};
    other.width = 32;
    other.height = 16;
    const std::string second = dir.path() + "/second.ogg";
    ASSERT_TRUE(writeClip(second, other));
    ASSERT_EQ(node->getDecoder()->getWidth(), 64);
    // Opening a second file while one plays only records the name. The running decoder stays until
    // stop and play make a new one from the recorded file, 32 wide.
    node->open(utf8string(second));
    EXPECT_EQ(node->getDecoder()->getWidth(), 64) << "the open video keeps playing";
    lua.runString("probe:stop() probe:play()");
    ASSERT_TRUE(node->getDecoder());
    EXPECT_EQ(node->getDecoder()->getWidth(), 32) << "the new file plays";
    // hide(true) also pauses and show(true) resumes. The properties set after it reach the node's
    // getters, and fileName reports the second file.
    lua.runString("probe:hide(true)");
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(node->isPaused());
    lua.runString("probe:show(true) probe.volume = 0.5 probe.holdLastFrame = false probe.looped = true");
    EXPECT_TRUE(node->isVisible());
    EXPECT_TRUE(node->isPlaying());
    EXPECT_EQ(node->getVolume(), 0.5f);
    EXPECT_FALSE(node->getHoldLastFrame());
    EXPECT_TRUE(node->isLooped());
    EXPECT_EQ(lua.runString("return probe.fileName").toString().bytes(), second);
    lua.runString("probe.alpha = 0.5");  // a "Sprite" property
    EXPECT_EQ(node->color.a, 0.5f);
}

TEST_F(VideoTest, ThePictureShowsAsTheSpritesTexture) {
    SoftwareScreen screen;
    ASSERT_EQ(screen.initResult, 0);
    // The software renderer is handed to the application so that the node's image gets a texture.
    app.setRenderer(screen.renderer);
    auto node = make("return { file = '" + path + "', x = 10, y = 20 }");
    node->tick(10);
    const std::shared_ptr<Image> image = node->getImage();
    ASSERT_TRUE(image && image->firstFrame() && image->firstFrame()->texture);
    EXPECT_EQ(node->getWidth(), 64.0f);
    EXPECT_EQ(node->getHeight(), 48.0f);
    const TheoraData& decoder = *node->getDecoder();
    EXPECT_EQ(SoftwareScreen::texels(*image->firstFrame()->texture), decoder.getPixels());

    // Drawn as a sprite: the red first picture at the node's place.
    auto g = screen.renderer->getBackBufferGraphics();
    ASSERT_TRUE(g && g->beginDraw());
    node->draw(g.get());
    ASSERT_TRUE(g->endDraw());
    screen.renderer->present();
    const auto& shot = Platform::SoftwareDevice::lastPresented();
    // The node sits at (10, 20), so screen pixel (42, 44) shows the picture's middle texel, 24 ×
    // 64 + 32 = 1568. At x = 80, past the sprite's right edge at 10 + 64 = 74, the screen is
    // black.
    EXPECT_EQ(shot.pixels.at(size_t(20 + 24) * size_t(shot.width) + 10 + 32), decoder.getPixels()[48 / 2 * 64 + 32]);
    EXPECT_EQ(shot.pixels.at(size_t(20 + 24) * size_t(shot.width) + 10 + 70), 0xFF000000u);

    // A looped restart reuses the texture; a stop drops the picture.
    node->setLooped(true);
    // A looped run to the end restarts the clip in the same image. Stop then drops the image, and
    // the node's size falls to 0.
    runToEnd(*node);
    EXPECT_EQ(node->getImage(), image);
    node->stop();
    EXPECT_FALSE(node->getImage());
    EXPECT_EQ(node->getWidth(), 0.0f);
    // The renderer is taken from the application before the software screen is destroyed at the
    // end of the scope.
    app.setRenderer(nullptr);
}
