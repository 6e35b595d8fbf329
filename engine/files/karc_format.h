#pragma once
// The KARC archive format shared by the reader (the file system) and the
// writer (tools/karc, the tests and the benchmark).
//
// Layout, little-endian: the magic "KARC", u32 version 2, u32 base offset,
// then the directory, a sequence of records each opened by one opcode byte
// and closed by the end record. A file entry's data lies at base offset +
// data offset from the start of the archive file.

#include <cstddef>
#include <cstdint>

namespace Kesh::Karc {

constexpr char kMagic[4] = {'K', 'A', 'R', 'C'};
constexpr uint32_t kVersion = 2;
constexpr uint32_t kHeaderSize = 12;

// Directory opcodes.
enum Opcode : uint8_t {
    OpSkip = 0x08,         // u32 n, then n bytes the reader skips
    OpCloseFolder = 0x09,  // back to the folder before the matching OpOpenFolder
    OpFile = 0x0A,         // u16 n, name, u32 data offset, u32 stored, u32 unpacked, i8 method
    OpOpenFolder = 0x0D,   // u16 n, name: a folder inside the current one
    OpEnd = 0x3F,          // '?': end of the directory
};

// Compression methods. An entry whose unpacked size is 0 or equal to its
// stored size is stored as is, whatever its method byte says.
enum Method : int {
    MethodStored = 0,
    MethodBrotli = 1,
    MethodLzma = 2,   // raw LZMA1: lc 3, lp 0, pb 2, dictionary 2^27, no end marker
    MethodZlib = 4,
};

// LZMA stream properties fixed by the format (no header in the data).
constexpr uint32_t kLzmaLc = 3;
constexpr uint32_t kLzmaLp = 0;
constexpr uint32_t kLzmaPb = 2;
constexpr uint32_t kLzmaDictionarySize = uint32_t(1) << 27;

// The largest entry the reader decodes or loads into memory. Bigger sizes
// in a directory are taken for corruption: such an entry cannot be read.
constexpr uint32_t kMaxInMemorySize = uint32_t(512) << 20;

// Decodes `in` (the stored bytes of an entry) into exactly outSize bytes.
// False when the method is unknown, the stream is corrupt or it does not
// decode to exactly outSize bytes.
bool decode(int method, const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

// Name of a method for listings ("stored", "brotli", "lzma", "zlib"), or
// null for a method the reader does not know.
const char* methodName(int method);

}  // namespace Kesh::Karc
