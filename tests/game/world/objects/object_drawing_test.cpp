// A level object drawn on the software device: its glow draws the picture a
// second time, added to what lies below at the glow's strength; an object
// that does not highlight, or whose glow is at 0, is drawn once.

#include <gtest/gtest.h>

#include <string>

#include "game/world/objects/object.h"
#include "platform/software_device.h"
#include "scenes/painter_fixture.h"

namespace {

class ObjectDrawingTest : public PainterTest::PainterFixture {
protected:
    // The red channel of the screen's pixel at (x, y) after the object is
    // drawn (its opaque picture covers what was there).
    int redAfterDrawing(Object& object, int x, int y) {
        auto g = renderer_->getBackBufferGraphics();
        if (!g) return -1;
        g->beginDraw();
        object.draw(g.get());
        if (!g->endDraw()) return -1;
        renderer_->present();
        const auto& shot = Kesh::Platform::SoftwareDevice::lastPresented();
        return int((shot.pixels.at(size_t(y) * size_t(shot.width) + size_t(x)) >> 16) & 0xFF);
    }
};

TEST_F(ObjectDrawingTest, TheGlowAddsThePictureAgainAtItsStrength) {
    pieces({{"grey", {"GGGG", "GGGG", "GGGG", "GGGG"}}});
    struct Case {
        bool doHighlight;
        int glowMs;  // the time the glow has moved toward 0.5
        int red;
    };
    // 0x80 drawn, plus 0x80 times the glow.
    for (const Case& c : {Case{true, 0, 0x80}, Case{true, 100, 0xC0}, Case{true, 50, 0xA0}, Case{false, 100, 0x80}}) {
        Kesh::SmartPtr<Object> o(new Object());
        o->setImage(app_->manager().getImage("grey:ui"));
        o->setPosition(Kesh::PointF(8, 8));
        o->setHighlightState(1);
        o->setDoHighlight(c.doHighlight);
        if (c.glowMs) o->tick(c.glowMs);
        EXPECT_NEAR(redAfterDrawing(*o, 9, 9), c.red, 2) << c.doHighlight << " " << c.glowMs;
        EXPECT_EQ(o->color.a, 1.0f) << "the object's own alpha is left as it was";
    }
}

}  // namespace
