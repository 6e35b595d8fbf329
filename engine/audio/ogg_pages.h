#pragma once
// Our own reading of an Ogg file's pages, done before libvorbisfile (or the
// film reader's libogg) sees the file. libogg trusts what it is handed: a
// damaged file with pages overlapping one another or hidden in another
// page's body can make libvorbisfile give libogg a page whose lacing values
// do not add up to its body, and libogg then moves a negative number of
// bytes, corrupting memory. A file that is not a clean run of whole pages
// is refused here instead.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kesh {

class ByteSource;

// The checksum of an Ogg page (its checksum field zeroed).
uint32_t oggPageCrc(const uint8_t* data, size_t length);

// Reads every page of source from its start: each must begin where the one
// before ends, hold its whole header and body, carry a right checksum, and
// continue a packet only after a page of its stream that left one open.
// Streams begin together (their first pages before any page goes on, as a
// film's picture and sound do) and then run side by side; each keeps its
// serial number from its first page to its last, numbering its pages one
// after another. New streams begin only after all the streams before them
// ended, and no whole page may hide inside another. False with the reason
// (and the byte offset) in reason otherwise. The source is left at its
// start.
bool checkOggPages(ByteSource& source, std::string& reason);
// How the reason begins for a file whose last page is cut short (all
// before it whole and sound): a reader that never hands libogg a page
// before it is whole can play what there is.
extern const char* const kOggPageCutShort;

}  // namespace Kesh
