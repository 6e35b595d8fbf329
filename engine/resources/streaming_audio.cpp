#include "resources/streaming_audio.h"

#include "files/archive.h"
#include "resources/sound.h"

namespace Kesh {

namespace {

// One kit stream's own handle on a music file.
struct StreamFile {
    std::shared_ptr<FileStream> file;
};

// A new handle on the same file: an archive entry is opened again by the
// path it was asked for, a loose file by its path. When that fails the
// music's own file is used, from its start.
std::shared_ptr<FileStream> reopen(const std::shared_ptr<FileStream>& file) {
    auto* archived = dynamic_cast<ArchiveFile*>(file.get());
    const utf8string path = archived ? archived->getRequestedPath() : file->getPath();
    if (auto own = openFileStream(path)) return own;
    if (archived) archived->open();
    file->seek(0, 0);
    return file;
}

void* fileOpen(const char*, void* userData) {
    auto* music = static_cast<StreamingAudio*>(userData);
    if (!music || !music->file) return nullptr;
    return new StreamFile{reopen(music->file)};
}

void fileClose(void* handle) { delete static_cast<StreamFile*>(handle); }

int fileRead(void* buffer, int size, void* handle) {
    auto* f = static_cast<StreamFile*>(handle);
    return f && f->file ? f->file->read(buffer, size) : 0;
}

int fileSeek(void* handle, int position, int origin) {
    auto* f = static_cast<StreamFile*>(handle);
    return f && f->file ? static_cast<int>(f->file->seek(position, origin)) : 0;
}

int fileTell(void* handle) {
    auto* f = static_cast<StreamFile*>(handle);
    return f && f->file ? static_cast<int>(f->file->getPosition()) : 0;
}

}  // namespace

SoundKit::FileCallbacks StreamingAudio::fileCallbacks() {
    SoundKit::FileCallbacks callbacks;
    callbacks.open = fileOpen;
    callbacks.close = fileClose;
    callbacks.read = fileRead;
    callbacks.seek = fileSeek;
    callbacks.tell = fileTell;
    return callbacks;
}

StreamingAudio::~StreamingAudio() {
    if (stream) SoundKit::instance().streamClose(stream);
}

bool StreamingAudio::close() {
    if (!soundAvailable || !stream) return false;
    SoundKit& kit = SoundKit::instance();
    const bool stopped = kit.streamStop(stream);
    const bool closed = kit.streamClose(stream);
    // A closed kit stream is gone whatever the stop answered.
    if (closed) {
        channel = -1;
        stream = nullptr;
    }
    return stopped && closed;
}

}  // namespace Kesh
