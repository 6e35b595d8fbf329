// Resource lists: the input is a list file; the manager reads it, looks up
// and loads every resource it made, and runs its script entries.

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeshFuzz::FuzzApp& app = KeshFuzz::app();
    KeshFuzz::writeScratch("list.lua", data, size);
    auto manager = app.newResourceManager();
    manager->setSku("demo");
    manager->addResourceListFile("list.lua");
    manager->loadResourceList();
    for (const auto& [name, section] : manager->getSections()) {
        for (const auto& resource : section->getResources()) {
            const Kesh::utf8string full = resource->getId() + ":" + name;
            manager->getMask(full);
            manager->getSound(full);
            manager->getStreamingAudio(full);
            manager->getParticleLibrary(full);
            (void)resource->getDescription();
        }
    }
    manager->runScripts();
    app.lua().collectGarbage();
    return 0;
}
