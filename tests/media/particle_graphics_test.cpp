// Particle effects on screen: the device's drawing interface over the
// renderer and the frame's drawing context, on the software render device.

#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "graphics/renderer_d3d.h"
#include "media/media_app.h"
#include "media/particles/particle_effect.h"
#include "media/particles/particle_graphics.h"
#include "pyro/pyro_fixtures.h"
#include "platform/platform.h"
#include "platform/software_device.h"
#include "window/game_window.h"

using namespace Kesh;
using namespace ParticleTest;
using namespace PyroTest;
using PyroTools::constant;

namespace {

constexpr uint32_t kBackground = 0xFF000000u;

// The media application with a window, the renderer on the software device
// and the particle manager as the "ParticleManager" setup entry makes it.
class ScreenApp : public MediaApp {
public:
    // The manager first, as in the project's application script: it finds
    // the renderer when the library's textures are made.
    ScreenApp() {
        particleManager = std::make_shared<ParticleManager>(this);
        particleManager->create(std::make_shared<ParticleGraphicsRenderer>(this));
        window = GameWindowEx::createGameWindow("Test", this, "KeshParticleScreen", 400, 300, 400, 300, 400, 300);
        Platform::pumpMessages();
        Application::renderer = std::make_shared<RendererD3D>(this);
        initResult = static_cast<RendererD3D&>(*Application::renderer).init();
    }
    ~ScreenApp() override {
        particleManager.reset();
        Application::renderer.reset();
        window.reset();
    }
    int initResult = -1;
};

// One 8 x 8 frame drawn 16 x 16: its left half opaque white, its right
// half clear.
Shape halfShape() {
    std::vector<uint32_t> pixels(64, 0x00FFFFFFu);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) pixels[size_t(y) * 8 + size_t(x)] = 0xFFFFFFFFu;
    Shape shape;
    shape.id = 1;
    shape.frames.push_back(ShapeFrame{PyroTools::encodePng(pixels, 8, 8), 16, 16});
    return shape;
}

GradientKey opaque(float r, float g, float b) { return GradientKey{0, {r, g, b, 1}}; }

class ParticleScreenTest : public ::testing::Test {
protected:
    ParticleScreenTest() {
        // "red": twenty particles at once on the half-clear shape, alpha
        // blended; "green": untextured (64 x 64 in their colour), additive.
        LayerRecord red = simpleLayer(0, 10);
        red.curves[Model::kBurst] = constant(20);
        red.colour.keys = {opaque(1, 0, 0)};
        LayerRecord green = simpleLayer(0, 10);
        green.hasShape = false;
        green.additive = true;
        green.curves[Model::kBurst] = constant(1);
        green.colour.keys = {opaque(0, 1, 0)};
        PyroFileData file;
        file.shapes.push_back(halfShape());
        file.emitters = {simpleEmitter("red", 1, {red}), simpleEmitter("green", 1, {green})};
        app.put("screen.pyro", PyroTools::writePyroFile(file));
        library = std::make_shared<ParticleLibrary>();
        EXPECT_EQ(library->load("screen.pyro"), 0);
    }

    SmartPtr<ParticleEffect> playing(const char* emitter, float x, float y) {
        SmartPtr<ParticleEffect> effect(new ParticleEffect(library, utf8string(emitter)));
        effect->setX(x);
        effect->setY(y);
        effect->play();
        effect->tick(16);
        return effect;
    }

    // One frame: cleared to black, then the nodes drawn.
    void frame(std::initializer_list<GameNode*> nodes) {
        auto g = app.getRenderer()->getBackBufferGraphics();
        ASSERT_TRUE(g);
        ASSERT_TRUE(g->beginDraw());
        RenderBatch* clear = g->allocateBatch(0, 0);
        clear->type = RenderBatch::Clear;
        clear->clearColor = Color(1, 0, 0, 0);
        clear->texture.reset();
        for (GameNode* node : nodes) node->draw(g.get());
        ASSERT_TRUE(g->endDraw());
        app.getRenderer()->present();
    }

    static uint32_t shot(int x, int y) {
        const auto& picture = Platform::SoftwareDevice::lastPresented();
        return picture.pixels.at(size_t(y) * size_t(picture.width) + size_t(x));
    }

    ScreenApp app;
    std::shared_ptr<ParticleLibrary> library;
};

TEST_F(ParticleScreenTest, EffectsLeaveTheirPixelsAroundTheNode) {
    ASSERT_EQ(app.initResult, 0);
    SmartPtr<ParticleEffect> red = playing("red", 100, 80);
    SmartPtr<ParticleEffect> green = playing("green", 300, 200);
    Platform::SoftwareDevice::resetCounters();
    frame({red.get(), green.get()});
    // Twenty quads of one layer are one draw call; each effect draws its own.
    EXPECT_EQ(Platform::SoftwareDevice::drawCallCount(), 2u);

    // The shape, 16 x 16 about the node, in the layer's colour where it is
    // opaque: the texture is sampled inside its clear border (the
    // outermost pixels blend with it).
    for (auto [x, y] : {std::pair{96, 80}, {93, 73}, {93, 85}, {98, 85}})
        EXPECT_EQ(shot(x, y), 0xFFFF0000u) << x << "," << y;
    for (auto [x, y] : {std::pair{102, 80}, {106, 74}, {100, 90}, {90, 80}, {96, 70}})
        EXPECT_EQ(shot(x, y), kBackground) << x << "," << y;
    // The untextured particle: 64 x 64 in its vertex colour.
    EXPECT_EQ(shot(300, 200), 0xFF00FF00u);
    EXPECT_EQ(shot(330, 170), 0xFF00FF00u);
    EXPECT_EQ(shot(334, 200), kBackground);
    EXPECT_EQ(shot(10, 10), kBackground);

    // A stopped effect draws nothing.
    red->stop();
    green->stop();
    frame({red.get(), green.get()});
    EXPECT_EQ(shot(96, 80), kBackground);
    EXPECT_EQ(shot(300, 200), kBackground);
}

TEST_F(ParticleScreenTest, TheParticlesTakeTheNodesDrawSettings) {
    ASSERT_EQ(app.initResult, 0);
    struct Case {
        const char* what;
        void (*set)(ParticleEffect&);
        std::pair<int, int> lit, dark;  // a pixel in red, one left dark
    };
    const Case cases[] = {
        {"plain", [](ParticleEffect&) {}, {96, 80}, {86, 80}},
        {"scaled twice about the node", [](ParticleEffect& e) { e.setScale(2.0f); }, {86, 80}, {104, 80}},
        {"rotated half a turn", [](ParticleEffect& e) { e.setRotation(3.14159265f); }, {104, 80}, {96, 80}},
        {"alpha 0", [](ParticleEffect& e) { e.setAlpha(0); }, {-1, -1}, {96, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmartPtr<ParticleEffect> red = playing("red", 100, 80);
        c.set(*red);
        frame({red.get()});
        if (c.lit.first >= 0) {
            EXPECT_EQ(shot(c.lit.first, c.lit.second), 0xFFFF0000u);
        }
        EXPECT_EQ(shot(c.dark.first, c.dark.second), kBackground);
    }
}

}  // namespace
