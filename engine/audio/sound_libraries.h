#pragma once
// The functions of OpenAL Soft, libogg, libvorbis, libvorbisfile and
// libmpg123 that the sound kit, its decoders and the video decoder call,
// loaded with dlopen when the first sound, stream or file of their kind
// needs them (library_loader.h), not at start-up: a start that plays no
// sound maps none of them (OpenAL alone pulls in ALSA, sndio, libbsd and
// libmd).
//
// Only the files that call these libraries include this header.

#include <string>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <mpg123.h>
#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include "audio/library_loader.h"

namespace Kesh {

#define KESH_OPENAL_FUNCTIONS(X)                                                                     \
    X(alcOpenDevice) X(alcCloseDevice) X(alcCreateContext) X(alcDestroyContext)                      \
    X(alcMakeContextCurrent) X(alcIsExtensionPresent) X(alcGetString) X(alcLoopbackOpenDeviceSOFT)   \
    X(alcIsRenderFormatSupportedSOFT) X(alcRenderSamplesSOFT) X(alGetError) X(alIsExtensionPresent) \
    X(alDistanceModel) X(alGenBuffers) X(alDeleteBuffers) X(alBufferData) X(alGenSources)           \
    X(alDeleteSources) X(alSourcei) X(alSourcef) X(alSource3f) X(alGetSourcei) X(alGetSourcef)      \
    X(alSourcePlay) X(alSourcePause) X(alSourceStop) X(alSourceRewind) X(alSourceQueueBuffers)      \
    X(alSourceUnqueueBuffers)

#define KESH_OGG_FUNCTIONS(X)                                                                        \
    X(ogg_sync_init) X(ogg_sync_clear) X(ogg_sync_buffer) X(ogg_sync_wrote) X(ogg_sync_pageout)      \
    X(ogg_page_bos) X(ogg_page_serialno) X(ogg_stream_init) X(ogg_stream_clear)                      \
    X(ogg_stream_pagein) X(ogg_stream_packetout)

#define KESH_VORBIS_FUNCTIONS(X)                                                                     \
    X(vorbis_info_init) X(vorbis_info_clear) X(vorbis_comment_init) X(vorbis_comment_clear)          \
    X(vorbis_synthesis_headerin) X(vorbis_synthesis_init) X(vorbis_dsp_clear) X(vorbis_block_init)   \
    X(vorbis_block_clear) X(vorbis_synthesis) X(vorbis_synthesis_blockin)                            \
    X(vorbis_synthesis_pcmout) X(vorbis_synthesis_read)

#define KESH_VORBISFILE_FUNCTIONS(X)                                                                 \
    X(ov_open_callbacks) X(ov_clear) X(ov_info) X(ov_streams) X(ov_pcm_total) X(ov_read)             \
    X(ov_pcm_seek)

#define KESH_MPG123_FUNCTIONS(X)                                                                     \
    X(mpg123_new) X(mpg123_delete) X(mpg123_param) X(mpg123_format_none) X(mpg123_format)            \
    X(mpg123_rates) X(mpg123_replace_reader_handle) X(mpg123_open_handle) X(mpg123_close)            \
    X(mpg123_getformat) X(mpg123_scan) X(mpg123_length) X(mpg123_read) X(mpg123_seek)

KESH_OPENAL_FUNCTIONS(KESH_DECLARE_LIBRARY_POINTER)
KESH_OGG_FUNCTIONS(KESH_DECLARE_LIBRARY_POINTER)
KESH_VORBIS_FUNCTIONS(KESH_DECLARE_LIBRARY_POINTER)
KESH_VORBISFILE_FUNCTIONS(KESH_DECLARE_LIBRARY_POINTER)
KESH_MPG123_FUNCTIONS(KESH_DECLARE_LIBRARY_POINTER)

enum class SoundLibrary { OpenAl, Ogg, Vorbis, VorbisFile, Mpg123 };

// The library's soname ("libopenal.so.1", ...).
const char* soundLibraryName(SoundLibrary library);

// Loads the library's functions on the first call and keeps them; false
// with the reason in error when they cannot be loaded (every later call
// gives the same reason).
bool soundLibraryLoaded(SoundLibrary library, std::string& error);

}  // namespace Kesh
