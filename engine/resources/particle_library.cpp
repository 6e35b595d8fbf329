#include "resources/particle_library.h"

namespace Kesh {

namespace {
ParticleLibrary::FileLoader& fileLoader() {
    static ParticleLibrary::FileLoader loader;
    return loader;
}
}  // namespace

void ParticleLibrary::setFileLoader(FileLoader loader) { fileLoader() = std::move(loader); }

int ParticleLibrary::load(const utf8string& file) {
    if (!file_.empty()) return -1;
    if (!manager_) return -2;
    if (!fileLoader() || !fileLoader()(manager_, *this, file)) return -3;
    file_ = file;
    return 0;
}

}  // namespace Kesh
