#pragma once
// A particle file loaded through the particle kit, as far as the particle
// resource needs it. The kit plugs in through setFileLoader; without it no
// particle file loads.

#include <functional>

#include "core/object_model.h"
#include "core/utf8string.h"

namespace Kesh {

class ParticleManager;

class ParticleLibrary : public BaseObject {
public:
    // Loads a particle file for a library through the manager; false when
    // the manager could not load it.
    using FileLoader = std::function<bool(ParticleManager* manager, ParticleLibrary& library, const utf8string& file)>;

    explicit ParticleLibrary(ParticleManager* manager) : manager_(manager) {}

    // 0 when the file loaded; -1 when the library already holds a file; -2
    // without a particle manager; -3 when the manager failed to load it.
    int load(const utf8string& file);

    const utf8string& getFile() const { return file_; }
    ParticleManager* getManager() const { return manager_; }

    static void setFileLoader(FileLoader loader);

private:
    ParticleManager* manager_;
    utf8string file_;
};

}  // namespace Kesh
