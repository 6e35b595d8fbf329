// GameLevel::isValidProductOrStart (not for the tray) on a catalogue of
// 1,000 products of two ingredients each ("#i17#j4"), built as a level
// builds it (so in name order), asked for 1,000 names an iteration: whole
// products, starts of products ("#i17", "#i17#j"), names that match
// nothing, and names with a bracket group. The plain side is a prefix search
// of a sorted vector of the same names with the same rule (std::lower_bound,
// then the names with the prefix in order), checked to give the same answers
// before timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "application/engine_application.h"
#include "game/world/level/game_level.h"
#include "game/world/objects/object.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

constexpr int kProducts = 1000;

struct Catalogue {
    std::unique_ptr<EngineApplication> app;
    SmartPtr<GameLevel> level;
    std::vector<std::string> sorted;
    std::vector<std::string> queries;

    Catalogue() {
        app = std::make_unique<EngineApplication>("script/Application.lua");
        Application::setInstance(app.get());
        LuaState* state = app->getLuaState().get();
        state->runFile(KESH_SOURCE_DIR "/data/engine/core.lua", true, -1.0f);
        SpriteExt::registerLuaClass(state);
        Object::registerLuaClass(state);
        BaseLevel::registerLuaClass(state);
        GameLevel::registerLuaClass(state);
        level = new GameLevel();
        level->createLayers(BaseLevel::kLayerCount);
        // One object offers every ingredient.
        SmartPtr<Object> shelf(new Object());
        std::string offered = "return function() return {";
        KeshVector<utf8string> pictures;
        for (int i = 0; i < kProducts; ++i) {
            const std::string a = "#i" + std::to_string(i / 10), b = "#j" + std::to_string(i % 10);
            pictures.pushBack(utf8string(a + b));
            sorted.push_back(a + b);
            offered += "'" + a + "','" + b + "',";
        }
        offered += "} end";
        shelf->luaMember("listPossibleIngredients") = state->runString(utf8string(offered));
        level->getGameLayer()->addChild(shelf.get());
        level->buildPossibleProductsFrom(pictures);
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < kProducts; ++i) {
            const std::string a = "#i" + std::to_string(i % 100), b = "#j" + std::to_string(i % 7);
            switch (i % 5) {
            case 0: queries.push_back(a + b); break;
            case 1: queries.push_back(a); break;
            case 2: queries.push_back(a + "#j"); break;
            case 3: queries.push_back("#k" + std::to_string(i)); break;
            default: queries.push_back(a + "[red]" + b); break;
            }
        }
    }
    ~Catalogue() {
        level = nullptr;
        app.reset();
        Application::setInstance(nullptr);
    }

    // The same rule on the sorted names: an entry beginning with the name
    // that ends there or goes on with "#" or "."; else once more without
    // the bracket groups.
    bool plain(const std::string& name) const {
        auto test = [this](const std::string& start) {
            if (start.empty()) return false;
            for (auto it = std::lower_bound(sorted.begin(), sorted.end(), start);
                 it != sorted.end() && it->compare(0, start.size(), start) == 0; ++it)
                if (it->size() == start.size() || (*it)[start.size()] == '#' || (*it)[start.size()] == '.') return true;
            return false;
        };
        if (test(name)) return true;
        if (name.find('[') == std::string::npos) return false;
        return test(GameLevel::stripBracketedParts(utf8string(name)).bytes());
    }
};

Catalogue& catalogue() {
    static Catalogue* shared = [] {
        auto* made = new Catalogue();
        for (const std::string& q : made->queries)
            if (made->level->isValidProductOrStart(utf8string(q), false) != made->plain(q)) {
                std::fprintf(stderr, "the answers differ for %s\n", q.c_str());
                std::abort();
            }
        return made;
    }();
    return *shared;
}

void BM_LevelCatalogue(benchmark::State& state) {
    Catalogue& c = catalogue();
    std::vector<utf8string> names(c.queries.begin(), c.queries.end());
    for (auto _ : state) {
        int found = 0;
        for (const utf8string& name : names) found += c.level->isValidProductOrStart(name, false);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
}
BENCHMARK(BM_LevelCatalogue);

void BM_PlainSortedVector(benchmark::State& state) {
    Catalogue& c = catalogue();
    for (auto _ : state) {
        int found = 0;
        for (const std::string& name : c.queries) found += c.plain(name);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(c.queries.size()));
}
BENCHMARK(BM_PlainSortedVector);

}  // namespace
