// Sound: mixing one second of 32 playing channels through the loopback
// output (its CPU time against the second it lasts is the real-time
// factor), against a plain mixing loop doing the same resampling, gain and
// pan; and decoding a music file through the engine's stream (the music's
// file callbacks and the kit's decoder) against libvorbisfile reading the
// same file directly.

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio_encoder.h"
#include "audio/audio_decoder.h"
#include "audio/sound_kit.h"
#include "resources/streaming_audio.h"

using namespace Kesh;

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 32;

std::vector<int16_t> tone() { return AudioEncoder::makeNotes({{440.0, 1000}}, kRate, 1, 0.5); }

float pitchOf(int i) { return 0.75f + 0.02f * static_cast<float>(i); }
int panOf(int i) { return (i * 255) / (kChannels - 1); }

void BM_MixLoopback32Channels(benchmark::State& state) {
    SoundKit& kit = SoundKit::instance();
    kit.setOutput(SoundKit::Output::Loopback);
    if (!kit.init(kRate, kChannels)) {
        state.SkipWithError("no loopback output");
        return;
    }
    std::vector<uint8_t> wav;
    AudioEncoder::encode("wav", tone(), kRate, 1, wav);
    SoundSample* sample = kit.sampleLoad(wav.data(), wav.size());
    kit.sampleSetMode(sample, SoundKit::LoopNormal);
    for (int i = 0; i < kChannels; ++i) {
        const int h = kit.playSoundEx(sample, true);
        kit.setVolume(h, 200);
        kit.setPan(h, panOf(i));
        kit.setFrequency(h, static_cast<int>(kRate * pitchOf(i)));
        kit.setPaused(h, false);
    }
    std::vector<int16_t> out(2 * kRate);
    for (auto _ : state) {
        kit.render(out.data(), kRate);
        benchmark::DoNotOptimize(out.data());
    }
    kit.sampleFree(sample);
    kit.shutdown();
}
BENCHMARK(BM_MixLoopback32Channels)->Unit(benchmark::kMillisecond);

// The same second mixed by hand: linear resampling, gain and a constant-
// power pan per channel into a float bus, clipped to 16 bits. The looping
// sample carries a copy of its first frame after its last, so the
// interpolation reads two neighbours without wrapping either.
void BM_MixPlainLoop32Channels(benchmark::State& state) {
    std::vector<int16_t> pcm = tone();
    const size_t n = pcm.size();
    pcm.push_back(pcm.front());
    std::vector<double> positions(kChannels, 0.0);
    std::vector<float> bus(2 * kRate);
    std::vector<int16_t> out(2 * kRate);
    for (auto _ : state) {
        std::fill(bus.begin(), bus.end(), 0.0f);
        for (int c = 0; c < kChannels; ++c) {
            const float gain = 200.0f / 255.0f;
            const float x = (static_cast<float>(panOf(c)) - 127.5f) / 127.5f;
            const float left = gain * std::cos((x + 1.0f) * 0.78539816f);
            const float right = gain * std::sin((x + 1.0f) * 0.78539816f);
            double pos = positions[static_cast<size_t>(c)];
            const double step = pitchOf(c);
            for (int i = 0; i < kRate; ++i) {
                const size_t i0 = static_cast<size_t>(pos);
                const float frac = static_cast<float>(pos - static_cast<double>(i0));
                const float s = pcm[i0] + (pcm[i0 + 1] - pcm[i0]) * frac;
                bus[2 * static_cast<size_t>(i)] += s * left;
                bus[2 * static_cast<size_t>(i) + 1] += s * right;
                pos += step;
                if (pos >= static_cast<double>(n)) pos -= static_cast<double>(n);
            }
            positions[static_cast<size_t>(c)] = pos;
        }
        for (size_t i = 0; i < bus.size(); ++i) out[i] = static_cast<int16_t>(std::clamp(bus[i], -32768.0f, 32767.0f));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixPlainLoop32Channels)->Unit(benchmark::kMillisecond);

// Thirty seconds of stereo music.
const std::string& musicFile() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "kesh-bench-music.ogg").string();
        std::vector<AudioEncoder::Note> notes;
        for (int i = 0; i < 60; ++i) notes.push_back({220.0 * std::pow(2.0, (i % 12) / 12.0), 500});
        AudioEncoder::writeFile(p, AudioEncoder::makeNotes(notes, kRate, 2, 0.4), kRate, 2);
        return p;
    }();
    return path;
}

void BM_DecodeMusicThroughEngineStream(benchmark::State& state) {
    StreamingAudio music;
    music.setFile(openDiskFileStream(utf8string(musicFile())));
    std::vector<int16_t> chunk(8192);
    int64_t frames = 0;
    for (auto _ : state) {
        auto decoder = AudioDecoder::open(SoundKit::openFileSource(StreamingAudio::fileCallbacks(), musicFile().c_str(), &music));
        while (size_t n = decoder->read(chunk.data(), 4096)) frames += static_cast<int64_t>(n);
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeMusicThroughEngineStream)->Unit(benchmark::kMillisecond);

void BM_DecodeMusicWithVorbisfile(benchmark::State& state) {
    std::vector<char> chunk(16384);
    int64_t frames = 0;
    for (auto _ : state) {
        OggVorbis_File file;
        if (ov_fopen(musicFile().c_str(), &file) != 0) {
            state.SkipWithError("cannot open");
            return;
        }
        int section = 0;
        long n;
        while ((n = ov_read(&file, chunk.data(), static_cast<int>(chunk.size()), 0, 2, 1, &section)) > 0) frames += n / 4;
        ov_clear(&file);
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeMusicWithVorbisfile)->Unit(benchmark::kMillisecond);

}  // namespace
