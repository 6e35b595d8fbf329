#pragma once
// Kesh::StreamingAudio: one music file that the sound kit decodes while it
// plays. The streaming-audio resource gives it its opened file and its base
// volume; the sound manager (engine/media) plays, fades, stops and resumes
// it through the kit.
//
// The kit reads the file on its streaming thread through the callbacks
// below. Every kit stream reads through a file handle of its own, opened
// anew from the file's path, so that its reads and seeks never share a
// position with the resource's file or with another stream of the same
// music.

#include <cstdint>
#include <memory>

#include "core/file_stream.h"
#include "core/object_model.h"
#include "audio/sound_kit.h"

namespace Kesh {

class StreamingAudio : public BaseObject {
public:
    StreamingAudio() = default;
    // Closes the kit stream, then releases the file.
    ~StreamingAudio() override;
    StreamingAudio(const StreamingAudio&) = delete;
    StreamingAudio& operator=(const StreamingAudio&) = delete;

    // False without sound or without an open stream; otherwise stops and
    // closes the kit stream (both must succeed), then channel -1 and no
    // stream.
    bool close();
    bool isOpen() const { return stream != nullptr; }

    void setFile(std::shared_ptr<FileStream> value) { file = std::move(value); }
    const std::shared_ptr<FileStream>& getFile() const { return file; }
    // The resource's "volume" and "panning".
    void setVolume(float value) { baseVolume = value; }
    void setPanning(float value) { panning = value; }
    float getBaseVolume() const { return baseVolume; }
    float getPanning() const { return panning; }

    // The kit's file callbacks; the kit's user data is the StreamingAudio.
    static SoundKit::FileCallbacks fileCallbacks();

    SoundStream* stream = nullptr;  // open kit stream, null when closed
    int channel = -1;               // channel of the playing stream
    float baseVolume = 1.0f;
    float panning = 0.0f;
    float volume = 1.0f;        // current level 0..1
    float targetVolume = 1.0f;  // the level a fade moves to
    float fadeStep = 0.0f;      // change of volume per millisecond
    int64_t resumePosition = 0; // kit position saved by a stop, used once
    std::shared_ptr<FileStream> file;
};

}  // namespace Kesh
