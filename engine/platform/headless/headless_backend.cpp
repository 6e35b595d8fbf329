#include "platform/headless/headless_backend.h"

#include "platform/window_internal.h"

namespace Kesh::Platform {

bool HeadlessBackend::start(const CommandLine& options, std::string* error) {
    detail::clearInputScript();
    frame = Frame{};
    if (!options.inputFile.empty()) return loadInputScript(options.inputFile, error);
    return true;
}

void HeadlessBackend::stop() { detail::clearInputScript(); }

void HeadlessBackend::pollInput(uint64_t completedFrames) { detail::runInputScript(completedFrames); }

void HeadlessBackend::present(HWND, const uint32_t* pixels, int width, int height, int pitch) {
    if (!pixels || width <= 0 || height <= 0 || pitch < width) return;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        std::copy(row, row + width, frame.pixels.begin() + static_cast<ptrdiff_t>(y) * width);
    }
}

std::vector<DisplayMode> HeadlessBackend::displayModes() {
    DisplayMode mode;
    mode.width = detail::screenWidth();
    mode.height = detail::screenHeight();
    mode.refreshRate = 60;
    return {mode};
}

}  // namespace Kesh::Platform
