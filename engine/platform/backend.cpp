#include "platform/backend.h"

#include "platform/headless/headless_backend.h"

namespace Kesh::Platform {

namespace {

std::unique_ptr<PlatformBackend>& installed() {
    static std::unique_ptr<PlatformBackend> backend = std::make_unique<HeadlessBackend>();
    return backend;
}

}  // namespace

void selectBackend(const CommandLine& options) {
    (void)options;  // only the headless backend is built so far
    if (installed()->kind() != Backend::Headless) installed() = std::make_unique<HeadlessBackend>();
}

PlatformBackend& currentBackend() { return *installed(); }

void installBackend(std::unique_ptr<PlatformBackend> backend) {
    installed() = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
}

}  // namespace Kesh::Platform
