#pragma once
// The headless backend: no system window. Input comes from an input file
// (--input) and the platform's inject functions, a presented frame stays in
// the software device's picture (software_device.h), cursors and the clipboard exist only inside the platform, and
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
    void pumpEvents() override {}
    bool deliversText() const override { return false; }
    void pollInput(uint64_t completedFrames) override;
    void present(HWND, const uint32_t*, int, int, int) override {}
    void showCursor(UINT, bool) override {}
    bool readSystemClipboard(std::u16string*) override { return false; }
    void writeSystemClipboard(const std::u16string&) override {}
    std::vector<DisplayMode> displayModes() override;
};

namespace detail {
// Input files (headless/input_script.cpp): queues the events of every frame
// up to completedFrames not queued yet; clearing forgets the file's events.
void runInputScript(uint64_t completedFrames);
void clearInputScript();
}  // namespace detail

}  // namespace Kesh::Platform
