// Decoders of the compressed KARC entries.

#include <brotli/decode.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>

#include "files/karc_format.h"

namespace Kesh::Karc {

namespace {

bool decodeBrotli(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    size_t decoded = outSize;
    return BrotliDecoderDecompress(inSize, in, &decoded, out) == BROTLI_DECODER_RESULT_SUCCESS && decoded == outSize;
}

bool decodeLzma(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    lzma_options_lzma options{};
    options.lc = kLzmaLc;
    options.lp = kLzmaLp;
    options.pb = kLzmaPb;
    // The stream's dictionary is 2^27 bytes. No match can reach further back
    // than the bytes decoded so far, so a dictionary as large as the output
    // decodes the same stream without reserving 128 MiB for a small entry.
    options.dict_size = std::clamp<uint32_t>(static_cast<uint32_t>(outSize), LZMA_DICT_SIZE_MIN, kLzmaDictionarySize);
    // The output size is known; the stream has no end marker, though one
    // right after the last byte is accepted.
    options.ext_size_low = static_cast<uint32_t>(uint64_t(outSize));
    options.ext_size_high = static_cast<uint32_t>(uint64_t(outSize) >> 32);
    options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;

    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&stream, filters) != LZMA_OK) return false;
    stream.next_in = in;
    stream.avail_in = inSize;
    stream.next_out = out;
    stream.avail_out = outSize;
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    const bool ok = result == LZMA_STREAM_END && stream.total_out == outSize;
    lzma_end(&stream);
    return ok;
}

bool decodeZlib(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    if (inSize > UINT32_MAX || outSize > UINT32_MAX) return false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(inSize);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(outSize);
    const int result = inflate(&stream, Z_NO_FLUSH);
    const bool complete = result == Z_STREAM_END && stream.total_out == outSize;
    return inflateEnd(&stream) == Z_OK && complete;
}

}  // namespace

bool decode(int method, const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    if (!in || !out) return false;
    switch (method) {
        case MethodBrotli: return decodeBrotli(in, inSize, out, outSize);
        case MethodLzma: return decodeLzma(in, inSize, out, outSize);
        case MethodZlib: return decodeZlib(in, inSize, out, outSize);
        default: return false;
    }
}

const char* methodName(int method) {
    switch (method) {
        case MethodStored: return "stored";
        case MethodBrotli: return "brotli";
        case MethodLzma: return "lzma";
        case MethodZlib: return "zlib";
        default: return nullptr;
    }
}

}  // namespace Kesh::Karc
