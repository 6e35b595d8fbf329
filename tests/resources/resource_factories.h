#pragma once
// The resource kinds that resource lists name beyond images and fonts
// ("Mask", "Pyro", "Sound", "Stream"), registered with an object factory as
// the engine's application registers them: shared by the resource tests'
// application and the fuzz targets' (no test framework here).

#include <memory>

#include "resources/image_resource.h"
#include "resources/mask_resource.h"
#include "resources/resource_manager.h"
#include "resources/sound_resource.h"
#include "script/object_factory.h"

namespace KeshTest {

inline void registerListedResourceKinds(Kesh::ObjectFactory& factory) {
    using Kesh::ResourceFactory;
    factory.registerSharedFactory("Mask", std::make_shared<ResourceFactory<Kesh::MaskResource>>(
                                              "MaskResource", [] { return new Kesh::MaskResource(); }));
    factory.registerSharedFactory("Pyro", std::make_shared<ResourceFactory<Kesh::ParticleResource>>(
                                              "ParticleResource", [] { return new Kesh::ParticleResource(); }));
    factory.registerSharedFactory("Sound", std::make_shared<ResourceFactory<Kesh::SoundResource>>(
                                               "SoundResource", [] { return new Kesh::SoundResource(); }));
    factory.registerSharedFactory("Stream", std::make_shared<ResourceFactory<Kesh::StreamingAudioResource>>(
                                                "StreamingAudioResource", [] { return new Kesh::StreamingAudioResource(); }));
}

// The "Image" kind without a renderer: a listed image without a file loads
// as a picture of its own with no pixels, which is enough where a test
// tells pictures apart.
inline void registerFilelessImages(Kesh::ObjectFactory& factory) {
    factory.registerSharedFactory("Image", std::make_shared<Kesh::ResourceFactory<Kesh::ImageResource>>(
                                               "ImageResource", [] { return new Kesh::ImageResource(nullptr); }));
}

}  // namespace KeshTest
