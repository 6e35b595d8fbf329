#pragma once
// The game's own scripts of data/, run as the game runs them: a game
// folder holding every script of data/script (its application script
// aside) and data/'s resource lists under the game's application, whose
// resource manager reads those lists and whose Lua service runs the files
// data/'s application script lists, as data/'s application script has
// them. A shift's level is loaded by the
// shift scene's own loader (loadShift), so that a test reads what a day
// plays from "levelDesc" as the game made it, not from the scripts' text.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "application/startup_fixture.h"
#include "game/app/game_app.h"
#include "game/progress/player.h"
#include "game/progress/shift_queue.h"
#include "game/scenes/game_scene.h"

class DataShiftsFixture : public StartupTest::StartupFixtureFor<GameApp> {
protected:
    void SetUp() override {
        StartupFixtureFor::SetUp();
        namespace fs = std::filesystem;
        const std::string data = KeshTest::sourceDir() + "/data/";
        for (const char* folder : {"script", "resources"})
            for (const auto& entry : fs::recursive_directory_iterator(data + folder)) {
                if (!entry.is_regular_file() || entry.path().extension() != ".lua") continue;
                const std::string relative = fs::relative(entry.path(), data).string();
                if (relative != "script/Application.lua") writeData(relative, KeshTest::readFile(entry.path().string()));
            }
        std::smatch lua, resources;
        const std::string application = KeshTest::readFile(data + "script/Application.lua");
        ASSERT_TRUE(std::regex_search(application, lua, std::regex("\\{ name = \"Lua\",[^]*?\\} \\} \\},")));
        ASSERT_TRUE(std::regex_search(application, resources, std::regex("\\{ name = \"ResourceManager\",[^}]*\\},")));
        start("return { { name = 'Application', gameId = 'DataShifts' }, " + services_ + resources.str() +
              " { name = 'TaskManager' }, " + lua.str() + " }");
    }

    // Services the game's application makes before its resource manager
    // (entries of its setup table, each with its comma).
    std::string services_;

    // Loads a level at a difficulty (1 easy, 2 medium, 3 hard) of the
    // episode's shift as the shift scene does (episode 0: a level outside
    // the calendar, in the room given) into "levelDesc"; the room played.
    std::string loadShift(const std::string& room, const std::string& level, int difficulty, int episode = 0,
                          int shift = 0) {
        ShiftQueue queue;
        queue.episodeId = episode;
        queue.room = Kesh::utf8string(room);
        queue.levelScript = Kesh::utf8string("script/levels/" + level + ".lua");
        queue.difficultyScript = Kesh::utf8string("script/levels/" + level + "_" + std::to_string(difficulty) + ".lua");
        return GameScene::runShiftScripts(lua(), queue, shift).bytes();
    }
    // The episode's shift at medium, in the room and with the level the
    // player's profile queues for it; the room played.
    std::string loadCalendarShift(int episode, int shift) {
        return loadShift(Player::roomName(episode).bytes(), Player::levelName(episode, shift).bytes(), 2, episode,
                         shift);
    }
};
