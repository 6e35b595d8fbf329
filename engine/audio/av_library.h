#pragma once
// The functions of libavformat, libavcodec and libavutil that the M4A
// decoder calls. They are loaded when the first M4A file is opened, not at
// start-up: most games never open one, and the three libraries pull in more
// than a hundred others, which would cost every start tens of milliseconds.

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

namespace Kesh {

// X(library, function): library 0 is libavformat, 1 libavcodec, 2 libavutil.
#define KESH_AV_FUNCTIONS(X)                                                                                 \
    X(0, avformat_alloc_context) X(0, avformat_open_input) X(0, avformat_close_input)                       \
    X(0, avformat_find_stream_info) X(0, av_find_best_stream) X(0, av_find_input_format)                   \
    X(0, av_read_frame) X(0, av_seek_frame) X(0, avio_alloc_context) X(0, avio_context_free)               \
    X(1, avcodec_find_decoder) X(1, avcodec_alloc_context3) X(1, avcodec_free_context)                     \
    X(1, avcodec_parameters_to_context) X(1, avcodec_open2) X(1, avcodec_flush_buffers)                    \
    X(1, avcodec_send_packet) X(1, avcodec_receive_frame) X(1, av_packet_alloc) X(1, av_packet_free)       \
    X(1, av_packet_unref) X(2, av_frame_alloc) X(2, av_frame_free) X(2, av_malloc) X(2, av_free)           \
    X(2, av_freep) X(2, av_log_set_level) X(2, av_rescale) X(2, av_rescale_q)                              \
    X(2, av_sample_fmt_is_planar) X(2, av_get_packed_sample_fmt)

struct AvLibrary {
#define KESH_AV_MEMBER(library, name) decltype(&::name) name = nullptr;
    KESH_AV_FUNCTIONS(KESH_AV_MEMBER)
#undef KESH_AV_MEMBER
};

// The library sonames the headers were built for ("libavformat.so.59", ...).
const char* avLibraryName(int library);

// Loads every function from the three libraries named. On failure, false
// with the library or function that is missing (and dlerror's reason) in
// error; nothing stays loaded then.
bool loadAvLibrary(AvLibrary& out, const char* const names[3], std::string& error);

// The functions from the libraries the headers were built for, loaded on the
// first call and kept; null with the reason in error when they cannot be
// loaded (every later call gives the same reason).
const AvLibrary* avLibrary(std::string& error);

}  // namespace Kesh
