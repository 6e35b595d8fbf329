/*
 * Encodes a ClipSpec into one Ogg file holding a Theora video stream, a Vorbis audio stream, or
 * both. writeClip collects each stream's pages into separate lists: the first header page of each
 * stream, the remaining header pages, then the data pages. writePages moves finished pages from a
 * stream into a list, toYCbCr turns drawn RGB pictures into 4:2:0 planes, and musicSample supplies
 * the samples of the notes. The file is then written as all first pages, all other header pages,
 * then video and audio data pages alternated one by one, so each stream's beginning page comes
 * before any other page, as Ogg multiplexing requires.
 */
#pragma once
// Writes short Ogg files with libtheora's and libvorbis's encoders: a few
// flat pictures of known colours and, optionally, a tone. Used by the
// video tests and by kesh-clip.

#include <algorithm>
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

// One flat colour given directly as studio-range components; writeClip fills each plane with these
// bytes and applies no conversion.
struct YCbCr {
    unsigned char y, cb, cr;
};

// A whole picture in 8-bit RGB, row after row, width x height of its clip.
using RgbPicture = std::vector<unsigned char>;

// A note of the clip's music: a sine of that pitch (0: a rest) held that long.
struct Note {
    double hz;
    int ms;
};

// width and height are the visible picture; picX and picY place it inside the encoded frame, which
// writeClip rounds up to multiples of 16.
struct ClipSpec {
    int width = 64;
    int height = 48;
    int picX = 0;
    int picY = 0;
    int fps = 10;
    std::vector<YCbCr> frames;  // one flat picture each; none: no video
    std::vector<RgbPicture> pictures;  // drawn pictures, shown after the flat ones
    int quality = 63;           // Theora's quality, 0 to 63
    std::vector<Note> notes;    // the music; none: a plain tone of audioMs
    int audioChannels = 0;      // 0: no sound
    // Samples per second, used both for the plain tone and for musicSample's note lengths.
    int audioRate = 22050;
    // Length of the plain tone; ignored when notes exist, since writeClip then sums the notes'
    // lengths.
    int audioMs = 0;
};

// With flush set, ogg_stream_flush forces every buffered packet out, even into a short page;
// without it, ogg_stream_pageout returns only full pages. Each page is kept as its header bytes
// followed by its body bytes, ready to write to the file.
inline void writePages(ogg_stream_state& stream, std::vector<std::string>& pages, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        pages.emplace_back(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        pages.back().append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
}

// BT.601 studio range, the inverse of the decoder's tables: Y 16..235,
// chroma 16..240 around 128. Chroma is the mean of each 2 x 2 block; the
// picture sits at (picX, picY) of the frame, whose rest is black.
inline void toYCbCr(const RgbPicture& rgb, const ClipSpec& desc, int w, int h, std::vector<unsigned char>& y,
                    std::vector<unsigned char>& cb, std::vector<unsigned char>& cr) {
    // Start from black (Y 16, neutral chroma 128), so the frame area outside the picture stays
    // black.
    std::fill(y.begin(), y.end(), 16);
    std::fill(cb.begin(), cb.end(), 128);
    std::fill(cr.begin(), cr.end(), 128);
    const auto clamp = [](double v) { return static_cast<unsigned char>(std::lround(std::min(255.0, std::max(0.0, v)))); };
    // Per chroma cell, the sums of the converted pixels and their count, averaged after the loop.
    std::vector<double> sumB(cb.size()), sumR(cr.size());
    std::vector<int> count(cb.size());
    // Both loops also stop at the frame's edge, so a picture placed too far right or down is cut
    // off.
    for (int row = 0; row < desc.height && row + desc.picY < h; ++row)
        for (int col = 0; col < desc.width && col + desc.picX < w; ++col) {
            const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(desc.width) + static_cast<size_t>(col)) * 3;
            // Pixels past the end of a short buffer are skipped and stay black.
            if (at + 2 >= rgb.size()) continue;
            const double r = rgb[at], g = rgb[at + 1], b = rgb[at + 2];
            const int fx = col + desc.picX, fy = row + desc.picY;
            // For example, white (255, 255, 255) gives 16 + 219 = 235, and black gives 16.
            y[static_cast<size_t>(fy * w + fx)] = clamp(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
            // Index into the half-resolution plane, w/2 cells a row: pixel (5, 3) in a 64-wide
            // frame falls in cell 1 * 32 + 2 = 34.
            const size_t c = static_cast<size_t>((fy / 2) * (w / 2) + fx / 2);
            sumB[c] += 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255;
            sumR[c] += 128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255;
            ++count[c];
        }
    // Cells that no picture pixel reached keep the neutral 128.
    for (size_t c = 0; c < cb.size(); ++c)
        if (count[c]) {
            cb[c] = clamp(sumB[c] / count[c]);
            cr[c] = clamp(sumR[c] / count[c]);
        }
}

// The music's sample at that frame: the note that sounds then, with a
// short rise and a fall over its last fifth so that notes do not click.
inline float musicSample(const ClipSpec& desc, int frame) {
    int start = 0;
    for (const Note& note : desc.notes) {
        // Note length in samples, truncated: 44100 * 250 / 1000 = 11025.
        const int length = desc.audioRate * note.ms / 1000;
        if (frame < start + length) {
            // A rest or a zero-length note gives silence for its span.
            if (note.hz <= 0 || length <= 0) return 0.0f;
            const double t = static_cast<double>(frame - start) / desc.audioRate;
            // The fraction of the note still to come: 1 at its start, falling towards 0 at its
            // end.
            const double left = static_cast<double>(start + length - frame) / length;
            // t * 50 reaches 1 after 20 ms, the rise; left * 5 falls below 1 over the last fifth,
            // the fall.
            const double envelope = std::min(1.0, std::min(t * 50.0, left * 5.0));
            // The pitch plus 0.3 of its octave, divided by 1.3 so that the peak stays within 0.3.
            return static_cast<float>(0.3 * envelope * (std::sin(2 * 3.14159265 * note.hz * t) + 0.3 * std::sin(4 * 3.14159265 * note.hz * t)) / 1.3);
        }
        start += length;
    }
    // Frames past the last note are silent.
    return 0.0f;
}

// False when the Theora or Vorbis encoder cannot be set up; otherwise whether the output stream is
// still good after writing.
inline bool writeClip(const std::string& path, const ClipSpec& desc) {
    std::vector<std::string> firstPages, headerPages, videoPages, audioPages;
    // Flat frames come first, then the drawn pictures.
    const size_t pictureCount = desc.frames.size() + desc.pictures.size();
    const bool video = pictureCount > 0;
    const bool audio = desc.audioChannels > 0;

    th_info ti;
    th_enc_ctx* encoder = nullptr;
    ogg_stream_state theoraStream;
    if (video) {
        th_info_init(&ti);
        // Rounds picture plus offset up to a multiple of 16: picX 10 with width 60 gives 70,
        // stored as 80.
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
        ti.quality = desc.quality;
        ti.keyframe_granule_shift = 6;
        encoder = th_encode_alloc(&ti);
        if (!encoder) return false;
        // The two logical streams need different serial numbers to share one file.
        ogg_stream_init(&theoraStream, 101);
        th_comment tc;
        th_comment_init(&tc);
        ogg_packet op;
        bool first = true;
        // The first header packet is flushed alone into firstPages; each later one goes into
        // headerPages.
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
        // The identification header is flushed alone into firstPages; the comment and setup
        // headers follow in headerPages.
        ogg_stream_packetin(&vorbisStream, &h1);
        writePages(vorbisStream, firstPages, true);
        ogg_stream_packetin(&vorbisStream, &h2);
        ogg_stream_packetin(&vorbisStream, &h3);
        writePages(vorbisStream, headerPages, true);
        vorbis_comment_clear(&vc);
    }
    if (video) {
        // Planes cover the whole encoded frame; each chroma plane is a quarter of it, for 4:2:0.
        const int w = static_cast<int>(ti.frame_width), h = static_cast<int>(ti.frame_height);
        std::vector<unsigned char> y(static_cast<size_t>(w * h)), cb(static_cast<size_t>(w * h / 4)), cr(static_cast<size_t>(w * h / 4));
        for (size_t f = 0; f < pictureCount; ++f) {
            if (f < desc.frames.size()) {
                // A flat frame fills the whole frame, including the area outside the picture.
                std::memset(y.data(), desc.frames[f].y, y.size());
                std::memset(cb.data(), desc.frames[f].cb, cb.size());
                std::memset(cr.data(), desc.frames[f].cr, cr.size());
            } else {
                toYCbCr(desc.pictures[f - desc.frames.size()], desc, w, h, y, cb, cr);
            }
            th_ycbcr_buffer buffer;
            buffer[0] = {w, h, w, y.data()};
            buffer[1] = {w / 2, h / 2, w / 2, cb.data()};
            buffer[2] = {w / 2, h / 2, w / 2, cr.data()};
            th_encode_ycbcr_in(encoder, buffer);
            ogg_packet op;
            while (th_encode_packetout(encoder, f + 1 == pictureCount, &op) > 0) ogg_stream_packetin(&theoraStream, &op);
            // While encoding, only full pages are taken; the flush after the loop emits the rest.
            writePages(theoraStream, videoPages, false);
        }
        writePages(theoraStream, videoPages, true);
        th_encode_free(encoder);
        ogg_stream_clear(&theoraStream);
        th_info_clear(&ti);
    }
    if (audio) {
        int ms = desc.audioMs;
        if (!desc.notes.empty()) {
            ms = 0;
            for (const Note& note : desc.notes) ms += note.ms;
        }
        // Samples per channel: 22050 * 1000 / 1000 = 22050.
        const int frames = desc.audioRate * ms / 1000;
        int done = 0;
        // The loop runs once more after the last samples, to signal the end with
        // vorbis_analysis_wrote(&vd, 0).
        while (done <= frames) {
            // Feeds the encoder in blocks of at most 1024 samples.
            const int n = std::min(1024, frames - done);
            if (n <= 0) {
                vorbis_analysis_wrote(&vd, 0);
                done = frames + 1;
            } else {
                float** buffer = vorbis_analysis_buffer(&vd, n);
                for (int i = 0; i < n; ++i)
                    for (int c = 0; c < desc.audioChannels; ++c)
                        buffer[c][i] = desc.notes.empty()
                                           ? 0.5f * static_cast<float>(std::sin(2 * 3.14159265 * 441.0 * (done + i) / desc.audioRate))
                                           : musicSample(desc, done + i);
                vorbis_analysis_wrote(&vd, n);
                done += n;
            }
            // Drains every block the analysis has ready, through bitrate management, into the
            // stream.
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
    // False if the file could not be opened or a write failed.
    return static_cast<bool>(out);
}

}  // namespace Kesh::ClipEncoder
