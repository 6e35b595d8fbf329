// Sounds and the sound manager: the play mathematics and its fast path,
// durations, loading, looped channels and the script functions, master
// volumes, silence while the window is inactive, and the silent path
// without a device.

#include "script/lua_state.h"
#include "core/messages.h"
#include "media/sound/sound_manager.h"
#include "media_fixtures.h"
#include "resources/sound.h"

using namespace Kesh;
using namespace MediaTest;

namespace {

class SoundTest : public LoopbackKit {
protected:
    void SetUp() override {
        LoopbackKit::SetUp();
        // Building the manager is what brings sound up, so the check on soundAvailable can only
        // come after it.
        manager = std::make_unique<SoundManager>(&lua);
        ASSERT_TRUE(soundAvailable);
    }
    void TearDown() override {
        // The manager is destroyed before the kit's own teardown, and the expectation that follows
        // checks that destroying it is enough to leave soundAvailable false.
        manager.reset();
        EXPECT_FALSE(soundAvailable);
        LoopbackKit::TearDown();
    }

    // The panning argument is the sound's own factor, which scales the pan passed to play: in the
    // pan-left case 0.5 times -1 gives -0.5, which maps to 63. A failed load is reported through
    // EXPECT_TRUE, but the sound is still returned.
    std::shared_ptr<Sound> loadSound(const std::string& path, float volume = 1, float panning = 1, float pitch = 1) {
        auto sound = std::make_shared<Sound>(volume, panning, nullptr, pitch);
        EXPECT_TRUE(sound->load(utf8string(path)));
        return sound;
    }
    std::shared_ptr<Sound> tone(int rate = 22050, int ms = 1000) {
        // The file name carries the rate and the length, so tones of different rates, such as hum
        // and other in the loop test, do not overwrite one another.
        return loadSound(writeTone("tone" + std::to_string(rate) + "_" + std::to_string(ms) + ".wav", 441, ms, rate));
    }

    StubApplication app;
    LuaState lua{nullptr};
    std::unique_ptr<SoundManager> manager;
};

}  // namespace

TEST_F(SoundTest, PlayTakesThePlainPathOnlyForPlainValues) {
    struct Case {
        const char* what;
        float ownVolume, ownPanning, ownPitch;
        float volume, pan, pitch;
        int kitVolume, kitPan, kitFrequency;  // the plain path keeps 255, 128 and the sample's rate
    };
    // Setting the music volume first lets the case that plays at volume -1 show it: 0.8 × 255
    // gives 204.
    manager->setMusicVolume(0.8f);
    // Outside the plain path, values are scaled to 0..255 and truncated. Own volume 0.5 gives 127.
    // Pan 0 maps to (0 + 1) / 2 × 255 = 127.5, so 127 rather than the plain 128, and pan 0.5 gives
    // 191. The frequency is the rate times the pitch, so 22050 × 2 = 44100, held between the 100
    // Hz and 705600 Hz these cases show.
    const Case cases[] = {
        {"plain values", 1, 1, 1, 1, 0, 1, 255, 128, 22050},
        {"own pitch within a thousandth", 1, 1, 1.0005f, 1, 0, 1, 255, 128, 22050},
        {"own volume", 0.5f, 1, 1, 1, 0, 1, 127, 127, 22050},
        {"music volume, whatever the own volume", 0.5f, 1, 1, -1, 0, 1, 204, 127, 22050},
        {"almost -1 clamps to silence", 0.5f, 1, 1, -0.999f, 0, 1, 0, 127, 22050},
        {"volume above 1 clamps", 1, 1, 1, 2, 0.5f, 1, 255, 191, 22050},
        {"pan right", 1, 1, 1, 1, 1, 1, 255, 255, 22050},
        {"pan left through the own factor", 1, 0.5f, 1, 1, -1, 1, 255, 63, 22050},
        {"pan clamps", 1, 1, 1, 1, 3, 1, 255, 255, 22050},
        {"pitch doubles the frequency", 1, 1, 2, 1, 0, 1, 255, 127, 44100},
        {"pitch 0 gives 100 Hz", 1, 1, 1, 1, 0, 0, 255, 127, 100},
        {"a huge pitch gives 705600 Hz", 1, 1, 1, 1, 0, 1e6f, 255, 127, 705600},
    };
    const std::string path = writeTone("plain.wav", 441, 500, 22050);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sound = loadSound(path, c.ownVolume, c.ownPanning, c.ownPitch);
        // Only exactly -1 takes the music volume. -0.999 is an ordinary negative volume and clamps
        // to 0, and 2 clamps to 255.
        const int channel = sound->play(c.volume, c.pan, c.pitch, false);
        ASSERT_GT(channel, 0);
        EXPECT_EQ(kit().getVolume(channel), c.kitVolume);
        EXPECT_EQ(kit().getPan(channel), c.kitPan);
        EXPECT_EQ(kit().getFrequency(channel), c.kitFrequency);
        EXPECT_FALSE(kit().getPaused(channel));
        kit().stopSound(channel);
    }
}

TEST_F(SoundTest, DurationUsesTheSampleRateIn64Bits) {
    EXPECT_EQ(tone(44100, 1000)->getDuration(), 1000);
    EXPECT_EQ(tone(22050, 1000)->getDuration(), 1000) << "at the sample's own rate, not the mixer's";
    // 4,500,000 frames: frames x 1000 does not fit 32 bits.
    std::vector<int16_t> pcm(4500000, 0);
    // Frames × 1000 is 4,500,000,000, above the 4,294,967,295 that 32 bits hold. In 64 bits,
    // 4,500,000,000 / 44100 gives 102040.8, truncated to 102040.
    const std::string path = writeSound("long.wav", pcm, 44100, 1);
    EXPECT_EQ(loadSound(path)->getDuration(), 102040);
    Sound unloaded(1, 1, nullptr, 1);
    EXPECT_EQ(unloaded.getDuration(), 0);
}

TEST_F(SoundTest, LoadingFailsForMissingEmptyAndBrokenFiles) {
    const std::string empty = dir.write("empty.mp3", "");
    // The file begins like a tagged MP3 but holds only text after the header bytes.
    const std::string broken = dir.write("broken.mp3", "ID3\3\0\0\0\0\0\0 not a sound at all");
    for (const std::string& path : {dir.path() + "/missing.mp3", empty, broken}) {
        SCOPED_TRACE(path);
        Sound sound(1, 1, nullptr, 1);
        EXPECT_FALSE(sound.load(utf8string(path)));
        EXPECT_EQ(sound.play(1, 0, 1, false), -1);
    }
    for (const char* extension : {"mp3", "m4a", "ogg"}) {
        SCOPED_TRACE(extension);
        // Each of the three formats loads and plays, and the duration is checked only to within 60
        // ms of 200.
        auto sound = loadSound(writeTone(std::string("each.") + extension, 441, 200));
        EXPECT_GT(sound->play(1, 0, 1, false), 0);
        EXPECT_NEAR(sound->getDuration(), 200, 60);
    }
}

TEST_F(SoundTest, LoopsAreFiledByNameAndStoppedByTheScriptFunctions) {
    auto hum = tone();
    auto other = tone(44100);
    // The lookup maps only "hum" to a sound; any other name yields nullptr, which is how 'nothing'
    // is tested.
    manager->setSoundLookup([&](const utf8string& name) { return name == "hum" ? hum : nullptr; });

    // Looping the same name twice files two channels under it rather than replacing the first.
    lua.runString("Kesh.loopSound('hum') Kesh.loopSound('hum') Kesh.loopSound('nothing')");
    ASSERT_EQ(manager->getLoops().count("hum"), 1u);
    const std::vector<int> hums = manager->getLoops().at("hum");
    ASSERT_EQ(hums.size(), 2u);
    EXPECT_EQ(manager->getLoops().count("nothing"), 0u) << "a name that no sound bears does nothing";
    EXPECT_EQ(manager->getLoops().at("").size(), 2u) << "every looped play is filed under the empty name";
    for (int channel : hums) EXPECT_TRUE(kit().isPlaying(channel));

    lua.runString("Kesh.stopLoop('absent')");
    lua.runString("Kesh.stopLoop('hum')");
    for (int channel : hums) EXPECT_FALSE(kit().isPlaying(channel)) << "one stopLoop stops both";
    EXPECT_EQ(manager->getLoops().count("hum"), 0u);

    const int direct = other->play(1, 0, 1, true);
    // This play bypasses the manager, so the channel is filed only in the sound's own loop map.
    // Even so, setLoopsPaused and stopAllLoops below still reach it.
    other->getLoopChannels()["engine"] = direct;
    manager->setLoopsPaused(true);
    EXPECT_TRUE(kit().getPaused(direct));
    manager->setLoopsPaused(false);
    EXPECT_FALSE(kit().getPaused(direct));
    other->stopNamedLoop("unknown");
    EXPECT_TRUE(kit().isPlaying(direct));
    lua.runString("Kesh.stopAllLoops()");
    EXPECT_FALSE(kit().isPlaying(direct)) << "a direct looped play is stopped by stopAllLoops";
    EXPECT_TRUE(manager->getLoops().empty());

    // stopNamedLoop stops the channel filed under its name but, unlike stopLoop, keeps the map
    // entry; an unknown name leaves the loop playing.
    const int named = other->play(1, 0, 1, true);
    other->getLoopChannels()["engine"] = named;
    other->stopNamedLoop("engine");
    EXPECT_FALSE(kit().isPlaying(named));
    EXPECT_EQ(other->getLoopChannels().count("engine"), 1u) << "the entry stays";
}

TEST_F(SoundTest, MasterVolumeAndSilenceWhileTheWindowIsInactive) {
    // The sound volume is clamped to 0..1 before it is stored, so 1.5 reads back as 1 and sets the
    // kit's master to 255, while 0.5 gives 127. Music is clamped the same way, from -2 to 0.
    manager->setSoundVolume(1.5f);
    EXPECT_EQ(manager->getSoundVolume(), 1.0f);
    EXPECT_EQ(kit().getSFXMasterVolume(), 255);
    manager->setSoundVolume(0.5f);
    EXPECT_EQ(kit().getSFXMasterVolume(), 127);
    manager->setMusicVolume(-2.0f);
    EXPECT_EQ(manager->getMusicVolume(), 0.0f);

    struct Case {
        const char* what;
        bool active, minimized;
        int message;  // delivered as a message; 0: noticed at the next frame
    };
    // Three window messages and the per-frame check each silence sound while the window is
    // inactive or minimised, and the same path restores it once the window is active again. The
    // 127 is the 0.5 sound volume set above.
    for (const Case& c : {Case{"deactivated", false, false, 518}, Case{"minimised", true, true, 517},
                          Case{"switched to full screen while inactive", false, false, 514}, Case{"next frame", false, false, 0}}) {
        SCOPED_TRACE(c.what);
        app.stubWindow().setState(c.active, c.minimized);
        // A zero message id stands for no message, so the state is picked up by update with a 16
        // ms frame instead.
        c.message ? manager->onMessage(Message(c.message)) : manager->update(16);
        EXPECT_TRUE(manager->isInactive());
        EXPECT_EQ(kit().getSFXMasterVolume(), 0);
        app.stubWindow().setState(true, false);
        c.message ? manager->onMessage(Message(c.message)) : manager->update(16);
        EXPECT_FALSE(manager->isInactive());
        EXPECT_EQ(kit().getSFXMasterVolume(), 127);
    }
    manager->onMessage(Message(600));
    // Muting takes effect through applyVolumes. A setSoundVolume call while muted stores 0.75
    // without raising the master.
    manager->setMuted(true);
    manager->applyVolumes();
    EXPECT_EQ(kit().getSFXMasterVolume(), 0);
    manager->setSoundVolume(0.75f);
    EXPECT_EQ(kit().getSFXMasterVolume(), 0) << "muted: the new volume waits";
    manager->setMuted(false);
    manager->applyVolumes();
    // Unmuting and applying again uses the stored volume: 0.75 × 255 = 191.25, truncated to 191.
    EXPECT_EQ(kit().getSFXMasterVolume(), 191);
}

TEST(SoundWithoutDevice, EverythingIsSilentAndNothingFails) {
    // The kit is shut down and pointed at a device name that cannot exist, so the manager built
    // next finds no sound.
    SoundKit::instance().shutdown();
    SoundKit::instance().setOutput(SoundKit::Output::Device, "Kesh test device that does not exist");
    {
        LuaState lua(nullptr);
        SoundManager manager(&lua);
        EXPECT_FALSE(soundAvailable);
        Sound sound(1, 1, nullptr, 1);
        EXPECT_TRUE(sound.load("no such file.mp3")) << "without sound a load succeeds and loads nothing";
        // Without sound, play returns -1, as it does after a failed load.
        EXPECT_EQ(sound.play(1, 0, 1, true), -1);
        EXPECT_EQ(sound.getDuration(), 0);
        manager.setSoundLookup([](const utf8string&) { return std::make_shared<Sound>(1, 1, nullptr, 1); });
        // Each script function runs against the lookup's sounds without filing any loop, and the
        // timed stream volume call does not fail.
        lua.runString("Kesh.loopSound('x') Kesh.stopLoop('x') Kesh.stopAllLoops() Kesh.setStreamVolumeTimed(0.5, 100)");
        EXPECT_TRUE(manager.getLoops().empty());
        auto music = std::make_shared<StreamingAudio>();
        // playStream returns false, playMusic and update do nothing, and stopMusic reports false,
        // which leaves no current music.
        EXPECT_FALSE(manager.playStream(music));
        manager.playMusic(1000, 700, music, 300, 1);
        EXPECT_FALSE(manager.stopMusic(0));
        manager.update(16);
        EXPECT_FALSE(manager.getCurrentMusic());
    }
    SoundKit::instance().setOutput(SoundKit::Output::Device);
}
