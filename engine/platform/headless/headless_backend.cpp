/*
 * Starts and stops the headless backend by clearing the input script and, when --input names a
 * file, loading it; each poll queues the scripted events due by then, and the display list is one
 * 60 Hz mode at the current screen size.
 */
#include "platform/headless/headless_backend.h"

#include "platform/window_internal.h"

namespace Kesh::Platform {

bool HeadlessBackend::start(const CommandLine& options, std::string* error) {
    detail::clearInputScript();
    if (!options.inputFile.empty()) return loadInputScript(options.inputFile, error);
    return true;
}

void HeadlessBackend::stop() { detail::clearInputScript(); }

void HeadlessBackend::pollInput(uint64_t completedFrames) { detail::runInputScript(completedFrames); }

std::vector<DisplayMode> HeadlessBackend::displayModes() {
    DisplayMode mode;
    mode.width = detail::screenWidth();
    mode.height = detail::screenHeight();
    mode.refreshRate = 60;
    return {mode};
}

}  // namespace Kesh::Platform
