// One frame of the scene graph: the update task ticking a tree of N nodes
// and its running modifiers, and the purge task's walk, against walking the
// same tree doing nothing.
//
// The tree: groups of ten plain nodes under the root, each node with one
// child, so half of the nodes are leaves at depth 3. One modifier per five
// nodes moves its node a little every pass (10,000 nodes, 2,000 modifiers);
// the modifiers hang in groups of ten under the animation tree, as named
// animations do.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "modifiers/anim_tree.h"
#include "modifiers/modifier_group.h"
#include "scene/frame_tasks.h"
#include "scene/game_tree.h"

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

struct Scene {
    explicit Scene(int nodes) : tree(new GameTree(nullptr)), animTree(std::make_shared<AnimTree>()) {
        animTree->setRootRecursive(animTree);
        std::vector<GameNode*> all;
        GameNode* group = nullptr;
        for (int i = 0; i < nodes / 2; ++i) {
            if (i % 10 == 0) group = tree->addChild(new GameNode());
            GameNode* node = group->addChild(new GameNode());
            all.push_back(node);
            all.push_back(node->addChild(new GameNode()));
        }
        ModifierPtr animation;
        for (size_t i = 0; i < all.size(); i += 5) {
            if ((i / 5) % 10 == 0) animation = animTree->addGroup("animation");
            auto drift = std::make_shared<Drift>();
            drift->setClient(all[i]);
            animation->add(drift);
        }
        update = std::make_unique<TaskTickUpdate>(tree, animTree);
    }

    SmartPtr<GameTree> tree;
    std::shared_ptr<AnimTree> animTree;
    std::unique_ptr<TaskTickUpdate> update;
};

int walk(const GameNode* node) {
    int count = 1;
    for (const GameNode* c = node->getFirstChild(); c; c = c->getNextSibling()) count += walk(c);
    return count;
}

void BM_WalkTree(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(walk(scene.tree.get()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UpdateFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    scene.update->update(16);  // the first frame looks up every node's script hook once
    for (auto _ : state) scene.update->update(16);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PurgeFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    TaskPurge purge(scene.tree, scene.animTree);
    for (auto _ : state) purge.update(16);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_WalkTree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PurgeFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
