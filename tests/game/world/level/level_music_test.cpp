// The level's music on the sound kit's loopback output: the most specific
// music resource for the name, the mood and the player's room, starts only
// on a change, the fade globals, "setMusicAndMood", pausing and stopping,
// and a game without a sound manager.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "application/player_manager.h"
#include "audio/sound_kit.h"
#include "game/sprites/sprite_ext.h"
#include "game/world/level/base_level.h"
#include "media/sound/sound_manager.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "resources/loopback_data_fixture.h"
#include "resources/resource_fixture.h"
#include "support/test_support.h"

using namespace Kesh;

namespace {

// "fire" is listed as an event and as a mood's music: the event comes first.
const char* const kMusic[] = {"MUSIC_GAME", "MUSIC_GAME_lobby", "MUSIC_GAME_rush", "MUSIC_GAME_rush_lobby",
                              "EVENT_fire", "MUSIC_fire",       "MUSIC_calm",      "MUSIC_OTHER_lobby"};

// Test application whose destructor drops the resource manager, then the sound manager, then the
// player manager, in that order; the sound manager can be made or dropped so one test can run
// without any sound.
class MusicApp : public ResourceTest::ResourceApp {
public:
    using ResourceApp::ResourceApp;
    ~MusicApp() override {
        resourceManager.reset();
        soundManager.reset();
        playerManager.reset();
    }
    void makeSoundManager() { soundManager = std::make_shared<SoundManager>(nullptr); }
    void dropSoundManager() { soundManager.reset(); }
    void setPlayerManager(std::shared_ptr<PlayerManager> players) { playerManager = std::move(players); }
};

// A level that may forbid music.
class QuietLevel : public BaseLevel {
public:
    // Lets a test forbid music, so the test can show that playMusic starts nothing while this
    // returns false.
    bool allowsMusic() override { return allowed; }
    bool allowed = true;
};

class LevelMusic : public ResourceTest::LoopbackDataFixture {
protected:
    void SetUp() override {
        LoopbackDataFixture::SetUp();
        // Every listed music name is written as a copy of the same theme file and listed as a
        // Stream in the section "music"; "MUSIC_BROKEN" is listed there too, but as a Mask.
        const std::string theme = sourceFile("tests/demo/music/theme.ogg");
        std::string list = "resourceList = {";
        for (const char* name : kMusic) {
            dir.write(std::string(name) + ".ogg", theme);
            list += std::string("['") + name + ".ogg'] = { class = 'Stream', id = '" + name + "', sections = 'music' },";
        }
        // Listed for "music" but no stream.
        list += "['MUSIC_BROKEN.png'] = { class = 'Mask', id = 'MUSIC_BROKEN', sections = 'music' } }";
        dir.write("list.lua", list);
        app = std::make_unique<MusicApp>(dir.path());
        app->makeSoundManager();
        // Checked only after the sound manager exists, so a machine with no audio output fails
        // here and not inside a test.
        ASSERT_TRUE(soundAvailable);
        SpriteExt::registerLuaClass(&app->lua());
        BaseLevel::registerLuaClass(&app->lua());
        AbstractPlayer::registerLuaClass(&app->lua());
        app->manager().addResourceListFile("list.lua");
        app->manager().loadResourceList();
        // The quick fade-out of 200.9 ms lets a test check that times are cut to whole
        // milliseconds, which gives a step of 1/200.
        run("musicFadeDelay_slow = 300; musicFadeIn_slow = 700; musicFadeOut_slow = 1000;"
            "musicFadeDelay_quick = 50; musicFadeIn_quick = 100; musicFadeOut_quick = 200.9");
        // The current player is "Ann"; her "room" field, set through setRoom, picks the
        // room-specific music.
        auto players = std::make_shared<PlayerManager>(nullptr);
        player = std::make_shared<AbstractPlayer>("Ann");
        players->current = player;
        app->setPlayerManager(players);
        level = SmartPtr<QuietLevel>(new QuietLevel());
        // Scripts reach the level as the global L; each fresh level must be stored here again.
        app->lua().getGlobals()["L"] = level->getLuaTable();
    }
    // The level is released before the application that owns its Lua state.
    void TearDown() override {
        level = nullptr;
        player.reset();
        app.reset();
        LoopbackDataFixture::TearDown();
    }
    LuaVar run(const std::string& code) { return app->lua().runString(utf8string(code)); }
    SoundManager& sounds() { return *app->getSoundManager(); }
    std::shared_ptr<StreamingAudio> stream(const std::string& name) {
        // Resources are looked up by id with the section suffix ":music".
        return app->manager().getStreamingAudio(utf8string(name + ":music"));
    }
    void setRoom(const char* room) { (*player)["room"] = utf8string(room); }

    std::unique_ptr<MusicApp> app;
    std::shared_ptr<AbstractPlayer> player;
    SmartPtr<QuietLevel> level;
};

// Worked traces from the table: GAME with mood rush in the lobby finds MUSIC_GAME_rush_lobby, but
// in the garden there is no room-specific entry, so it falls back to MUSIC_GAME_rush. The fire
// mood takes EVENT_fire over MUSIC_fire, the calm mood uses MUSIC_calm, and OTHER outside the
// lobby finds nothing.
TEST_F(LevelMusic, TheMostSpecificListedMusicPlays) {
    struct Case {
        const char* room;
        const char* music;
        const char* mood;
        const char* expected;  // "" when nothing starts
    };
    const Case cases[] = {
        {"lobby", "GAME", "", "MUSIC_GAME_lobby"},
        {"", "GAME", "", "MUSIC_GAME"},
        {"garden", "GAME", "", "MUSIC_GAME"},
        {"lobby", "GAME", "rush", "MUSIC_GAME_rush_lobby"},
        {"garden", "GAME", "rush", "MUSIC_GAME_rush"},
        {"", "GAME", "rush", "MUSIC_GAME_rush"},
        {"lobby", "GAME", "fire", "EVENT_fire"},
        {"lobby", "GAME", "calm", "MUSIC_calm"},
        {"lobby", "OTHER", "", "MUSIC_OTHER_lobby"},
        {"garden", "OTHER", "", ""},  // MUSIC_OTHER is not listed
        {"", "BROKEN", "", ""},       // listed, but no music stream
    };
    for (const Case& c : cases) {
        // Music is released and a new level made for each case, so no earlier start can make
        // playMusic see "no change".
        sounds().releaseMusic();
        level = nullptr;  // a fresh level: no start recorded
        level = SmartPtr<QuietLevel>(new QuietLevel());
        app->lua().getGlobals()["L"] = level->getLuaTable();
        setRoom(c.room);
        run(std::string("L.music = '") + c.music + "'; L.musicMood = '" + c.mood + "'");
        level->playMusic();
        const std::string what = std::string(c.music) + "/" + c.mood + " in " + c.room;
        if (*c.expected) {
            EXPECT_EQ(sounds().getCurrentMusic(), stream(c.expected)) << what;
            EXPECT_EQ(level->getPlayedMusic(), c.music) << what;
            EXPECT_EQ(level->getPlayedMusicMood(), c.mood) << what;
        } else {
            EXPECT_FALSE(sounds().getCurrentMusic()) << what;
            EXPECT_EQ(level->getPlayedMusic(), "") << what << ": nothing recorded";
        }
    }
}

// A room's music whose file is missing, or there but not music, is named
// once with its file; the level goes on without it, and later levels ask
// for it again without a second word.
TEST_F(LevelMusic, AMissingOrDamagedMusicFileIsNamedOnceAndTheLevelGoesOnSilent) {
    // One file is removed and one is emptied, which covers "missing" and "there but not music".
    std::filesystem::remove(dir.path() + "/MUSIC_GAME.ogg");
    dir.write("MUSIC_calm.ogg", "");
    Kesh::Platform::clearDebugOutputRecord();
    // Two rounds of levels: the second round asks again for both resources, and the checks below
    // demand that each message appears only once in the whole record.
    for (int level = 0; level < 2; ++level) {
        for (const char* mood : {"", "calm"}) {
            sounds().releaseMusic();
            this->level = nullptr;
            this->level = SmartPtr<QuietLevel>(new QuietLevel());
            app->lua().getGlobals()["L"] = this->level->getLuaTable();
            setRoom("");
            run(std::string("L.music = 'GAME'; L.musicMood = '") + mood + "'");
            this->level->playMusic();
            const auto current = sounds().getCurrentMusic();
            EXPECT_FALSE(current && current->stream) << mood;
        }
    }
    std::string said;
    for (const auto& line : Kesh::Platform::debugOutputRecord()) said += line;
    for (const char* named : {"Resource \"MUSIC_GAME:music\" (file \"MUSIC_GAME.ogg\") did not load: File not found.\n",
                              "MUSIC_calm.ogg does not play ("}) {
        SCOPED_TRACE(named);
        const size_t at = said.find(named);
        ASSERT_NE(at, std::string::npos) << said;
        EXPECT_EQ(said.find(named, at + 1), std::string::npos) << "once: " << said;
    }
}

// A music a script names that no resource list has is the game maker's
// mistake: named once with the lists; a level whose music nobody named
// (or was stopped) plays none without a word.
TEST_F(LevelMusic, AMusicNoListHasIsNamedOnceWhenAScriptNamedIt) {
    // After stopAllMusic the music name is empty, so playMusic must stay silent and print nothing.
    run("L:stopAllMusic()");
    Kesh::Platform::clearDebugOutputRecord();
    level->playMusic();
    EXPECT_TRUE(Kesh::Platform::debugOutputRecord().empty());
    // Both scripts set a music with no list entry; three playMusic frames must still produce
    // exactly one line, naming MUSIC_ followed by the music's name and list.lua.
    for (const char* script : {"L.music = 'nosuch'", "L:setMusicAndMood({ 'other' })"}) {
        SCOPED_TRACE(script);
        Kesh::Platform::clearDebugOutputRecord();
        run(script);
        for (int frame = 0; frame < 3; ++frame) level->playMusic();
        const std::string name = level->getMusic().bytes();
        ASSERT_EQ(Kesh::Platform::debugOutputRecord().size(), 1u);
        const std::string& said = Kesh::Platform::debugOutputRecord()[0];
        const std::string text = ": the music \"" + name + "\" has no entry \"MUSIC_" + name +
                                 "\" in the section \"music\" of list.lua; the room plays no music\n";
        EXPECT_NE(said.find(text), std::string::npos) << said;
        EXPECT_EQ(level->getPlayedMusic(), "");
    }
}

// The default music is "GAME". A change in quickFade alone, or a mood change while music is not
// allowed, starts no crossfade; the mood change is picked up once music is allowed again.
TEST_F(LevelMusic, OnlyANameOrMoodChangeStartsWithTheFadeGlobals) {
    EXPECT_EQ(level->getMusic(), "GAME");
    level->playMusic();
    ASSERT_EQ(sounds().getCurrentMusic(), stream("MUSIC_GAME"));
    EXPECT_EQ(level->getPlayedMusic(), "GAME");

    run("L.quickFade = true");
    level->playMusic();
    EXPECT_FALSE(sounds().isCrossfadePending()) << "quickFade alone starts nothing";

    level->allowed = false;
    run("L.musicMood = 'fire'");
    level->playMusic();
    EXPECT_FALSE(sounds().isCrossfadePending()) << "no music while the level allows none";

    level->allowed = true;
    level->playMusic();
    ASSERT_TRUE(sounds().isCrossfadePending());
    EXPECT_EQ(sounds().getIncomingMusic(), stream("EVENT_fire"));
    // Quick fades: a delay of 50 ms, a fade-in step of 1/100 per ms, and a fade-out of 200.9 ms
    // cut to 200, giving 1/200.
    EXPECT_EQ(sounds().getStartDelay(), 50);
    EXPECT_FLOAT_EQ(sounds().getIncomingMusic()->fadeStep, 1.0f / 100);
    EXPECT_FLOAT_EQ(sounds().getCurrentMusic()->fadeStep, 1.0f / 200) << "whole milliseconds";
    EXPECT_EQ(level->getPlayedMusicMood(), "fire");

    // The slow fades; a missing global counts as 0 ms.
    sounds().finishCrossfade();
    // With the slow delay global set to nil, the start delay reads 0 ms, and the slow fade-in of
    // 700 ms gives a step of 1/700.
    run("L.quickFade = false; L.musicMood = 'calm'; musicFadeDelay_slow = nil");
    level->playMusic();
    ASSERT_TRUE(sounds().isCrossfadePending());
    EXPECT_EQ(sounds().getIncomingMusic(), stream("MUSIC_calm"));
    EXPECT_EQ(sounds().getStartDelay(), 0);
    EXPECT_FLOAT_EQ(sounds().getIncomingMusic()->fadeStep, 1.0f / 700);
}

// A string changes only the mood. An array gives the music first and then a mood, or true for
// quickFade. Named fields are used when their type fits, and otherwise the positional values are:
// in {music = 5, 'N4', mood = {}, 'M4'} both named fields are ignored. 'yes', 7 and nil change
// nothing.
TEST_F(LevelMusic, SetMusicAndMoodReadsEachFieldFromItsSources) {
    struct Case {
        const char* value;
        const char* music;
        const char* mood;
        bool quick;
    };
    const Case cases[] = {
        {"'fire'", "GAME", "fire", false},
        {"{ 'N2', 'M2' }", "N2", "M2", false},
        {"{ 'N2', true }", "N2", "m0", true},
        {"{ 'N2', 'M2', true }", "N2", "M2", true},
        {"{ music = 'N3', mood = 'M3', quickFade = true }", "N3", "M3", true},
        {"{ music = 5, 'N4', mood = {}, 'M4' }", "N4", "M4", false},
        {"{ quickFade = 'yes' }", "GAME", "m0", false},
        {"7", "GAME", "m0", false},
        {"nil", "GAME", "m0", false},
    };
    for (const Case& c : cases) {
        // Each case starts from GAME, mood m0 and slow fades, so an unchanged field shows up as
        // these values.
        run("L.music = 'GAME'; L.musicMood = 'm0'; L.quickFade = false");
        run(std::string("L:setMusicAndMood(") + c.value + ")");
        EXPECT_EQ(level->getMusic(), c.music) << c.value;
        EXPECT_EQ(level->getMusicMood(), c.mood) << c.value;
        EXPECT_EQ(level->getQuickFade(), c.quick) << c.value;
    }
    EXPECT_FALSE(sounds().getCurrentMusic()) << "nothing plays here";
}

TEST_F(LevelMusic, PausingAndStopping) {
    level->playMusic();
    ASSERT_TRUE(sounds().getCurrentMusic());
    // Unpausing music that is already playing does not start a fade-out.
    run("L:pauseMusic(false)");
    EXPECT_FALSE(sounds().isFadingOutToStop()) << "already playing";

    run("L:pauseMusic(true)");
    EXPECT_TRUE(sounds().isFadingOutToStop());
    run("L:pauseMusic(true)");
    EXPECT_TRUE(sounds().isFadingOutToStop()) << "the second pause does nothing";
    // Up to 80 updates of 16 ms, 1280 ms in all, for the fade-out to finish.
    for (int i = 0; i < 80 && !sounds().isMusicStopped(); ++i) sounds().update(16);
    ASSERT_TRUE(sounds().isMusicStopped());

    run("L:pauseMusic(false)");
    EXPECT_FALSE(sounds().isMusicStopped()) << "the same music again";
    EXPECT_EQ(sounds().getCurrentMusic(), stream("MUSIC_GAME"));
    EXPECT_EQ(level->getPlayedMusic(), "GAME");

    // stopAllMusic clears the music, the mood and the record of what played, so the next playMusic
    // has nothing to start until a music is named again.
    run("L:stopAllMusic()");
    EXPECT_FALSE(sounds().getCurrentMusic());
    EXPECT_EQ(level->getMusic(), "");
    EXPECT_EQ(level->getMusicMood(), "");
    EXPECT_EQ(level->getPlayedMusic(), "");
    level->playMusic();
    EXPECT_FALSE(sounds().getCurrentMusic()) << "the last start had no mood: nothing to change";
    run("L.music = 'GAME'");
    level->playMusic();
    EXPECT_EQ(sounds().getCurrentMusic(), stream("MUSIC_GAME"));
}

// Positional values come before named ones; a missing or wrongly typed value gives volume 0 and
// 1000 ms, NaN gives 0, and 250.9 is cut to 250. Example: {0.5} from volume 0.75 gives a step of
// 0.25/1000 = 0.00025 per ms.
TEST_F(LevelMusic, FadeMusicTakesItsVolumeAndTimeByPositionOrName) {
    level->playMusic();
    ASSERT_TRUE(sounds().getCurrentMusic());
    struct Case {
        const char* args;
        float volume;
        int time;
    };
    const Case cases[] = {
        {"{ 0.5 }", 0.5f, 1000},
        {"{ volume = 0.2, duration = 300 }", 0.2f, 300},
        {"{ 0.4, volume = 0.2, 600, duration = 300 }", 0.4f, 600},
        {"{}", 0.0f, 1000},
        {"{ 'loud', duration = 'long' }", 0.0f, 1000},
        {"{ 0/0, 250.9 }", 0.0f, 250},
        {"{ 7, -40 }", 1.0f, 1},  // a time below 1 ms fades at once
        {"nil", 0.0f, 1000},
    };
    for (const Case& c : cases) {
        // The same current music is reset to volume 0.75 before each case, so every step is
        // |target − 0.75| divided by the time.
        const auto& music = sounds().getCurrentMusic();
        music->volume = 0.75f;
        run(std::string("L:fadeMusic(") + c.args + ")");
        EXPECT_FLOAT_EQ(music->targetVolume, c.volume) << c.args;
        EXPECT_FLOAT_EQ(music->fadeStep, std::fabs(c.volume - 0.75f) / float(c.time)) << c.args;
    }
}

TEST_F(LevelMusic, WithoutASoundManagerNothingPlays) {
    // Without a sound manager no start is recorded, and the pause, stop and fade calls must still
    // run; stopAllMusic still clears the music name.
    app->dropSoundManager();
    level->playMusic();
    EXPECT_EQ(level->getPlayedMusic(), "") << "no start recorded";
    run("L:pauseMusic(true); L:pauseMusic(false)");
    run("L:stopAllMusic(); L:fadeMusic({ 0.5 })");
    EXPECT_EQ(level->getMusic(), "");
    run("L.music = 'GAME'");
    level->playMusic();
    EXPECT_EQ(level->getPlayedMusic(), "");
}

}  // namespace
