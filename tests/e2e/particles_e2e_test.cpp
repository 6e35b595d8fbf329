// The project data's particle effects in the running program: the library
// loads through the resource list and the effects tick in the game tree;
// the one-shot smoke ends, raises "onFinished" and is removed by the purge.

#include <gtest/gtest.h>

#include "e2e/e2e_data.h"

namespace {

TEST(ParticlesEndToEnd, TheOneShotEffectOfTheProjectDataFinishesAndIsRemoved) {
    KeshTest::TempDir dir;
    // The data's particle effects alone, and after them a watcher that
    // reports once the smoke has finished and then once the purge has
    // taken it out of the tree.
    const std::string data =
        KeshE2E::projectData(dir, {.scripts = {"script/particles.lua", "script/watch.lua"}, .width = 128, .height = 96});
    KeshTest::writeFile(data + "/script/watch.lua", R"(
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
                                  data, {"KESH_LUA_ERRORS=1"}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("playing true true"), std::string::npos) << r.out;
    // Three seconds of smoke, particles of two seconds and the idle limit.
    EXPECT_NE(r.out.find("smoke finished after 31"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("sparks playing true"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("smoke destroyed true"), std::string::npos) << r.out;
}

}  // namespace
