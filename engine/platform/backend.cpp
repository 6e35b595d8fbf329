/*
 * Holds the single installed backend in a function-local static that starts out headless.
 * selectBackend and installBackend replace it, and loadRenderDriver chooses OpenGL for an SDL
 * window or the software device otherwise.
 */
#include "platform/backend.h"

#include <cstdio>

#include "platform/headless/headless_backend.h"
#include "platform/sdl/gl_device.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/software_device.h"

namespace Kesh::Platform {

namespace {

std::unique_ptr<PlatformBackend>& installed() {
    static std::unique_ptr<PlatformBackend> backend = std::make_unique<HeadlessBackend>();
    return backend;
}

}  // namespace

void selectBackend(const CommandLine& options) {
    if (!options.headless && hasDisplay()) {
        // An SDL backend that is already installed is kept rather than recreated.
        if (installed()->kind() == Backend::Sdl) return;
        std::string why;
        if (auto sdl = SdlBackend::create(&why)) {
            installed() = std::move(sdl);
            return;
        }
        // When SDL cannot start, the program still runs, and the reason goes to stderr.
        std::fprintf(stderr, "No window can be opened (%s): running headless.\n", why.c_str());
    }
    // A headless backend is built only when the installed one is not already headless.
    if (installed()->kind() != Backend::Headless) installed() = std::make_unique<HeadlessBackend>();
}

PlatformBackend& currentBackend() { return *installed(); }

void installBackend(std::unique_ptr<PlatformBackend> backend) {
    installed() = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
}

std::shared_ptr<RenderDriver> loadRenderDriver() {
    // A real window draws through OpenGL where a context can be made there;
    // everything else through the software device.
    if (auto* sdl = dynamic_cast<SdlBackend*>(&currentBackend())) {
        if (auto driver = GlDevice::loadDriver(*sdl)) return driver;
    }
    return SoftwareDevice::loadDriver();
}

}  // namespace Kesh::Platform
