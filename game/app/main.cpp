// The program entry: parses the platform options, starts the platform and
// runs the game's application.

#include <cstdio>

#include "game/app/game_app.h"
#include "platform/heap_pages.h"
#include "platform/platform.h"
#include "platform/software_device.h"
#include "script/precompiled_chunks.h"

// The scripts of data/ as compiled at build time (made by kesh-script-chunks).
Kesh::PrecompiledChunks gameScriptChunks();

namespace {

constexpr const char* kUsage =
    "usage: kesh-game [--headless] [--frames N] [--fixed-step MS] [--seed N] [--input FILE] [--screenshot FILE.png]\n"
    "                 [--observe FILE.lua]\n"
    "  --headless             run without showing anything (also when there is no display)\n"
    "  --frames N             close the main window after N frames (without a window, end)\n"
    "  --fixed-step MS        a virtual clock that every frame advances by MS milliseconds\n"
    "  --seed N               the seed of the random numbers (the same one under --fixed-step)\n"
    "  --input FILE           play the user's input from FILE\n"
    "  --screenshot FILE.png  write the last picture shown to FILE.png at the end\n"
    "  --observe FILE.lua     run FILE.lua's function after every frame, to read the game's state\n"
    "  --help                 show this text\n";

}  // namespace

int main(int argc, char** argv) {
    // Before anything else allocates: the start-up's allocations then land
    // on large pages.
    Kesh::Platform::useLargeHeapPages();
    Kesh::Platform::CommandLine options = Kesh::Platform::parseCommandLine(argc, argv);
    for (const std::string& error : options.errors) std::fprintf(stderr, "kesh-game: %s\n", error.c_str());
    if (!options.errors.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string startError;
    if (!Kesh::Platform::initialize(options, &startError)) {
        std::fprintf(stderr, "kesh-game: %s\n", startError.c_str());
        Kesh::Platform::shutdown();
        return 2;
    }
    // The presented pictures are read only for screenshots (--screenshot,
    // or the input file's).
    Kesh::Platform::SoftwareDevice::setKeepPresented(Kesh::Platform::screenshotsWanted());
    // A headless run rasterizes only the frames something reads.
    Kesh::Platform::SoftwareDevice::setDrawOnDemand(true);
    if (!options.headless && Kesh::Platform::backend() == Kesh::Platform::Backend::Headless && options.frames < 0)
        std::fprintf(stderr, "kesh-game: running headless (no window); stop it with Ctrl+C\n");
    // Scripts whose text is still that of the build run from their chunks.
    Kesh::setPrecompiledChunks(gameScriptChunks());
    int result = gameMain();
    // A screenshot asked for and not written fails the run.
    if (!Kesh::Platform::shutdown() && result == 0) result = 1;
    return result;
}
