#pragma once
// Writes generated sound into the file formats the engine plays: WAV
// (written directly), Ogg Vorbis, MP3 and M4A (AAC) through libavformat and
// libavcodec. Used by the sound generator tool and by the tests, which make
// their own fixtures.

#include <cstdint>
#include <string>
#include <vector>

namespace Kesh::AudioEncoder {

// A note: frequency in Hz (0 is silence) and length in milliseconds.
struct Note {
    double frequency;
    int milliseconds;
};

// Interleaved 16-bit samples of the notes played one after another as sine
// waves of the given amplitude (0..1), the same on every channel, with a
// short fade at each note's ends so that they do not click.
std::vector<int16_t> makeNotes(const std::vector<Note>& notes, int rate, int channels, double amplitude);

// Interleaved samples that all hold one value.
std::vector<int16_t> makeConstant(int frames, int channels, int16_t value);

// The samples of several voices played together: each voice's samples
// added to the others', clipped to the 16-bit range; as long as the
// longest voice.
std::vector<int16_t> mix(const std::vector<std::vector<int16_t>>& voices);

// Encodes interleaved samples into the format that the file's extension
// names (".wav", ".ogg", ".mp3", ".m4a"); false with a reason on failure.
// Ogg Vorbis is encoded at the given quality (-1 the smallest file, 10
// the best sound).
bool writeFile(const std::string& path, const std::vector<int16_t>& pcm, int rate, int channels,
               std::string* error = nullptr, double vorbisQuality = 4);

// The same, into memory.
bool encode(const std::string& extension, const std::vector<int16_t>& pcm, int rate, int channels,
            std::vector<uint8_t>& out, std::string* error = nullptr);

}  // namespace Kesh::AudioEncoder
