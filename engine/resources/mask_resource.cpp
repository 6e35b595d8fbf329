/*
 * Sets up and loads the mask and particle resource kinds. A mask resource takes its file, mask
 * kind, threshold and frame count from a list entry and builds one Mask on its first load. A
 * particle resource keeps a strong and a weak pointer to its ParticleLibrary, so a library still
 * held elsewhere after an unload is taken back instead of being read again. Both record an error
 * code and a reason on failure but still mark themselves loaded, and unload drops their strong
 * reference.
 */
#include "resources/mask_resource.h"

#include "files/archive.h"
#include "script/application.h"
#include "resources/resource_manager.h"

namespace Kesh {

void MaskResource::setup(const LuaVar& entry) {
    ResourceObject::setup(entry);
    utf8string name;
    if (entry.getString("alphaMask", name)) {
        file = name;
        maskKind_ = Mask::AlphaMask;
    }
    // Checked after alphaMask, so an entry with both keys ends with the bitMask file and kind.
    if (entry.getString("bitMask", name)) {
        file = name;
        maskKind_ = Mask::BitMask;
    }
    readFloatField(entry, "hitMaskThreshold", hitMaskThreshold_);
    entry.getInt("frames", frames_);
}

void MaskResource::load(ResourceManager* manager) {
    if (!mask_) {
        // The entry's frame count becomes the mask's, so hit tests that
        // split the mask into frames see the real frame height.
        mask_ = std::make_shared<Mask>(file, maskKind_, frames_ > 0 ? frames_ : 1);
        std::string reason;
        setErrorCode(mask_->load(hitMaskThreshold_, manager ? manager->getApplication() : nullptr, &reason));
        setFailureReason(utf8string(reason));
    }
    markLoaded();
}

void MaskResource::unload() {
    ResourceObject::unload();
    mask_.reset();
}

void ParticleResource::load(ResourceManager* manager) {
    // Effects may still hold the library after unload; relocking the weak pointer reuses it rather
    // than loading the file a second time.
    if (!library_) library_ = weakLibrary_.lock();
    if (!library_) {
        Application* application = manager ? manager->getApplication() : nullptr;
        library_ = std::make_shared<ParticleLibrary>(application ? application->getParticleManager() : nullptr);
        weakLibrary_ = library_;
        const int result = library_->load(file);
        if (result < 0) {
            setErrorCode(ResourceErrorUnspecified);
            if (result == ParticleLibrary::kNoManager) {
                setFailureReason("no particle manager (the \"ParticleManager\" entry of the application script makes it)");
            } else {
                // The existence check only picks the message: a present file points at its content
                // or images, an absent one at the path.
                const bool present = fileExists(application ? application->getFileSystem().get() : nullptr, file);
                setFailureReason(present ? "not a particle file, or one of its images does not load" : "File not found.");
            }
        }
    }
    markLoaded();
}

void ParticleResource::unload() {
    ResourceObject::unload();
    library_.reset();
}

}  // namespace Kesh
