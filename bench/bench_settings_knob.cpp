// The settings page's music knob dragged over 100 values, as the page runs
// it: each value moves the slider, whose change sets the music's volume,
// keeps it in the game's settings and writes "registry.lua" at once (the
// page keeps every change as it is made). The application is the engine's
// with the settings manager, on a small game of its own in a temporary
// folder (XDG_DATA_HOME there too), the page made from its blueprint.
//
// The plain side writes the same text (the file as the drag left it) 100
// times in a loop of fopen, fwrite and fclose: the least any way of keeping
// each change at once can do.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "application/engine_application.h"
#include "game/dialogs/dialog_ex.h"
#include "game/dialogs/settings_dialog.h"
#include "platform/platform.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/object_factory.h"
#include "widgets/slider.h"

using namespace Kesh;

namespace {

constexpr int kValues = 100;

const char* const kGame =
    "return { { name = 'Application', gameId = 'KnobBench' }, { name = 'SettingsManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/pages.lua' } } } }";
const char* const kPages =
    "scenes.splash = { class = 'Scene' }\n"
    "scenes.board = { class = 'Scene' }\n"
    "dialogs.settings = { class = 'SettingsDialog', size = { 600, 500 }, components = {\n"
    "    { class = 'Slider', name = 'slider_musicvol', width = 400, height = 24, button = { class = 'Button' } },\n"
    "    { class = 'Sprite', name = 'slider_back_1', width = 400, height = 24 } } }\n";

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class KnobApplication : public EngineApplication {
public:
    KnobApplication() : EngineApplication("script/Application.lua") {}
    void registerFactories() override {
        EngineApplication::registerFactories();
        objectFactory->registerNode<DialogEx>("DialogEx");
        objectFactory->registerNode<SettingsDialog>("SettingsDialog");
    }
};

// The game with its settings page open, made once for the process.
struct OpenPage {
    std::filesystem::path dir;
    std::unique_ptr<KnobApplication> app;
    Slider* music = nullptr;
    std::string registry, error;

    OpenPage() {
        dir = std::filesystem::temp_directory_path() / ("kesh-bench-knob-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        writeText(dir / "data/engine/core.lua", readText(KESH_SOURCE_DIR "/data/engine/core.lua"));
        writeText(dir / "data/engine/engine_classes.lua", "");
        writeText(dir / "data/script/Application.lua", kGame);
        writeText(dir / "data/script/pages.lua", kPages);
        std::filesystem::create_directories(dir / "bin");
        ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
        Platform::setModuleFileName((dir / "bin/kesh-game").string());
        app = std::make_unique<KnobApplication>();
        Application::setInstance(app.get());
        app->init();
        SceneManager* scenes = app->getSceneManager().get();
        if (!scenes) {
            error = "the game has no scene manager";
            return;
        }
        scenes->setNextScene(SmartPtr<Scene>(scenes->createScene("board", utf8string())));
        scenes->update(0);
        Scene* scene = scenes->getCurrentScene();
        Dialog* page = scene ? scene->createDialogByName("settings") : nullptr;
        if (!page) {
            error = "the settings page did not open";
            return;
        }
        scene->addDialog(SmartPtr<Dialog>(page));
        music = page->getChild<Slider>("slider_musicvol");
        if (!music) error = "the page has no music slider";
        registry = (dir / "xdg/Corvenpal/Games/KnobBench/registry.lua").string();
    }
    ~OpenPage() {
        app.reset();
        Application::setInstance(nullptr);
        std::filesystem::remove_all(dir);
    }
};

OpenPage& openPage() {
    static OpenPage page;
    return page;
}

// One drag and one plain round, out of line so that callgrind can count
// them apart from the set-up (`--toggle-collect='*knobDrag*'`,
// `--toggle-collect='*plainWrites*'`).
__attribute__((noinline)) void knobDrag(Slider& music, float offset) {
    for (int i = 0; i < kValues; ++i) music.setValue(float(i) / kValues + offset);
}

__attribute__((noinline)) bool plainWrites(const std::string& text, const std::string& path) {
    for (int i = 0; i < kValues; ++i) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return true;
}

void BM_MusicKnobDrag(benchmark::State& state) {
    OpenPage& page = openPage();
    if (!page.error.empty()) {
        state.SkipWithError(page.error.c_str());
        return;
    }
    int round = 0;
    for (auto _ : state) {
        // Each round's values differ from the last round's, so that every
        // one is a change.
        knobDrag(*page.music, (round++ % 2) * 0.5f / kValues);
    }
    if (readText(page.registry).empty()) state.SkipWithError("the drag wrote no registry.lua");
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_PlainWriteLoop(benchmark::State& state) {
    OpenPage& page = openPage();
    if (!page.error.empty()) {
        state.SkipWithError(page.error.c_str());
        return;
    }
    page.music->setValue(0.5f);
    const std::string text = readText(page.registry);
    const std::string path = (page.dir / "plain_registry.lua").string();
    for (auto _ : state) {
        if (!plainWrites(text, path)) {
            state.SkipWithError("the plain file cannot be written");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

}  // namespace

BENCHMARK(BM_MusicKnobDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteLoop)->Unit(benchmark::kMillisecond);
