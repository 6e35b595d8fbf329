/*
 * Implements the sample and stream resource kinds. Each keeps a strong pointer while loaded and a
 * weak one, so a load after unload reuses content still held elsewhere instead of building it
 * again. Otherwise load makes a new content object and searches the file system for the file under
 * other extensions. A missing file drops the new object and sets FileNotFound, leaving the
 * resource unloaded so a later load retries; once a file is found the resource is marked loaded
 * even if reading it fails.
 */
#include "resources/sound_resource.h"

#include "files/archive.h"
#include "files/paths.h"
#include "script/application.h"
#include "resources/resource_manager.h"

namespace Kesh {

namespace {

bool exists(Application* application, const utf8string& path) {
    return fileExists(application ? application->getFileSystem().get() : nullptr, path);
}

}  // namespace

utf8string replaceExtension(const utf8string& path, const char* from, const char* to) {
    const std::string& bytes = path.bytes();
    const size_t slash = bytes.find_last_of("/\\");
    const size_t dot = bytes.rfind('.');
    // A dot inside a folder name is ignored: in "music.ogg/track" the dot lies before the slash,
    // so nothing changes.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    // Everything after the dot must equal from, so "x.ogg" matches "ogg" but "x.OGG" and "x.ogg2"
    // do not.
    if (bytes.compare(dot + 1, std::string::npos, from) != 0) return path;
    return utf8string(bytes.substr(0, dot + 1) + to);
}

void SoundResource::setup(const LuaVar& entry) {
    ResourceObject::setup(entry);
    readFloatField(entry, "volume", volume_);
    readFloatField(entry, "panning", panning_);
    readFloatField(entry, "pitch", pitch_);
    // Two passes: "intro.ogg" becomes "intro.mp3" in the first, "intro.m4a" in the second, and any
    // other extension stays.
    file = replaceExtension(replaceExtension(file, "ogg", "mp3"), "m4a", "mp3");
}

void SoundResource::load(ResourceManager* manager) {
    if (!sound_) sound_ = weakSound_.lock();
    if (sound_) {
        markLoaded();
        return;
    }
    Application* application = manager ? manager->getApplication() : nullptr;
    sound_ = std::make_shared<Sound>(volume_, panning_, application, pitch_);
    weakSound_ = sound_;
    loadSoundFile(application);
}

void SoundResource::loadSoundFile(Application* application) {
    if (!exists(application, file)) {
        // Each step rewrites file in place: a missing "a.mp3" is tried again as "a.mp3", then
        // "a.m4a", then "a.ogg", which file keeps if nothing exists.
        file = replaceExtension(replaceExtension(file, "m4a", "mp3"), "ogg", "mp3");
        if (!exists(application, file)) {
            file = replaceExtension(file, "mp3", "m4a");
            if (!exists(application, file)) {
                file = replaceExtension(file, "m4a", "ogg");
                if (!exists(application, file)) {
                    // Not loaded: the next request searches again.
                    sound_.reset();
                    setErrorCode(ResourceErrorFileNotFound);
                    return;
                }
            }
        }
    }
    std::string reason;
    // A failed read keeps the Sound and still marks the resource loaded, so later loads reuse that
    // Sound without a sample until unload.
    if (!sound_->load(file, &reason)) {
        setErrorCode(ResourceErrorUnspecified);
        setFailureReason(utf8string(reason));
    }
    markLoaded();
}

void SoundResource::unload() {
    ResourceObject::unload();
    sound_.reset();
}

void StreamingAudioResource::setup(const LuaVar& entry) {
    ResourceObject::setup(entry);
    // named_ keeps the entry's file because openStreamFile overwrites file with whichever
    // candidate it finds.
    named_ = file;
    readFloatField(entry, "volume", volume_);
    readFloatField(entry, "panning", panning_);
}

void StreamingAudioResource::load(ResourceManager* manager) {
    if (!stream_) stream_ = weakStream_.lock();
    if (stream_) {
        markLoaded();
        return;
    }
    stream_ = std::make_shared<StreamingAudio>();
    weakStream_ = stream_;
    Application* application = manager ? manager->getApplication() : nullptr;
    // Without an application there is no file system to search; dropping the stream also expires
    // the weak pointer, so the resource stays unloaded.
    if (!application) {
        stream_.reset();
        setErrorCode(ResourceErrorFileNotFound);
        return;
    }
    openStreamFile(application);
}

void StreamingAudioResource::openStreamFile(Application* application) {
    if (named_.empty()) named_ = file;
    // The file as named, else the same name as ".ogg", else as ".m4a".
    const utf8string asOgg = replaceExtension(replaceExtension(named_, "m4a", "ogg"), "mp3", "ogg");
    const utf8string asM4a = replaceExtension(replaceExtension(named_, "ogg", "m4a"), "mp3", "m4a");
    bool found = false;
    for (const utf8string& candidate : {named_, asOgg, asM4a}) {
        if (exists(application, candidate)) {
            file = candidate;
            found = true;
            break;
        }
    }
    if (!found) {
        // Not loaded: the next request searches again.
        stream_.reset();
        setErrorCode(ResourceErrorFileNotFound);
        return;
    }
    if (auto opened = openFile(application->getFileSystem().get(), file)) {
        stream_->setFile(opened);
        stream_->setVolume(volume_);
        stream_->setPanning(panning_);
    } else {
        // An existing file that cannot be opened still marks the resource loaded, with a stream
        // that has no file.
        setErrorCode(ResourceErrorFileNotFound);
    }
    markLoaded();
}

void StreamingAudioResource::unload() {
    ResourceObject::unload();
    stream_.reset();
}

}  // namespace Kesh
