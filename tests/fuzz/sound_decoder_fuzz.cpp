// The sound kit's decoders on arbitrary bytes (WAV, Ogg Vorbis, MP3 or M4A,
// whatever the first bytes announce): decode, seek back to the start as a
// looping stream does, decode again, and seek into the middle.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/audio_decoder.h"

namespace {

// Decodes at most limit frames, as the mixer would.
int64_t decode(Kesh::AudioDecoder& decoder, int64_t limit) {
    std::vector<int16_t> buffer(4096 * static_cast<size_t>(decoder.getChannels()));
    int64_t total = 0;
    while (total < limit) {
        const size_t n = decoder.read(buffer.data(), 4096);
        if (n == 0) break;
        total += static_cast<int64_t>(n);
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto decoder = Kesh::AudioDecoder::open(std::make_unique<Kesh::MemorySource>(data, size));
    if (!decoder) return 0;
    // A few seconds of sound at most: an input may claim hours.
    constexpr int64_t kLimit = 4 * 48000;
    const int64_t first = decode(*decoder, kLimit);
    decoder->seek(0);
    decode(*decoder, kLimit);
    decoder->seek(first / 2);
    decode(*decoder, kLimit);
    if (decoder->getLengthFrames() > 0) decoder->seek(decoder->getLengthFrames() - 1);
    decode(*decoder, kLimit);
    return 0;
}
