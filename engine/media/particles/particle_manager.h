#pragma once
// Kesh::ParticleManager: the engine service that owns the particle kit's
// library (capacity 512 particles) and its drawing device. Made by the
// application's "ParticleManager" setup entry.
//
// Kesh::ParticleLibrary: one loaded ".pyro" file, shared by the effects
// that play its emitters. Kesh::PyroFileFile lets the kit read through the
// engine's file streams, so particle files may live in archives.

#include <memory>

#include "files/archive.h"
#include "foundation/object_model.h"
#include "foundation/utf8string.h"
#include "media/particles/particle_device.h"
#include "media/particles/pyro_kit.h"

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
    // The file at path read through the application's file system; empty on
    // any failure.
    std::shared_ptr<PyroParticles::IPyroFile> loadFile(const utf8string& path);
    // Gives the device the drawing context of the current draw (or none).
    void setDrawTarget(std::shared_ptr<ParticleCanvas> graphics);

    bool hasKitLibrary() const { return kitLibrary_ != nullptr; }
    const std::shared_ptr<ParticleDevice>& getDevice() const { return device_; }

private:
    Application* application_;
    std::shared_ptr<ParticleDevice> device_;
    std::unique_ptr<PyroParticles::IPyroParticleLibrary> kitLibrary_;
};

class ParticleLibrary : public BaseObject, public ToStringable {
public:
    // Load results.
    static constexpr int kLoaded = 0;
    static constexpr int kAlreadyLoaded = -1;
    static constexpr int kNoManager = -2;
    static constexpr int kLoadFailed = -3;

    // Holds the manager weakly: a library that outlives it stays usable for
    // names and counts, and frees its textures only while it lives.
    explicit ParticleLibrary(const std::shared_ptr<ParticleManager>& manager) : manager_(manager) {}
    // Made with the application's current particle manager.
    ParticleLibrary();
    ~ParticleLibrary() override;

    // 0 loaded; -1 already loaded (nothing done); -2 no manager; -3 the file
    // is missing, the kit rejected it, or its images do not decode.
    int load(const utf8string& path);
    bool isLoaded() const { return file_ != nullptr; }

    // The name of the template at index, empty outside 0..count-1.
    utf8string getEmitterName(int index) const;
    int getEmitterCount() const { return file_ ? file_->emitterCount() : 0; }
    // A new instance of the first template of that name; empty when none.
    std::shared_ptr<PyroParticles::IPyroParticleEmitter> createEmitter(const utf8string& name);

    const std::shared_ptr<PyroParticles::IPyroFile>& getFile() const { return file_; }
    // The manager while it lives.
    std::shared_ptr<ParticleManager> getManager() const { return manager_.lock(); }

private:
    std::weak_ptr<ParticleManager> manager_;
    std::shared_ptr<PyroParticles::IPyroFile> file_;
};

}  // namespace Kesh
