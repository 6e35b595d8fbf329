#pragma once
// The headless backend: no system window. Input comes from an input file
// (--input) and the platform's inject functions, a presented frame is kept
// in memory, cursors and the clipboard exist only inside the platform, and
// the desktop has the one mode set by setScreenSize.

#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace Kesh::Platform {

class HeadlessBackend : public PlatformBackend {
public:
    Backend kind() const override { return Backend::Headless; }
    bool start(const CommandLine& options, std::string* error) override;
    void stop() override;
    void pollInput(uint64_t completedFrames) override;
    void present(HWND hwnd, const uint32_t* pixels, int width, int height, int pitch) override;
    void showCursor(UINT, bool) override {}
    bool readSystemClipboard(std::u16string*) override { return false; }
    void writeSystemClipboard(const std::u16string&) override {}
    std::vector<DisplayMode> displayModes() override;

    // The last frame presented, ARGB words row by row without padding.
    struct Frame {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
    };
    const Frame& lastFrame() const { return frame; }

private:
    Frame frame;
};

namespace detail {
// Input files (headless/input_script.cpp): queues the events of every frame
// up to completedFrames not queued yet; clearing forgets the file's events.
void runInputScript(uint64_t completedFrames);
void clearInputScript();
}  // namespace detail

}  // namespace Kesh::Platform
