#pragma once
// Kesh::ParticleManager: the engine service that owns the particle kit's
// library (capacity 512 particles) and its drawing device. Made by the
// application's "ParticleManager" setup entry.
//
// Kesh::PyroFileFile lets the kit read through the engine's file streams,
// so particle files may live in archives. The libraries of particle files
// (resources/particle_library.h) load through the manager.

#include <memory>

#include "files/archive.h"
#include "core/object_model.h"
#include "core/utf8string.h"
#include "media/particles/particle_device.h"
#include "pyro/pyro_kit.h"
#include "resources/particle_library.h"

namespace Kesh {

class Application;
class ParticleCanvas;
class ParticleRenderer;

class PyroFileFile : public PyroParticles::IPyroFileIO {
public:
    explicit PyroFileFile(std::shared_ptr<ArchiveFile> file) : file_(std::move(file)) {}
    uint32_t read(void* buffer, uint32_t size) override;
    uint32_t seek(int64_t offset, int origin) override { return file_->seek(offset, origin); }
    uint32_t tell() override { return file_->getPosition(); }

private:
    std::shared_ptr<ArchiveFile> file_;
};

class ParticleManager : public BaseObject {
public:
    static constexpr int kCapacity = 512;

    explicit ParticleManager(Application* application) : application_(application) {}
    // Releases the device, then detaches it from the kit library and
    // destroys the library.
    ~ParticleManager() override;
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // Makes the kit library and, when that worked, the device over the
    // renderer (which may be null: textures are then not made and particles
    // draw in their vertex colours), attached at once.
    void create(ParticleRenderer* renderer);
    // The same with a renderer side that the manager keeps as long as the
    // device.
    void create(std::shared_ptr<ParticleRenderer> renderer);
    // The file at path read through the application's file system; empty on
    // any failure.
    std::shared_ptr<PyroParticles::IPyroFile> loadFile(const utf8string& path);
    // Gives the device the drawing context of the current draw (or none).
    void setDrawTarget(std::shared_ptr<ParticleCanvas> graphics);

    bool hasKitLibrary() const { return kitLibrary_ != nullptr; }
    const std::shared_ptr<ParticleDevice>& getDevice() const { return device_; }

private:
    Application* application_;
    std::shared_ptr<ParticleRenderer> ownedRenderer_;  // outlives the device
    std::shared_ptr<ParticleDevice> device_;
    std::unique_ptr<PyroParticles::IPyroParticleLibrary> kitLibrary_;
};

}  // namespace Kesh
