/*
 * Wraps one particle file of the kit. A process-wide FileLoader, set through setFileLoader, reads
 * the file through the particle manager. load then uploads the file's textures and keeps the file
 * only if that upload succeeds. Emitter names and new emitter instances come from the kept file,
 * and the destructor releases textures only while the weakly held manager is still alive.
 */
#include "resources/particle_library.h"

#include "script/application.h"

namespace Kesh {

namespace {
ParticleLibrary::FileLoader& fileLoader() {
    // A function-local static: one loader shared by every library and empty until setFileLoader
    // sets it, so load returns kLoadFailed before then.
    static ParticleLibrary::FileLoader loader;
    return loader;
}
}  // namespace

void ParticleLibrary::setFileLoader(FileLoader loader) { fileLoader() = std::move(loader); }

ParticleLibrary::ParticleLibrary() {
    if (Application* application = Application::instance) manager_ = application->getParticleManager();
}

ParticleLibrary::~ParticleLibrary() {
    if (file_ && getManager()) file_->releaseTextures();
    file_.reset();
}

int ParticleLibrary::load(const utf8string& path) {
    // A second load leaves the loaded file untouched and returns kAlreadyLoaded.
    if (file_) return kAlreadyLoaded;
    std::shared_ptr<ParticleManager> manager = getManager();
    if (!manager) return kNoManager;
    if (!fileLoader()) return kLoadFailed;
    std::shared_ptr<PyroParticles::IPyroFile> file = fileLoader()(*manager, path);
    if (!file) return kLoadFailed;
    // An image that is not a PNG or does not decode shows only now.
    try {
        file->uploadTextures(path.bytes());
    } catch (const PyroParticles::CPyroException&) {
        return kLoadFailed;
    }
    // file_ is set only after the upload succeeded, so a failed load leaves isLoaded false and a
    // later load may try again.
    file_ = std::move(file);
    return kLoaded;
}

utf8string ParticleLibrary::getEmitterName(int index) const {
    if (!file_ || index < 0 || index >= file_->emitterCount()) return utf8string();
    return utf8string(file_->emitterAt(index)->templateName());
}

std::shared_ptr<PyroParticles::IPyroParticleEmitter> ParticleLibrary::createEmitter(const utf8string& name) {
    // lookupEmitter is checked first, so an unknown name returns empty without calling
    // instantiateEmitter.
    if (!file_ || !file_->lookupEmitter(name.bytes())) return nullptr;
    try {
        return std::shared_ptr<PyroParticles::IPyroParticleEmitter>(file_->instantiateEmitter(name.bytes()));
    } catch (const PyroParticles::CPyroException&) {
        return nullptr;
    }
}

}  // namespace Kesh
