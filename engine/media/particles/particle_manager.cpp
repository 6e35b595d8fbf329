/*
 * Owns the particle kit's library and its drawing device, and lets the kit read files through the
 * engine's archive streams. create must run first: until it succeeds, loadFile returns empty and
 * setDrawTarget does nothing.
 */
#include "media/particles/particle_manager.h"

#include "script/application.h"

namespace Kesh {

uint32_t PyroFileFile::read(void* buffer, uint32_t size) {
    uint32_t total = 0;
    // The stream reads in int-sized pieces.
    while (total < size) {
        // Pieces are capped at 2^30 bytes so the cast to int stays positive; a read of zero or
        // less ends the loop, and the bytes read so far are returned.
        const uint32_t piece = std::min<uint32_t>(size - total, 0x40000000u);
        const int got = file_->read(static_cast<uint8_t*>(buffer) + total, static_cast<int>(piece));
        if (got <= 0) break;
        total += static_cast<uint32_t>(got);
    }
    return total;
}

ParticleManager::~ParticleManager() {
    device_.reset();
    if (kitLibrary_) kitLibrary_->detachDevice();
    kitLibrary_.reset();
}

void ParticleManager::create(ParticleRenderer* renderer) {
    try {
        // On failure there is neither library nor device.
        kitLibrary_ = PyroParticles::createParticleLibrary(kCapacity);
    } catch (const PyroParticles::CPyroException&) {
        kitLibrary_.reset();
        return;
    }
    // A static hook that points particle libraries at this manager's loadFile, set again on each
    // create.
    ParticleLibrary::setFileLoader([](ParticleManager& manager, const utf8string& path) { return manager.loadFile(path); });
    device_ = std::make_shared<ParticleDevice>(renderer);
    try {
        kitLibrary_->attachDevice(device_.get());
    } catch (const PyroParticles::CPyroException&) {
        // If attaching fails, both are dropped, so hasKitLibrary reports false.
        kitLibrary_.reset();
        device_.reset();
    }
}

void ParticleManager::create(std::shared_ptr<ParticleRenderer> renderer) {
    ownedRenderer_ = std::move(renderer);
    create(ownedRenderer_.get());
}

std::shared_ptr<PyroParticles::IPyroFile> ParticleManager::loadFile(const utf8string& path) {
    if (!kitLibrary_) return nullptr;
    std::shared_ptr<ArchiveFile> file =
        openFile(application_ ? application_->getFileSystem().get() : nullptr, path);
    if (!file) return nullptr;
    PyroFileFile stream(file);
    try {
        // Kit exceptions while loading become an empty result.
        return std::shared_ptr<PyroParticles::IPyroFile>(kitLibrary_->loadFromStream(stream));
    } catch (const PyroParticles::CPyroException&) {
        return nullptr;
    }
}

void ParticleManager::setDrawTarget(std::shared_ptr<ParticleCanvas> graphics) {
    if (device_) device_->setGraphics(std::move(graphics));
}

}  // namespace Kesh
