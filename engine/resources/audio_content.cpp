/*
 * Keeps the sample maker in a function-local static and, when a kit runs, loads a sound file's
 * whole contents into memory and hands them to that maker.
 */
#include "resources/audio_content.h"

#include "files/archive.h"
#include "script/application.h"

namespace Kesh {

namespace {
// Function-local, so the maker is built on first use, before any setSampleMaker call can assign
// it.
Sound::SampleMaker& sampleMaker() {
    static Sound::SampleMaker maker;
    return maker;
}
}  // namespace

void Sound::setSampleMaker(SampleMaker maker) { sampleMaker() = std::move(maker); }

bool Sound::isKitRunning() { return static_cast<bool>(sampleMaker()); }

bool Sound::load(const utf8string& file) {
    if (!isKitRunning()) return true;
    auto stream = openFile(application_ ? application_->getFileSystem().get() : nullptr, file);
    if (!stream) return false;
    const uint32_t size = stream->getSize();
    const uint8_t* data = stream->loadIntoMemory();
    if (!data) return false;
    hasSample_ = sampleMaker()(*this, data, size);
    return hasSample_;
}

}  // namespace Kesh
