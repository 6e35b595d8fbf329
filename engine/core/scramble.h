#pragma once
// The scrambling transform of scripts, the settings file and the profile
// file. It XORs every byte with the low seven bits of a fixed 256-byte
// permutation, so the top bit of each byte stays as it was and applying the
// transform twice gives back the original bytes: the same routine scrambles
// and unscrambles.

#include <cstdint>

#include "core/utf8string.h"

namespace Kesh {

// Applies the transform to count bytes in place (byte i is combined with
// entry i mod 256 of the permutation).
void descrambleBuffer(void* buffer, uint32_t count);

// Applies the transform to a whole file on disk. False when the file cannot
// be opened for reading and writing or not all bytes could be read back or
// written; an empty file gives true and stays empty. The file keeps the
// user's normal permissions.
bool scrambleFileInPlace(const utf8string& path);

}  // namespace Kesh
