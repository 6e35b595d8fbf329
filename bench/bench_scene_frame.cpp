// One frame of the scene graph: the update task ticking a tree of N nodes
// and its running modifiers, the purge task's walk, and the render task
// drawing the same tree made of sprites on the software device, against
// the plain way of the same frame: walking the same tree, ticking every node
// and making the same moves straight on the moved nodes.
//
// The tree: groups of ten plain nodes under the root, each node with one
// child, so half of the nodes are leaves at depth 3. One modifier per five
// nodes moves its node a little every pass (10,000 nodes, 2,000 modifiers);
// the modifiers hang in groups of ten under the animation tree, as named
// animations do. For rendering, the nodes below the groups are sprites
// showing a 16 x 16 image with alpha at random places of a 1280 x 720
// window (each child 8 units right of and below its parent).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "graphics/image.h"
#include "headless_screen.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_group.h"
#include "platform/software_device.h"
#include "nodes/frame_tasks.h"
#include "nodes/game_tree.h"
#include "sprites/sprite.h"

using namespace Kesh;

namespace {

// A running modifier that nudges its client every pass and never ends.
class Drift : public Modifier {
public:
    int update(int dt) override {
        if (SmartPtr<GameNode> node = getTarget()) node->setX(node->getX() + 0.01f * static_cast<float>(dt));
        return -1;
    }
};

// Nodes of the tree: plain ones, or sprites showing the image.
struct NodeMaker {
    std::shared_ptr<Image> image;
    std::mt19937 rng{12345};
    GameNode* make(bool child) {
        if (!image) return new GameNode();
        if (child) return new Sprite(8, 8, image);
        return new Sprite(float(rng() % 1264u), float(rng() % 704u), image);
    }
};

struct Scene {
    explicit Scene(int nodes, std::shared_ptr<Image> image = nullptr)
        : tree(new GameTree(nullptr)), animTree(std::make_shared<AnimTree>()) {
        animTree->setRootRecursive(animTree);
        NodeMaker maker{std::move(image)};
        std::vector<GameNode*> all;
        GameNode* group = nullptr;
        for (int i = 0; i < nodes / 2; ++i) {
            if (i % 10 == 0) group = tree->addChild(new GameNode());
            GameNode* node = group->addChild(maker.make(false));
            all.push_back(node);
            all.push_back(node->addChild(maker.make(true)));
        }
        ModifierPtr animation;
        for (size_t i = 0; i < all.size(); i += 5) {
            if ((i / 5) % 10 == 0) animation = animTree->addGroup("animation");
            auto drift = std::make_shared<Drift>();
            drift->setClient(all[i]);
            animation->add(drift);
            moved.push_back(all[i]);
        }
        update = std::make_unique<TaskTickUpdate>(tree, animTree);
    }

    SmartPtr<GameTree> tree;
    std::shared_ptr<AnimTree> animTree;
    std::unique_ptr<TaskTickUpdate> update;
    std::vector<GameNode*> moved;  // the nodes the modifiers move, in their order
};

int walk(GameNode* node, int dt) {
    node->tick(dt);
    int count = 1;
    for (GameNode* c = node->getFirstChild(); c; c = c->getNextSibling()) count += walk(c, dt);
    return count;
}

// The update's work done plainly: the same ticks and the same moves (its
// own function, for callgrind's --toggle-collect='*plainUpdate*').
[[gnu::noinline]] int plainUpdate(Scene& scene, int dt) {
    const int ticked = walk(scene.tree.get(), dt);
    for (GameNode* node : scene.moved) node->setX(node->getX() + 0.01f * static_cast<float>(dt));
    return ticked;
}

void BM_WalkTree(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(plainUpdate(scene, 16));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One frame of the update task (--toggle-collect='*engineUpdate*').
[[gnu::noinline]] void engineUpdate(Scene& scene, int dt) { scene.update->update(dt); }

void BM_UpdateFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    scene.update->update(16);  // the first frame looks up every node's script hook once
    for (auto _ : state) engineUpdate(scene, 16);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PurgeFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    TaskPurge purge(scene.tree, scene.animTree);
    for (auto _ : state) purge.update(16);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A headless window at 1280 x 720 with the renderer on the software device.
struct Screen : Bench::HeadlessScreen {
    std::shared_ptr<Image> image;

    Screen() : HeadlessScreen(1280, 720) {
        std::vector<uint32_t> pixels(16 * 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pixels[size_t(y) * 16 + x] = uint32_t((x + y) * 8) << 24 | uint32_t(x * 16) << 16 | 0x4080u;
        image = std::make_shared<Image>(spriteTexture(16, 16, pixels), 1);
    }
    ~Screen() { image.reset(); }
};

// A frame's geometry shares one vertex buffer of 65,536 vertices, so at most
// 16,384 sprites are drawn a frame (the rest is dropped): the largest tree
// drawn here stays below that.
void BM_RenderFrame(benchmark::State& state) {
    Screen screen;
    {
        Scene scene(static_cast<int>(state.range(0)), screen.image);
        TaskRender render(scene.tree, screen.renderer.get());
        const uint64_t before = Platform::SoftwareDevice::drawCallCount();
        for (auto _ : state) render.update(16);
        state.SetItemsProcessed(state.iterations() * state.range(0));
        state.counters["drawCalls"] =
            double(Platform::SoftwareDevice::drawCallCount() - before) / double(state.iterations());
    }
}

}  // namespace

BENCHMARK(BM_WalkTree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PurgeFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrame)->Arg(1000)->Arg(10000)->Arg(16000)->Unit(benchmark::kMicrosecond);
