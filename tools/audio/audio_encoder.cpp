/*
 * Builds 16-bit PCM audio from notes, mixing voices and making runs of a constant value, and
 * writes it out as a sound file. Samples are interleaved, one value per channel in each frame.
 * writeFile chooses the format by the path's extension: WAV is written by hand, while ogg, mp3 and
 * m4a go through libavcodec and libavformat into the file. encode produces the same bytes in
 * memory by writing a temporary file and reading it back.
 */
#include "audio_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace Kesh::AudioEncoder {

// Each note lasts milliseconds*rate/1000 frames, and its sine starts again at phase 0. For
// example, 250 ms at 44100 Hz gives 11025 frames, and the fade is min(5512, 220) = 220 frames, a
// linear ramp of 5 ms at each end. A frequency of 0 or less gives silence of the same length. The
// same sample goes to every channel.
std::vector<int16_t> makeNotes(const std::vector<Note>& notes, int rate, int channels, double amplitude) {
    std::vector<int16_t> pcm;
    const double pi = 3.14159265358979323846;
    for (const Note& note : notes) {
        // The product is taken in 64 bits because milliseconds times rate can pass the int range.
        const int frames = static_cast<int>(static_cast<int64_t>(note.milliseconds) * rate / 1000);
        const int fade = std::min(frames / 2, rate / 200);
        for (int i = 0; i < frames; ++i) {
            double envelope = 1.0;
            if (i < fade) envelope = static_cast<double>(i) / fade;
            // The end ramp is assigned after the start ramp, so it wins where they overlap in
            // short notes, and the last frame always has envelope 0. For example, with 3 frames
            // the fade is 1, and frames 0 and 2 are silent.
            if (frames - 1 - i < fade) envelope = static_cast<double>(frames - 1 - i) / fade;
            const double v = note.frequency > 0 ? std::sin(2.0 * pi * note.frequency * i / rate) * amplitude * envelope : 0.0;
            const auto sample = static_cast<int16_t>(std::lround(v * 32767.0));
            for (int c = 0; c < channels; ++c) pcm.push_back(sample);
        }
    }
    return pcm;
}

// Sums the voices sample by sample up to the longest voice. A shorter voice adds nothing past its
// end, and each sum is clamped to the int16 range. Positions are raw interleaved indexes, so the
// voices must share one channel count.
std::vector<int16_t> mix(const std::vector<std::vector<int16_t>>& voices) {
    size_t length = 0;
    for (const auto& voice : voices) length = std::max(length, voice.size());
    std::vector<int16_t> pcm(length, 0);
    for (size_t i = 0; i < length; ++i) {
        int sum = 0;
        for (const auto& voice : voices)
            if (i < voice.size()) sum += voice[i];
        pcm[i] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
    }
    return pcm;
}

std::vector<int16_t> makeConstant(int frames, int channels, int16_t value) {
    // The product is taken in size_t so a large frame count times channels does not overflow int.
    return std::vector<int16_t>(static_cast<size_t>(frames) * static_cast<size_t>(channels), value);
}

namespace {

// Writes little endian, low byte first, and keeps only the low 16 bits of v.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Writes the 44-byte PCM WAV header and then the samples. The RIFF size is 36 plus the data bytes,
// the file length minus 8. The fmt chunk is 16 bytes with format 1. The byte rate is
// rate*channels*2, for example 44100*2*2 = 176400, and the block align is channels*2.
void encodeWav(const std::vector<int16_t>& pcm, int rate, int channels, std::vector<uint8_t>& out) {
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    out.clear();
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<uint32_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate * channels * 2));
    put16(out, static_cast<uint32_t>(channels * 2));
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (int16_t s : pcm) put16(out, static_cast<uint16_t>(s));
}

// Returns false so callers can report the error and return in one statement, and error may be
// null.
bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// Encodes into a file (the MP4 muxer needs seekable output).
bool encodeWithLibav(const std::string& extension, const std::vector<int16_t>& pcm, int rate, int channels,
                     const std::string& path, std::string* error, double vorbisQuality) {
    // m4a is written with the "ipod" muxer. Any other extension is rejected here, so the AAC
    // fallback on the next line is reached only for m4a.
    const char* muxer = extension == "ogg" ? "ogg" : extension == "mp3" ? "mp3" : extension == "m4a" ? "ipod" : nullptr;
    if (!muxer) return fail(error, "unknown extension: " + extension);
    const AVCodecID codecId = extension == "ogg" ? AV_CODEC_ID_VORBIS : extension == "mp3" ? AV_CODEC_ID_MP3 : AV_CODEC_ID_AAC;
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* codec = avcodec_find_encoder(codecId);
    if (!codec) return fail(error, "no encoder for ." + extension);

    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, muxer, nullptr) < 0 || !oc) return fail(error, "no muxer");
    // The Ogg muxer draws its stream's serial number at random unless asked
    // for bit-exact output; the same notes must make the same file.
    if (codecId == AV_CODEC_ID_VORBIS) oc->flags |= AVFMT_FLAG_BITEXACT;
    // On every return path, the guard closes the output file if it was opened and then frees the
    // context.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> ocGuard(oc, [](AVFormatContext* c) {
        if (c->pb) avio_closep(&c->pb);
        avformat_free_context(c);
    });
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    // The codec, packet and frame guards hold the address of the pointer because the free
    // functions take a pointer to a pointer.
    std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> ctxGuard(&ctx, avcodec_free_context);
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    // The outer loop runs over this preference list, so the first preferred format the encoder
    // supports wins whatever the encoder's own order. The check for NONE keeps that first match.
    for (AVSampleFormat wanted : {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_FLT}) {
        for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == wanted && format == AV_SAMPLE_FMT_NONE) format = wanted;
    }
    if (format == AV_SAMPLE_FMT_NONE) return fail(error, "no usable sample format");
    ctx->sample_fmt = format;
    ctx->sample_rate = rate;
    av_channel_layout_default(&ctx->ch_layout, channels);
    if (codecId == AV_CODEC_ID_VORBIS) {
        // Vorbis by quality: a fixed bit rate does not fit every layout.
        ctx->flags |= AV_CODEC_FLAG_QSCALE;
        ctx->global_quality = static_cast<int>(std::lround(vorbisQuality * FF_QP2LAMBDA));
    } else {
        // 64 kbit/s per channel, so stereo gets 128000.
        ctx->bit_rate = channels * 64000;
    }
    ctx->time_base = AVRational{1, rate};
    // The encoder must know about global headers before avcodec_open2, and its parameters are
    // copied to the stream only after it is open.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(ctx, codec, nullptr) < 0) return fail(error, "encoder refused the settings");
    AVStream* stream = avformat_new_stream(oc, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, ctx) < 0) return fail(error, "no stream");
    stream->time_base = ctx->time_base;
    if (avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail(error, "cannot write " + path);
    if (avformat_write_header(oc, nullptr) < 0) return fail(error, "header refused");

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::unique_ptr<AVPacket*, void (*)(AVPacket**)> packetGuard(&packet, av_packet_free);
    std::unique_ptr<AVFrame*, void (*)(AVFrame**)> frameGuard(&frame, av_frame_free);
    // Moves every packet the encoder has ready to the muxer. EAGAIN (it needs more input) and EOF
    // (after the flush) both count as success. Timestamps are rescaled because the stream's time
    // base may differ from the encoder's after the header is written.
    auto drain = [&]() -> bool {
        for (;;) {
            int rc = avcodec_receive_packet(ctx, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return false;
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(oc, packet) < 0) return false;
        }
    };
    // Uses the encoder's fixed frame size, or chunks of 1024 frames when the encoder takes any
    // size.
    const int frameSize = (ctx->frame_size > 0 && !(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) ? ctx->frame_size : 1024;
    const int64_t totalFrames = static_cast<int64_t>(pcm.size()) / channels;
    for (int64_t at = 0; at < totalFrames; at += frameSize) {
        const int n = static_cast<int>(std::min<int64_t>(frameSize, totalFrames - at));
        av_frame_unref(frame);
        // The last partial chunk is padded with zero frames to a full frame when the encoder needs
        // fixed sizes and refuses a small last frame. For example, with a frame size of 1152 and
        // 2000 frames, the second chunk has n = 848 and is padded with 304 zero frames.
        frame->nb_samples = ctx->frame_size > 0 && !(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) && n < frameSize &&
                                    !(codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)
                                ? frameSize
                                : n;
        frame->format = format;
        frame->sample_rate = rate;
        av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
        if (av_frame_get_buffer(frame, 0) < 0 || av_frame_make_writable(frame) < 0) return fail(error, "out of memory");
        for (int i = 0; i < frame->nb_samples; ++i) {
            for (int c = 0; c < channels; ++c) {
                const int16_t v = i < n ? pcm[static_cast<size_t>((at + i) * channels + c)] : 0;
                switch (format) {
                // Planar formats have one buffer per channel, and packed formats interleave in
                // buffer 0. Floats are scaled by 1/32768, so -32768 maps to exactly -1.0.
                case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(frame->extended_data[c])[i] = v / 32768.0f; break;
                case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t*>(frame->extended_data[c])[i] = v; break;
                case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(frame->extended_data[0])[i * channels + c] = v; break;
                default: reinterpret_cast<float*>(frame->extended_data[0])[i * channels + c] = v / 32768.0f; break;
                }
            }
        }
        // The pts counts samples because the time base is 1/rate.
        frame->pts = at;
        if (avcodec_send_frame(ctx, frame) < 0 || !drain()) return fail(error, "encoding failed");
    }
    // Sending a null frame flushes the encoder, and the last drain writes the remaining packets
    // before the trailer.
    if (avcodec_send_frame(ctx, nullptr) < 0 || !drain()) return fail(error, "encoding failed");
    if (av_write_trailer(oc) < 0) return fail(error, "trailer refused");
    return true;
}

std::string extensionOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

}  // namespace

bool writeFile(const std::string& path, const std::vector<int16_t>& pcm, int rate, int channels, std::string* error,
               double vorbisQuality) {
    // Only mono and stereo at a positive rate are accepted, checked before the extension.
    if (channels < 1 || channels > 2 || rate <= 0) return fail(error, "unsupported layout");
    const std::string extension = extensionOf(path);
    // A path without a dot gives an empty extension, which encodeWithLibav rejects as unknown.
    if (extension != "wav") return encodeWithLibav(extension, pcm, rate, channels, path, error, vorbisQuality);
    std::vector<uint8_t> bytes;
    encodeWav(pcm, rate, channels, bytes);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened also fails here, because the write then leaves the stream in
    // a failed state.
    if (!file) return fail(error, "cannot write " + path);
    return true;
}

bool encode(const std::string& extension, const std::vector<int16_t>& pcm, int rate, int channels, std::vector<uint8_t>& out,
            std::string* error) {
    // mkstemp creates a unique empty file. The extension is appended because writeFile picks the
    // format from it, and the libav path needs a real file. Both the written file and the mkstemp
    // file are removed at the end.
    char path[] = "/tmp/kesh-audio-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return fail(error, "no temporary file");
    close(fd);
    const std::string named = std::string(path) + "." + extension;
    bool ok = writeFile(named, pcm, rate, channels, error);
    // out is filled only when writing succeeded, and is left unchanged on failure.
    if (ok) {
        std::ifstream file(named, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::remove(named.c_str());
    std::remove(path);
    return ok;
}

}  // namespace Kesh::AudioEncoder
