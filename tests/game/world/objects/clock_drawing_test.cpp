// The station clock drawn from the project's art on the software device:
// the fill that the grey mask reveals clockwise from 12 o'clock covers the
// quarters of the face that the time has passed, the rest shows the face.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/sprites/timer.h"
#include "game/world/objects/clock_sprite.h"
#include "nodes/frame_tasks.h"
#include "platform/software_device.h"
#include "scenes/painter_fixture.h"

namespace {

class ClockDrawingTest : public PainterTest::PainterFixture {
protected:
    void SetUp() override {
        PainterFixture::SetUp();
        if (HasFatalFailure()) return;
        std::string list = "resourceList = {\n";
        for (const char* name : {"station_clock", "station_clock_fill", "station_clock_pointer"}) {
            dir_.write(std::string("images/") + name + ".png",
                       KeshTest::readFile(KeshTest::sourceDir() + "/data/images/" + name + ".png"));
            list += std::string("  [\"images/") + name + ".png\"] = { class = \"Image\", id = \"" + name +
                    "\", sections = \"game\" },\n";
        }
        dir_.write("images/station_clock_mask.png",
                   KeshTest::readFile(KeshTest::sourceDir() + "/data/images/station_clock_mask.png"));
        list += "  m = { class = \"Mask\", id = \"station_clock_mask\", alphaMask = \"images/station_clock_mask.png\","
                " sections = \"game\" },\n}\n";
        dir_.write("list.lua", list);
        app_->manager().addResourceListFile("list.lua");
        app_->manager().loadResourceList();
    }
    // The screen's pixel (x, y) as 0xRRGGBB after the clock is drawn.
    uint32_t pixelAfterDrawing(ClockSprite& clock, int x, int y) {
        auto g = renderer_->getBackBufferGraphics();
        if (!g) return 0;
        g->beginDraw();
        Kesh::TaskRender::renderNode(g.get(), &clock);
        if (!g->endDraw()) return 0;
        renderer_->present();
        const auto& shot = Kesh::Platform::SoftwareDevice::lastPresented();
        return shot.pixels.at(size_t(y) * size_t(shot.width) + size_t(x)) & 0xFFFFFFu;
    }
};

TEST_F(ClockDrawingTest, TheFillCoversTheQuartersTheTimeHasPassed) {
    constexpr uint32_t kFace = 0xF5F5EB, kFill = 0x5AC85A;
    struct Case {
        int elapsed;           // of 4000 ms
        uint32_t quarters[4];  // top right, bottom right, bottom left, top left
    } cases[] = {
        {1000, {kFill, kFace, kFace, kFace}},
        {3000, {kFill, kFill, kFill, kFace}},
        {4000, {kFill, kFill, kFill, kFill}},
    };
    // The clock's middle at (100, 100); a point in the middle of each
    // quarter of its face.
    const int at[4][2] = {{112, 88}, {112, 112}, {88, 112}, {88, 88}};
    for (const Case& c : cases) {
        auto timer = std::make_shared<Timer>(4000);
        timer->update(c.elapsed);
        Kesh::SmartPtr<ClockSprite> clock(new ClockSprite(100, 100, timer));
        ASSERT_TRUE(clock->getImage()) << "the face";
        clock->tick(16);
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(pixelAfterDrawing(*clock, at[q][0], at[q][1]), c.quarters[q])
                << c.elapsed << " ms, quarter " << q << std::hex << ": " << pixelAfterDrawing(*clock, at[q][0], at[q][1]);
    }
}

}  // namespace
