// The "SoundManager" setup entry: the manager with the settings' volumes,
// its frame task between the update task and the profile store, and its
// script functions.

#include "application/startup_fixture.h"
#include "audio/sound_kit.h"
#include "media/sound/sound_manager.h"
#include "nodes/task_manager.h"

namespace {

class SoundSetupTest : public StartupTest::StartupFixture {
protected:
    void TearDown() override {
        StartupFixture::TearDown();
        Kesh::SoundKit::instance().shutdown();
        Kesh::SoundKit::instance().setOutput(Kesh::SoundKit::Output::Device);
    }
};

TEST_F(SoundSetupTest, TheEntryMakesTheManagerWithTheSettingsVolumes) {
    Kesh::Platform::CommandLine options;
    options.headless = true;  // mixed into memory, no device needed
    Kesh::Platform::initialize(options);
    writeData("script/volumes.lua", "Kesh.settings.soundvolume = 0.25 Kesh.settings.musicvolume = 7");
    start(
        "return { { name = 'SettingsManager' }, { name = 'Lua', files = { { file = 'script/volumes.lua' } } },"
        "  { name = 'SoundManager' }, { name = 'PlayerManager' }, { name = 'TaskManager' } }");
    ASSERT_TRUE(app().isRunning());
    auto manager = app().getSoundManager();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(Kesh::soundAvailable);
    EXPECT_EQ(manager->getSoundVolume(), 0.25f);
    EXPECT_EQ(manager->getMusicVolume(), 1.0f) << "clamped to 0..1";
    // The first frame has run: without a game window the manager is silent.
    EXPECT_TRUE(manager->isInactive());
    EXPECT_EQ(Kesh::SoundKit::instance().getSFXMasterVolume(), 0);
    std::vector<std::string> names;
    for (const auto& task : app().getTaskManager()->getTasks()) names.push_back(task->getName().bytes());
    EXPECT_EQ(names, (std::vector<std::string>{"UpdateTask", "SoundManager", "PurgeTask", "PlayerManager"}));
    EXPECT_EQ(runLua("return type(Kesh.loopSound) .. type(Kesh.stopLoop) .. type(Kesh.stopAllLoops) .. "
                     "type(Kesh.setStreamVolumeTimed)"),
              "functionfunctionfunctionfunction");
    manager.reset();
    stop();
    EXPECT_FALSE(Kesh::soundAvailable) << "the manager went with the application";
}

}  // namespace
