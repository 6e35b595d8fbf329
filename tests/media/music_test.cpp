// Music streams through the sound manager: fades, stop with resume,
// crossfades with their start delay, the effective volume, each stream's
// own file handle, and streams worked on while the mixer runs on another
// thread.

#include <atomic>
#include <filesystem>
#include <utility>
#include <thread>

#include "core/file_stream.h"
#include "media/sound/sound_manager.h"
#include "platform/platform.h"
#include "media_fixtures.h"
#include "support/test_support.h"

using namespace Kesh;
using namespace MediaTest;

namespace {

class MusicTest : public LoopbackKit {
protected:
    void SetUp() override {
        LoopbackKit::SetUp();
        manager = std::make_unique<SoundManager>(nullptr);
        ASSERT_TRUE(soundAvailable);
    }
    void TearDown() override {
        manager.reset();
        LoopbackKit::TearDown();
    }

    // Two seconds of a tone, stereo Ogg Vorbis.
    std::shared_ptr<StreamingAudio> music(const std::string& name, double hz = 441) {
        const std::string path = writeSound(name, AudioEncoder::makeNotes({{hz, 2000}}, 44100, 2, 0.5), 44100, 2);
        auto stream = std::make_shared<StreamingAudio>();
        stream->setFile(openFileStream(utf8string(path)));
        return stream;
    }
    // Frames of the manager and the mixer together.
    void frames(int count, int dt = 16) {
        for (int i = 0; i < count; ++i) manager->update(dt);
    }
    bool playing(const std::shared_ptr<StreamingAudio>& m) { return m->stream && kit().isPlaying(m->channel); }

    StubApplication app;
    std::unique_ptr<SoundManager> manager;
};

}  // namespace

TEST_F(MusicTest, PlaysAtTheEffectiveVolumeAndFadesPerMillisecond) {
    auto theme = music("theme.ogg");
    theme->setVolume(0.5f);
    manager->setMusicVolume(0.8f);
    ASSERT_TRUE(manager->playStream(theme));
    EXPECT_EQ(manager->getCurrentMusic(), theme);
    EXPECT_TRUE(playing(theme));
    EXPECT_TRUE(manager->playStream(theme)) << "already the current music";
    frames(1);
    EXPECT_EQ(kit().getVolume(theme->channel), static_cast<int>(0.5f * 0.8f * 255.0f));
    manager->setSoundVolume(0.1f);
    EXPECT_NEAR(kit().getGain(theme->channel), 102.0f / 255.0f, 1e-5) << "the effects master volume never scales music";

    manager->setStreamVolumeTimed(0.0f, 100);
    frames(5, 10);
    EXPECT_NEAR(theme->volume, 0.5f, 1e-5);
    frames(5, 10);
    EXPECT_EQ(theme->volume, 0.0f);
    EXPECT_EQ(kit().getVolume(theme->channel), 0);
    // A fade up stops at its level, not at full volume: steps of 16 ms
    // over 100 ms pass 0.6 in the last one.
    manager->setStreamVolumeTimed(0.6f, 100);
    for (int i = 0; i < 10; ++i) {
        frames(1);
        EXPECT_LE(theme->volume, 0.6f);
    }
    EXPECT_EQ(theme->volume, 0.6f);
    EXPECT_EQ(kit().getVolume(theme->channel), static_cast<int>(0.6f * 0.5f * 0.8f * 255.0f));
    for (int time : {0, -5}) {
        manager->setStreamVolumeTimed(1.0f, time);
        frames(1, 1);
        EXPECT_EQ(theme->volume, 1.0f) << "a fade time of " << time << " takes one step";
        manager->setStreamVolumeTimed(0.0f, 0);
        frames(1, 1);
    }
    app.stubWindow().setState(false, false);
    manager->setStreamVolumeTimed(1.0f, 0);
    frames(1);
    EXPECT_EQ(kit().getVolume(theme->channel), 0) << "silent while the window is inactive";
    app.stubWindow().setState(true, false);
    frames(1);
    EXPECT_EQ(kit().getVolume(theme->channel), static_cast<int>(0.5f * 0.8f * 255.0f));
}

TEST_F(MusicTest, StopKeepsThePositionAndResumeGoesOnFromIt) {
    auto theme = music("theme.ogg");
    ASSERT_TRUE(manager->playStream(theme));
    frames(30);  // about 0.48 s
    EXPECT_TRUE(manager->stopMusic(0));
    EXPECT_TRUE(manager->isMusicStopped());
    EXPECT_FALSE(kit().isPlaying(theme->channel));
    EXPECT_TRUE(theme->isOpen()) << "the stream stays open";
    const int64_t saved = theme->resumePosition;
    EXPECT_NEAR(static_cast<double>(saved), 30 * 16 * 44.1, 1100);
    EXPECT_FALSE(manager->stopMusic(0)) << "already stopped";

    EXPECT_TRUE(manager->playStream(nullptr));
    EXPECT_FALSE(manager->isMusicStopped());
    EXPECT_EQ(theme->resumePosition, 0);
    EXPECT_NEAR(kit().streamGetPosition(theme->stream), static_cast<double>(saved), 1100);
    EXPECT_TRUE(playing(theme));

    EXPECT_FALSE(manager->stopMusic(500));
    EXPECT_TRUE(manager->isFadingOutToStop());
    // A second fading stop halfway through changes nothing: the fade goes
    // on and ends when the first one said.
    frames(15);
    const float level = theme->volume;
    EXPECT_LT(level, 1.0f);
    EXPECT_FALSE(manager->stopMusic(500)) << "a second fading stop changes nothing";
    EXPECT_EQ(theme->volume, level);
    frames(16);
    EXPECT_TRUE(playing(theme));
    frames(1);
    EXPECT_TRUE(manager->isMusicStopped()) << "stopped once faded out";
    EXPECT_FALSE(kit().isPlaying(theme->channel));

    // The same file again: only the level fades, and the music resumes.
    auto same = std::make_shared<StreamingAudio>();
    same->setFile(openFileStream(theme->getFile()->getPath()));
    manager->playMusic(1000, 700, same, 300, 1.0f);
    EXPECT_FALSE(manager->isCrossfadePending());
    EXPECT_EQ(manager->getCurrentMusic(), theme);
    EXPECT_TRUE(playing(theme));
    EXPECT_EQ(theme->targetVolume, 1.0f);
    frames(10, 50);
    EXPECT_NEAR(theme->volume, 0.5f, 1e-4) << "over the fade-out time";
}

TEST_F(MusicTest, CrossfadesStartTheIncomingMusicAfterItsDelay) {
    auto first = music("first.ogg", 441);
    auto second = music("second.ogg", 882);
    ASSERT_TRUE(manager->playStream(first));
    frames(10);
    manager->playMusic(2000, 700, second, 300, 1.0f);
    EXPECT_TRUE(manager->isCrossfadePending());
    EXPECT_EQ(manager->getIncomingMusic(), second);
    EXPECT_TRUE(playing(second)) << "the incoming music starts at once, at level 0";
    EXPECT_EQ(second->volume, 0.0f);

    frames(18);  // 288 ms: still waiting
    EXPECT_EQ(second->volume, 0.0f);
    EXPECT_EQ(manager->getStartDelay(), 12);
    frames(1);  // below 0: the incoming music starts over
    EXPECT_EQ(manager->getStartDelay(), 0);
    EXPECT_LT(kit().streamGetPosition(second->stream), 2048u);
    frames(1);
    EXPECT_NEAR(second->volume, 16.0f / 700.0f, 1e-4);
    frames(44);  // fade-in done, fade-out at about half
    EXPECT_EQ(second->volume, 1.0f);
    EXPECT_NEAR(manager->getCurrentMusic()->volume, 1.0f - 64 * 16 / 2000.0f, 1e-4);
    frames(60);
    EXPECT_TRUE(manager->isCrossfadePending());
    frames(1);
    EXPECT_FALSE(manager->isCrossfadePending()) << "ends when both fades have";
    EXPECT_EQ(manager->getCurrentMusic(), second);
    EXPECT_EQ(manager->getIncomingMusic(), first);
    EXPECT_FALSE(first->isOpen()) << "the former music is closed";
}

TEST_F(MusicTest, ASecondCrossfadeEndsTheFirstAtOnce) {
    auto a = music("a.ogg", 441);
    auto b = music("b.ogg", 551);
    auto c = music("c.ogg", 661);
    ASSERT_TRUE(manager->playStream(a));
    manager->playMusic(1000, 700, b, 300, 1.0f);
    frames(3);
    manager->playMusic(1000, 700, c, 300, 1.0f);
    EXPECT_FALSE(a->isOpen());
    EXPECT_EQ(manager->getCurrentMusic(), b);
    EXPECT_EQ(manager->getIncomingMusic(), c);
    EXPECT_TRUE(manager->isCrossfadePending());
    EXPECT_EQ(b->targetVolume, 0.0f);

    // playStream during a crossfade drops both and plays the slot.
    EXPECT_TRUE(manager->playStream(a));
    EXPECT_FALSE(manager->isCrossfadePending());
    EXPECT_FALSE(b->isOpen());
    EXPECT_FALSE(c->isOpen());
    EXPECT_EQ(manager->getCurrentMusic(), a);

    // A crossfade into no music fades the music out; it plays on silently.
    manager->playMusic(100, 700, nullptr, 0, 1.0f);
    frames(20);
    EXPECT_EQ(a->volume, 0.0f);
    EXPECT_TRUE(playing(a));
    EXPECT_TRUE(manager->isCrossfadePending());
    // Stopping then finds no music after the crossfade, and says so.
    EXPECT_FALSE(manager->stopMusic(0));
    EXPECT_FALSE(manager->getCurrentMusic());
    EXPECT_FALSE(a->isOpen());
    EXPECT_TRUE(manager->releaseCurrentMusic() == false);
}

// A music file that is there but does not decode (a song of 0 bytes, a
// file damaged as fuzzing found) is named once with why, by its path inside
// the current folder (the game folder) as the other resources are, or its
// full path outside it; the music stays silent and whatever played goes on
// being asked for without harm.
TEST_F(MusicTest, MusicThatDoesNotDecodeIsNamedOnceAndStaysSilent) {
    const std::string damaged = KeshTest::sourceDir() + "/tests/audio/data/ogg-negative-page.ogg";
    const std::string empty = dir.write("song.ogg", "");
    const std::string inside = std::filesystem::path(empty).lexically_relative(std::filesystem::current_path()).string();
    ASSERT_EQ(inside.rfind("..", 0), std::string::npos) << "the test's folder lies in the current one";
    for (const auto& [path, name] : {std::pair{empty, inside}, std::pair{damaged, damaged}}) {
        SCOPED_TRACE(path);
        Platform::clearDebugOutputRecord();
        auto song = std::make_shared<StreamingAudio>();
        song->setFile(openFileStream(utf8string(path)));
        ASSERT_TRUE(song->getFile());
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(manager->playStream(song));
            frames(2);
        }
        EXPECT_FALSE(song->stream);
        std::string said;
        for (const auto& line : Platform::debugOutputRecord()) said += line;
        const std::string named = "Error: the music " + name + " does not play (";
        ASSERT_EQ(said.rfind(named, 0), 0u) << said;
        EXPECT_EQ(said.find(named, 1), std::string::npos) << "once: " << said;
        EXPECT_NE(said.find("; it stays silent.\n"), std::string::npos) << said;
        if (path == damaged) {
            EXPECT_NE(said.find("damaged file"), std::string::npos) << said;
        }
    }
}

TEST_F(MusicTest, EachStreamReadsThroughItsOwnFileHandle) {
    auto theme = music("theme.ogg");
    const std::shared_ptr<FileStream> shared = theme->getFile();
    ASSERT_TRUE(manager->playStream(theme));
    frames(20);
    EXPECT_EQ(shared->getPosition(), 0u) << "the music's own file is not read by the kit";
    // A second stream of the same music object plays from its own start.
    auto again = std::make_shared<StreamingAudio>();
    again->setFile(shared);
    again->stream = kit().streamOpen(shared->getPath().c_str(), SoundKit::MusicMode, again.get());
    ASSERT_TRUE(again->stream);
    again->channel = kit().streamPlay(again->stream);
    EXPECT_TRUE(playing(again));
    frames(20);
    EXPECT_GT(kit().streamGetPosition(theme->stream), 40 * 16 * 44u);
    EXPECT_LT(kit().streamGetPosition(again->stream), 21 * 16 * 45u);
    EXPECT_EQ(shared->getPosition(), 0u);
}

TEST_F(MusicTest, StreamsCanBeWorkedOnWhileTheMixerRunsOnAnotherThread) {
    std::atomic<bool> stop{false};
    std::thread mixer([&] {
        std::vector<int16_t> out(2 * 512);
        while (!stop) kit().render(out.data(), 512);
    });
    auto a = music("a.ogg", 441);
    auto b = music("b.ogg", 551);
    for (int i = 0; i < 40; ++i) {
        manager->playMusic(30, 30, i % 2 ? a : b, 10, 1.0f);
        frames(2);
        if (i % 5 == 0) manager->stopMusic(0);
        if (i % 7 == 0) manager->releaseMusic();
        if (i % 3 == 0 && manager->getCurrentMusic() && manager->getCurrentMusic()->stream)
            kit().streamSetPosition(manager->getCurrentMusic()->stream, static_cast<uint32_t>(i * 1000));
    }
    stop = true;
    mixer.join();
    manager->releaseMusic();
    EXPECT_FALSE(a->isOpen());
    EXPECT_FALSE(b->isOpen());
}
