#include "platform/backend.h"

#include <cstdio>

#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend.h"

namespace Kesh::Platform {

namespace {

std::unique_ptr<PlatformBackend>& installed() {
    static std::unique_ptr<PlatformBackend> backend = std::make_unique<HeadlessBackend>();
    return backend;
}

}  // namespace

void selectBackend(const CommandLine& options) {
    if (!options.headless && hasDisplay()) {
        if (installed()->kind() == Backend::Sdl) return;
        std::string why;
        if (auto sdl = SdlBackend::create(&why)) {
            installed() = std::move(sdl);
            return;
        }
        std::fprintf(stderr, "No window can be opened (%s): running headless.\n", why.c_str());
    }
    if (installed()->kind() != Backend::Headless) installed() = std::make_unique<HeadlessBackend>();
}

PlatformBackend& currentBackend() { return *installed(); }

void installBackend(std::unique_ptr<PlatformBackend> backend) {
    installed() = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
}

}  // namespace Kesh::Platform
