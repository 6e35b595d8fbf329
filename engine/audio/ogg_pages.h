#pragma once
// Our own reading of an Ogg file's pages, done before libvorbisfile sees the
// file. libogg trusts what libvorbisfile hands it: a damaged file with pages
// overlapping one another or hidden in another page's body can make
// libvorbisfile give libogg a page whose lacing values do not add up to its
// body, and libogg then moves a negative number of bytes, corrupting memory.
// A file that is not a clean run of whole pages is refused here instead.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kesh {

class ByteSource;

// The checksum of an Ogg page (its checksum field zeroed).
uint32_t oggPageCrc(const uint8_t* data, size_t length);

// Reads every page of source from its start: each must begin where the one
// before ends, hold its whole header and body, carry a right checksum, and
// continue a packet only after a page that left one open. A logical stream
// keeps its serial number from its first page to its last, numbering its
// pages one after another; a new one begins only after the last ended, and
// no whole page may hide inside another. False with the reason (and the
// byte offset) in reason otherwise. The source is left at its start.
bool checkOggPages(ByteSource& source, std::string& reason);

}  // namespace Kesh
