// The project data's particle effects in the running program: the library
// loads through the resource list and the effects tick in the game tree;
// the one-shot smoke ends, raises "onFinished" and is removed by the purge.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(ParticlesEndToEnd, TheOneShotEffectOfTheProjectDataFinishesAndIsRemoved) {
    KeshTest::TempDir dir;
    fs::copy(KeshTest::sourceDir() + "/data", dir.path() + "/data", fs::copy_options::recursive);
    // After the data's own scripts, a watcher reports once the smoke has
    // finished and then once the purge has taken it out of the tree.
    std::string app = KeshTest::readFile(dir.path() + "/data/script/Application.lua");
    const std::string files = "{ file = \"script/particles.lua\" }";
    ASSERT_NE(app.find(files), std::string::npos);
    app.replace(app.find(files), files.size(), files + ", { file = \"script/watch.lua\" }");
    KeshTest::writeFile(dir.path() + "/data/script/Application.lua", app);
    KeshTest::writeFile(dir.path() + "/data/script/watch.lua", R"(
        local frames, finishedAt = 0, nil
        local smoke = particleEffects.smoke
        local sparks = particleEffects.sparks
        local watcher = gameTree:addChild({ class = "GameNode", name = "watcher" })
        watcher.onTick = function(self, dt)
            frames = frames + 1
            if frames == 1 then print("playing " .. tostring(smoke.playing) .. " " .. tostring(sparks.playing)) end
            if particleEffects.smokeFinished and not finishedAt then
                finishedAt = frames
                print("smoke finished after " .. frames .. " frames; sparks playing " .. tostring(sparks.playing))
            end
            if finishedAt and frames == finishedAt + 2 then
                print("smoke destroyed " .. tostring(rawget(smoke, "__deleted")))
                Kesh.exitApp()
            end
        end
    )");
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--frames", "2000", "--fixed-step", "16"},
                                  dir.path() + "/data", {"KESH_LUA_ERRORS=1"}, 60);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("playing true true"), std::string::npos) << r.out;
    // Three seconds of smoke, particles of two seconds and the idle limit.
    EXPECT_NE(r.out.find("smoke finished after 31"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("sparks playing true"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("smoke destroyed true"), std::string::npos) << r.out;
}

}  // namespace
