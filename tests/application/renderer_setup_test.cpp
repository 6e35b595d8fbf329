// The "Renderer" entry: it creates and starts the renderer, which then
// draws and presents every frame; a renderer that cannot start tells the
// player why and stops start-up.

#include "application/startup_fixture.h"
#include "window/game_window.h"
#include "graphics/renderer.h"
#include "platform/software_device.h"
#include "nodes/task_manager.h"

namespace {

namespace SD = Kesh::Platform::SoftwareDevice;

class RendererSetupTest : public StartupTest::StartupFixture {};

// The entries run in order, so the window exists before the renderer starts and the task manager
// comes last; the vertex count of 100000 is above 65536, so the clamp can be checked.
const char* const kRendererScript =
    "return { { name = 'GameWindow', width = 320, height = 240, fullScreen = false },"
    "  { name = 'Renderer', vertices = 100000, zBuffer = true }, { name = 'TaskManager' },"
    "  { name = 'Application', gameId = 'RendererSetup' } }";

TEST_F(RendererSetupTest, TheEntryStartsTheRendererAndFramesArePresented) {
    start(kRendererScript);
    ASSERT_TRUE(app().isRunning());
    const auto& renderer = app().getRenderer();
    ASSERT_TRUE(renderer);
    EXPECT_TRUE(renderer->isInitialised());
    EXPECT_EQ(renderer->getVertexCapacity(), 65536) << "the setter clamps to what 16-bit indices name";
    EXPECT_TRUE(renderer->getZBuffer());
    std::vector<std::string> names;
    for (const auto& task : app().getTaskManager()->getTasks()) names.push_back(task->getName().bytes());
    // The task manager lists the renderer's task between the update and purge tasks.
    EXPECT_EQ(names, (std::vector<std::string>{"UpdateTask", "RenderTask", "PurgeTask"}));
    // Counting presents around one update shows that a single task-manager pass presents exactly
    // one frame, sized to the window's client width.
    const uint64_t before = SD::presentCount();
    app().getTaskManager()->update();
    EXPECT_EQ(SD::presentCount(), before + 1);
    EXPECT_EQ(SD::lastPresented().width, app().getWindow()->getClientWidth());
}

TEST_F(RendererSetupTest, AFailedStartStopsStartUpWithTheReason) {
    SD::Adapter a = SD::defaultAdapter();
    // The only adapter offered is the default one with its texture limits cut to 1024 on each
    // side, which the test expects the renderer to refuse at start.
    a.caps.maxTextureWidth = a.caps.maxTextureHeight = 1024;
    SD::setAdapters({a});
    start(kRendererScript);
    EXPECT_FALSE(app().isRunning());
    EXPECT_EQ(app().getExitCode(), 1);
    EXPECT_FALSE(app().getTaskManager()) << "the entries after the renderer's are not applied";
    // The last recorded message box carries the renderer's failure caption and reason.
    ASSERT_FALSE(Kesh::Platform::messageBoxRecord().empty());
    const auto& box = Kesh::Platform::messageBoxRecord().back();
    EXPECT_EQ(box.caption, "Graphics initialization failed");
    EXPECT_EQ(box.text, "No adapter supports the minimum required texture size (1024x1024). [10].");
}

}  // namespace
