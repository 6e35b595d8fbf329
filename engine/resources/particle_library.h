#pragma once
// Kesh::ParticleLibrary: one loaded ".pyro" file of the particle kit, held
// by a particle resource and shared by the effects that play its emitters.
//
// The library loads its file through the application's particle manager
// (engine/media), which plugs its loader in with setFileLoader; without a
// manager no file loads. The library holds the manager weakly: one that
// outlives it keeps its names and emitters, and frees its textures only
// while the manager lives.

#include <functional>
#include <memory>

#include "core/object_model.h"
#include "core/utf8string.h"
#include "pyro/pyro_kit.h"

namespace Kesh {

class ParticleManager;

class ParticleLibrary : public BaseObject, public ToStringable {
public:
    // Load results.
    static constexpr int kLoaded = 0;
    static constexpr int kAlreadyLoaded = -1;
    static constexpr int kNoManager = -2;
    static constexpr int kLoadFailed = -3;

    // Reads a particle file through a manager; empty on any failure.
    using FileLoader =
        std::function<std::shared_ptr<PyroParticles::IPyroFile>(ParticleManager& manager, const utf8string& path)>;
    static void setFileLoader(FileLoader loader);

    explicit ParticleLibrary(const std::shared_ptr<ParticleManager>& manager) : manager_(manager) {}
    // Made with the application's current particle manager.
    ParticleLibrary();
    ~ParticleLibrary() override;

    // 0 loaded; -1 already loaded (nothing done); -2 no manager; -3 the file
    // is missing, the kit rejected it, or its images do not decode. After a
    // load the file's textures are made with the path as name prefix, so
    // that the device's cache shares the textures of one path.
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
