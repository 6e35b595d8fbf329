#pragma once
// Writes short Ogg files with libtheora's and libvorbis's encoders: a few
// flat pictures of known colours and, optionally, a tone. Used by the
// video tests and by kesh-clip.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

namespace Kesh::ClipEncoder {

struct YCbCr {
    unsigned char y, cb, cr;
};

struct ClipSpec {
    int width = 64;
    int height = 48;
    int picX = 0;
    int picY = 0;
    int fps = 10;
    std::vector<YCbCr> frames;  // one flat picture each; none: no video
    int audioChannels = 0;      // 0: no sound
    int audioRate = 22050;
    int audioMs = 0;
};

inline void writePages(ogg_stream_state& stream, std::vector<std::string>& pages, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        pages.emplace_back(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        pages.back().append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
}

inline bool writeClip(const std::string& path, const ClipSpec& desc) {
    std::vector<std::string> firstPages, headerPages, videoPages, audioPages;
    const bool video = !desc.frames.empty();
    const bool audio = desc.audioChannels > 0;

    th_info ti;
    th_enc_ctx* encoder = nullptr;
    ogg_stream_state theoraStream;
    if (video) {
        th_info_init(&ti);
        ti.frame_width = static_cast<ogg_uint32_t>((desc.picX + desc.width + 15) & ~15);
        ti.frame_height = static_cast<ogg_uint32_t>((desc.picY + desc.height + 15) & ~15);
        ti.pic_width = static_cast<ogg_uint32_t>(desc.width);
        ti.pic_height = static_cast<ogg_uint32_t>(desc.height);
        ti.pic_x = static_cast<ogg_uint32_t>(desc.picX);
        ti.pic_y = static_cast<ogg_uint32_t>(desc.picY);
        ti.fps_numerator = static_cast<ogg_uint32_t>(desc.fps);
        ti.fps_denominator = 1;
        ti.aspect_numerator = ti.aspect_denominator = 1;
        ti.colorspace = TH_CS_UNSPECIFIED;
        ti.pixel_fmt = TH_PF_420;
        ti.quality = 63;
        ti.keyframe_granule_shift = 6;
        encoder = th_encode_alloc(&ti);
        if (!encoder) return false;
        ogg_stream_init(&theoraStream, 101);
        th_comment tc;
        th_comment_init(&tc);
        ogg_packet op;
        bool first = true;
        while (th_encode_flushheader(encoder, &tc, &op) > 0) {
            ogg_stream_packetin(&theoraStream, &op);
            writePages(theoraStream, first ? firstPages : headerPages, true);
            first = false;
        }
        th_comment_clear(&tc);
    }
    vorbis_info vi;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state vorbisStream;
    if (audio) {
        vorbis_info_init(&vi);
        if (vorbis_encode_init_vbr(&vi, desc.audioChannels, desc.audioRate, 0.4f) != 0) return false;
        vorbis_comment vc;
        vorbis_comment_init(&vc);
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        ogg_packet h1, h2, h3;
        vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
        ogg_stream_init(&vorbisStream, 202);
        ogg_stream_packetin(&vorbisStream, &h1);
        writePages(vorbisStream, firstPages, true);
        ogg_stream_packetin(&vorbisStream, &h2);
        ogg_stream_packetin(&vorbisStream, &h3);
        writePages(vorbisStream, headerPages, true);
        vorbis_comment_clear(&vc);
    }
    if (video) {
        const int w = static_cast<int>(ti.frame_width), h = static_cast<int>(ti.frame_height);
        std::vector<unsigned char> y(static_cast<size_t>(w * h)), cb(static_cast<size_t>(w * h / 4)), cr(static_cast<size_t>(w * h / 4));
        for (size_t f = 0; f < desc.frames.size(); ++f) {
            std::memset(y.data(), desc.frames[f].y, y.size());
            std::memset(cb.data(), desc.frames[f].cb, cb.size());
            std::memset(cr.data(), desc.frames[f].cr, cr.size());
            th_ycbcr_buffer buffer;
            buffer[0] = {w, h, w, y.data()};
            buffer[1] = {w / 2, h / 2, w / 2, cb.data()};
            buffer[2] = {w / 2, h / 2, w / 2, cr.data()};
            th_encode_ycbcr_in(encoder, buffer);
            ogg_packet op;
            while (th_encode_packetout(encoder, f + 1 == desc.frames.size(), &op) > 0) ogg_stream_packetin(&theoraStream, &op);
            writePages(theoraStream, videoPages, false);
        }
        writePages(theoraStream, videoPages, true);
        th_encode_free(encoder);
        ogg_stream_clear(&theoraStream);
        th_info_clear(&ti);
    }
    if (audio) {
        const int frames = desc.audioRate * desc.audioMs / 1000;
        int done = 0;
        while (done <= frames) {
            const int n = std::min(1024, frames - done);
            if (n <= 0) {
                vorbis_analysis_wrote(&vd, 0);
                done = frames + 1;
            } else {
                float** buffer = vorbis_analysis_buffer(&vd, n);
                for (int i = 0; i < n; ++i)
                    for (int c = 0; c < desc.audioChannels; ++c)
                        buffer[c][i] = 0.5f * static_cast<float>(std::sin(2 * 3.14159265 * 441.0 * (done + i) / desc.audioRate));
                vorbis_analysis_wrote(&vd, n);
                done += n;
            }
            while (vorbis_analysis_blockout(&vd, &vb) == 1) {
                vorbis_analysis(&vb, nullptr);
                vorbis_bitrate_addblock(&vb);
                ogg_packet op;
                while (vorbis_bitrate_flushpacket(&vd, &op)) ogg_stream_packetin(&vorbisStream, &op);
            }
            writePages(vorbisStream, audioPages, false);
        }
        writePages(vorbisStream, audioPages, true);
        ogg_stream_clear(&vorbisStream);
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
        vorbis_info_clear(&vi);
    }
    std::ofstream out(path, std::ios::binary);
    for (const auto& p : firstPages) out << p;
    for (const auto& p : headerPages) out << p;
    // Video and sound pages side by side.
    for (size_t i = 0; i < std::max(videoPages.size(), audioPages.size()); ++i) {
        if (i < videoPages.size()) out << videoPages[i];
        if (i < audioPages.size()) out << audioPages[i];
    }
    return static_cast<bool>(out);
}

}  // namespace Kesh::ClipEncoder
