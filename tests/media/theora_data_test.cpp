// The Theora decoder: colour conversion through the fixed-point tables,
// pictures of clips made by the test decoded at their times, picture
// offsets kept inside the decoded planes, the end of a clip, the sound fed
// to the kit's user stream, and a sound stream that cannot play.

#include "media/video/theora_data.h"
#include "graphics/image.h"
#include "media_fixtures.h"
#include "platform/win32.h"
#include "platform/platform.h"
#include "resources/sound.h"
#include "clip_encoder.h"
#include "support/test_support.h"

using namespace Kesh;
using namespace MediaTest;
using namespace Kesh::ClipEncoder;

namespace {

// Colours for the clips' pictures, given as Y, Cb, Cr. The tests rely only on the channel that
// dominates once each is decoded, such as red above 230 with green and blue under 20.
constexpr YCbCr Red{81, 90, 240};
constexpr YCbCr Green{145, 54, 34};
constexpr YCbCr Blue{41, 240, 110};

// These read the ARGB words the decoder produces: red in bits 16..23, green in 8..15 and blue in
// the low byte. Alpha is checked separately as p >> 24.
uint8_t redOf(uint32_t p) { return static_cast<uint8_t>(p >> 16); }
uint8_t greenOf(uint32_t p) { return static_cast<uint8_t>(p >> 8); }
uint8_t blueOf(uint32_t p) { return static_cast<uint8_t>(p); }

class TheoraDataTest : public LoopbackKit {
protected:
    void SetUp() override {
        LoopbackKit::SetUp();
        // The virtual clock starts at 10000 and moves only through advance, so each test sets the
        // decoder's playback time itself.
        Platform::setVirtualClock(true, 10000);
    }
    void TearDown() override {
        // startSound sets soundAvailable by hand, so it is cleared here before the kit's teardown.
        soundAvailable = false;
        LoopbackKit::TearDown();
        Platform::setVirtualClock(false);
    }
    std::string clip(const std::string& name, const ClipSpec& desc) {
        const std::string path = dir.path() + "/" + name;
        EXPECT_TRUE(writeClip(path, desc));
        return path;
    }
    // The clock moves on from its current reading, so successive calls add up.
    void advance(int ms) { Platform::setVirtualTime(Platform::timeGetTime64() + static_cast<uint64_t>(ms)); }
    // Starts the kit as the sound manager would.
    void startSound() {
        ASSERT_TRUE(kit().init(44100, 32));
        soundAvailable = true;
    }
    // The colour in the middle of the picture.
    static uint32_t middle(const TheoraData& d) { return d.getPixels()[static_cast<size_t>(d.getHeight() / 2 * d.getWidth() + d.getWidth() / 2)]; }
};

}  // namespace

TEST_F(TheoraDataTest, ColourTablesClampAndConvert) {
    TheoraData tables;
    struct Case {
        int y, cb, cr;
        uint32_t argb;
    };
    // Luma is treated as video range. 16 and anything below it give black, 235 gives 0xFE in each
    // channel through the fixed-point tables, and only from 236 up does the result clamp to 0xFF.
    // Alpha is 0xFF in every case.
    for (const Case& c : {Case{16, 128, 128, 0xFF000000u}, Case{235, 128, 128, 0xFFFEFEFEu}, Case{236, 128, 128, 0xFFFFFFFFu},
                          Case{255, 128, 128, 0xFFFFFFFFu}, Case{0, 128, 128, 0xFF000000u}, Case{15, 128, 128, 0xFF000000u}}) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(TheoraData::convertPixel(c.y, c.cb, c.cr), c.argb);
    }
    const uint32_t red = TheoraData::convertPixel(Red.y, Red.cb, Red.cr);
    EXPECT_GT(redOf(red), 230);
    EXPECT_LT(greenOf(red), 20);
    EXPECT_LT(blueOf(red), 20);
}

TEST_F(TheoraDataTest, PicturesComeAtTheirTimesAndTheClipEnds) {
    ClipSpec desc;
    // The spec sets no size, so the 64×48 checked below is the clip writer's default.
    desc.frames = {Red, Green, Blue};
    const std::string path = clip("rgb.ogg", desc);
    TheoraData decoder;
    ASSERT_TRUE(decoder.open(utf8string(path)));
    EXPECT_TRUE(decoder.hasVideoPart());
    EXPECT_FALSE(decoder.hasAudioPart());
    EXPECT_EQ(decoder.getWidth(), 64);
    EXPECT_EQ(decoder.getHeight(), 48);

    // Frames every 10 ms. A picture is due at the end of its tenth of a
    // second; the next one is decoded ahead and waits for its time.
    int now = 0;
    // runUntil carries on from where the previous step stopped, so the steps together walk the
    // clock from 0 to 310 ms in 10 ms frames, with one update before each advance.
    auto runUntil = [&](int ms) {
        for (; now <= ms; now += 10) {
            decoder.update();
            advance(10);
        }
    };
    struct Step {
        int untilMs;
        int pictures;
        int colour;  // 0 red, 1 green, 2 blue
    };
    // Traced through the steps: the red picture holds through 190 ms, green appears between 190
    // and 210, and blue between 290 and 310. The count grows by one at each change.
    for (const Step& s : {Step{0, 1, 0}, Step{190, 1, 0}, Step{210, 2, 1}, Step{290, 2, 1}, Step{310, 3, 2}}) {
        runUntil(s.untilMs);
        EXPECT_EQ(decoder.getPictureCount(), s.pictures) << "at " << s.untilMs;
        const uint32_t p = middle(decoder);
        const uint8_t channels[3] = {redOf(p), greenOf(p), blueOf(p)};
        for (int c = 0; c < 3; ++c) {
            if (c == s.colour)
                EXPECT_GT(channels[c], 200) << "at " << s.untilMs;
            else
                EXPECT_LT(channels[c], 50) << "at " << s.untilMs;
        }
        EXPECT_EQ(p >> 24, 0xFFu);
    }
    // By 500 ms the three pictures are spent, and with no audio part the audio side counts as
    // ended too.
    runUntil(500);
    EXPECT_TRUE(decoder.isVideoEnded());
    EXPECT_TRUE(decoder.isAudioEnded());
    EXPECT_EQ(decoder.getPictureCount(), 3);
}

TEST_F(TheoraDataTest, TheFirstPictureShowsHoweverLateAndPauseHoldsTheClock) {
    ClipSpec desc;
    desc.frames = {Red, Green, Blue, Red, Green, Blue};
    const std::string path = clip("late.ogg", desc);
    TheoraData decoder;
    ASSERT_TRUE(decoder.open(utf8string(path)));
    // One update starts playback, and 5000 ms later playbackTime reports 5.0 seconds.
    decoder.update();
    advance(5000);
    EXPECT_NEAR(decoder.playbackTime(), 5.0, 1e-9);
    TheoraData late;
    ASSERT_TRUE(late.open(utf8string(path)));
    // A second decoder on the same file yields exactly one picture at its first update.
    late.update();
    EXPECT_EQ(late.getPictureCount(), 1);

    decoder.pause();
    advance(1000);
    EXPECT_NEAR(decoder.playbackTime(), 5.0, 1e-9);
    decoder.resume();
    EXPECT_NEAR(decoder.playbackTime(), 5.0, 1e-9) << "the paused time does not count";
}

TEST_F(TheoraDataTest, PictureOffsetsStayInsideTheDecodedPlanes) {
    // Odd offsets and an odd 61×45 size are widened to even bounds: the end x + 61 is rounded up
    // and the start x rounded down. So x = 3 gives 64 - 2 = 62, x = 15 gives 76 - 14 = 62, and y =
    // 7 gives 52 - 6 = 46 for the height.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{3, 1}, {0, 7}, {15, 15}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        ClipSpec desc;
        desc.width = 61;
        desc.height = 45;
        desc.picX = x;
        desc.picY = y;
        desc.frames = {Green};
        const std::string path = clip("offset.ogg", desc);
        TheoraData decoder;
        ASSERT_TRUE(decoder.open(utf8string(path)));
        EXPECT_EQ(decoder.getWidth(), ((x + 61 + 1) & ~1) - (x & ~1));
        EXPECT_EQ(decoder.getHeight(), ((y + 45 + 1) & ~1) - (y & ~1));
        decoder.update();
        EXPECT_EQ(decoder.getPictureCount(), 1);
        // With one green picture, the middle pixel is green only if it is read from inside the
        // picture region.
        EXPECT_GT(greenOf(middle(decoder)), 200);
    }
}

TEST_F(TheoraDataTest, PicturesGoIntoATextureImageThatTheNextDecoderReuses) {
    SoftwareScreen screen;
    ASSERT_EQ(screen.initResult, 0);
    ClipSpec desc;
    desc.frames = {Red, Green};
    const std::string path = clip("rg.ogg", desc);
    TheoraData decoder;
    // Passing the renderer makes open build the image and texture that each picture is copied
    // into.
    ASSERT_TRUE(decoder.open(utf8string(path), screen.renderer.get()));
    ASSERT_TRUE(decoder.getImage());
    std::shared_ptr<ImageFrame> frame = decoder.getImage()->firstFrame();
    ASSERT_TRUE(frame && frame->texture);
    EXPECT_EQ(frame->texture->getName(), utf8string("TheoraVideo1"));
    EXPECT_EQ(frame->rect.width, 64);
    EXPECT_EQ(frame->rect.height, 48);
    // Twenty-two frames of 10 ms reach 210 ms, past the switch to the second picture. The texture
    // is compared right after the first update and again at the end.
    for (int ms = 0; ms <= 210; ms += 10) {
        decoder.update();
        if (ms == 0) {
            EXPECT_EQ(SoftwareScreen::texels(*frame->texture), decoder.getPixels()) << "the first picture";
        }
        advance(10);
    }
    EXPECT_EQ(decoder.getPictureCount(), 2);
    EXPECT_EQ(SoftwareScreen::texels(*frame->texture), decoder.getPixels()) << "the second picture";
    // Texel 64 × 24 + 32 = 1568 is the middle of the 64×48 picture, which is green by then.
    EXPECT_GT(greenOf(SoftwareScreen::texels(*frame->texture)[64 * 24 + 32]), 200);

    // A decoder given the image reuses it for a picture of the same size
    // only.
    TheoraData again;
    // A shared image is kept for a clip of the same size. For the 32-wide clip, a new image with a
    // 32-wide frame is made instead.
    again.setImage(decoder.getImage());
    ASSERT_TRUE(again.open(utf8string(path), screen.renderer.get()));
    EXPECT_EQ(again.getImage(), decoder.getImage());
    desc.width = 32;
    TheoraData narrower;
    narrower.setImage(decoder.getImage());
    ASSERT_TRUE(narrower.open(utf8string(clip("narrow.ogg", desc)), screen.renderer.get()));
    ASSERT_TRUE(narrower.getImage());
    EXPECT_NE(narrower.getImage(), decoder.getImage());
    EXPECT_EQ(narrower.getImage()->firstFrame()->rect.width, 32);
}

TEST_F(TheoraDataTest, FilesWithoutPartsEndAtOnce) {
    TheoraData missing;
    // Even after a failed open, update ends both sides at once.
    EXPECT_FALSE(missing.open(utf8string(dir.path() + "/missing.ogg")));
    missing.update();
    EXPECT_TRUE(missing.isVideoEnded() && missing.isAudioEnded());
    // Empty bytes, a bare page marker followed by junk, and 9000 filler bytes all open
    // successfully but yield neither a video nor an audio part.
    for (const std::string& content : {std::string(), std::string("OggS not really"), std::string(9000, 'x')}) {
        TheoraData broken;
        EXPECT_TRUE(broken.open(utf8string(dir.write("broken.ogg", content))));
        EXPECT_FALSE(broken.hasVideoPart() || broken.hasAudioPart());
        broken.update();
        EXPECT_TRUE(broken.isVideoEnded() && broken.isAudioEnded());
    }
}

// What keeps a file from playing whole is said of it, for the video node to
// name: missing, holding nothing that plays, or cut short before its end.
TEST_F(TheoraDataTest, WhatKeepsAFileFromPlayingWholeIsSaid) {
    ClipSpec desc;
    // Twelve alternating pictures give the file a final page well past its headers, for the cut
    // below to fall into.
    for (int i = 0; i < 12; ++i) desc.frames.push_back(i % 2 ? Red : Blue);
    const std::string whole = clip("whole.ogg", desc);
    const std::string bytes = KeshTest::readFile(whole);
    struct Case {
        const char* what;
        std::string path;
        const char* problem;  // "": none
    };
    // The cut keeps the bytes up to halfway between the last page's start and the file's end, so
    // the file stops inside its final page.
    const Case cases[] = {
        {"missing", dir.path() + "/missing.ogg", "is missing or cannot be read; it is skipped"},
        {"empty", dir.write("empty.ogg", ""), "holds no picture or sound that plays (empty or damaged); it is skipped"},
        {"cut short", dir.write("cut.ogg", bytes.substr(0, (bytes.rfind("OggS") + bytes.size()) / 2)),
         "is cut short: it ends before its last page"},
        {"whole", whole, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheoraData decoder;
        decoder.open(utf8string(c.path));
        // Updates run in 20 ms steps until both sides end or 2000 ms pass, and every case, even
        // the missing file, must reach the video's end.
        for (int ms = 0; ms < 2000 && !(decoder.isVideoEnded() && decoder.isAudioEnded()); ms += 20) {
            decoder.update();
            advance(20);
        }
        EXPECT_TRUE(decoder.isVideoEnded());
        EXPECT_EQ(decoder.getProblem(), c.problem);
    }
}

// A film whose pages are not a clean run of whole pages (overlapping, with
// bytes between them, a page hidden inside another, as fuzzing found in
// sound files) is refused before libogg takes its pages, and said to be
// damaged; a film of picture and sound side by side plays.
TEST_F(TheoraDataTest, AFilmWithDamagedPagesIsRefusedBeforeLiboggReadsIt) {
    startSound();
    ClipSpec desc;
    for (int i = 0; i < 12; ++i) desc.frames.push_back(i % 2 ? Red : Blue);
    desc.audioChannels = 1;
    desc.audioMs = 1200;
    const std::string whole = KeshTest::readFile(clip("whole.ogg", desc));
    // The offset of the first page that goes on past the first pages.
    const size_t inner = whole.find("OggS", whole.find("OggS", whole.find("OggS", 1) + 1) + 1);
    ASSERT_NE(inner, std::string::npos);
    const std::string fixtures = KeshTest::sourceDir() + "/tests/audio/data/";
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Two files kept with the sources carry damage found by fuzzing. The other two are made here:
    // nine 'x' bytes inserted before the fourth page, and the first page's bytes spliced in 40
    // bytes past the fourth page's start.
    const Case cases[] = {
        {"fuzzed: pages overlapping", KeshTest::readFile(fixtures + "ogg-negative-page.ogg"), "bytes that are no page"},
        {"fuzzed: another file's pages inside", KeshTest::readFile(fixtures + "ogg-negative-page-full.ogg"), "checksum"},
        {"bytes between pages", whole.substr(0, inner) + "xxxxxxxxx" + whole.substr(inner), "bytes that are no page"},
        {"another page inside a page's body",
         whole.substr(0, inner + 40) + whole.substr(0, whole.find("OggS", 1)) + whole.substr(inner + 40), "checksum"},
        {"whole", whole, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        TheoraData decoder;
        EXPECT_TRUE(decoder.open(utf8string(dir.write("film.ogg", c.bytes))));
        int frames = 0;
        // 1024 frames of mixed sound at 44100 Hz last about 23.2 ms, so render(1024) and a 23 ms
        // advance keep the mixer and the clock together. The cap of 400 frames is about 9 s.
        for (; frames < 400 && !(decoder.isVideoEnded() && decoder.isAudioEnded()); ++frames) {
            decoder.update();
            render(1024);
            advance(23);
        }
        EXPECT_LT(frames, 400) << "the film ends";
        // Only the whole film has both parts, at least one picture and no problem. Each damaged
        // one is refused outright, with no picture.
        if (!c.reason) {
            EXPECT_TRUE(decoder.hasVideoPart() && decoder.hasAudioPart());
            EXPECT_GT(decoder.getPictureCount(), 0);
            EXPECT_EQ(decoder.getProblem(), "");
            continue;
        }
        EXPECT_FALSE(decoder.hasVideoPart() || decoder.hasAudioPart());
        EXPECT_EQ(decoder.getPictureCount(), 0);
        const std::string& problem = decoder.getProblem();
        // rfind starting at 0 tests that the problem text begins with the prefix.
        EXPECT_EQ(problem.rfind("is a damaged file (", 0), 0u) << problem;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_NE(problem.find("); it is skipped"), std::string::npos) << problem;
    }
}

TEST_F(TheoraDataTest, SoundGoesToTheKitStreamAndEnds) {
    startSound();
    // One-second clips with no pictures, mono and then stereo, each get a kit channel for their
    // sound.
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        ClipSpec desc;
        desc.audioChannels = channels;
        desc.audioMs = 1000;
        const std::string path = clip("tone.ogg", desc);
        TheoraData decoder;
        ASSERT_TRUE(decoder.open(utf8string(path)));
        EXPECT_FALSE(decoder.hasVideoPart());
        ASSERT_TRUE(decoder.hasAudioPart());
        EXPECT_GT(decoder.getChannel(), 0);
        double loudest = 0;
        int frames = 0;
        auto frame = [&] {
            decoder.update();
            // Each frame renders 1024 frames from the kit and keeps the highest level seen, so the
            // tone needs to be heard only once.
            loudest = std::max(loudest, level(render(1024), 0));
            advance(23);
            ++frames;
        };
        while (!(decoder.isAudioEnded() && decoder.isVideoEnded()) && frames < 400) frame();
        EXPECT_LT(frames, 400) << "the sound ends";
        for (int i = 0; i < 40; ++i) frame();  // what is queued plays out
        EXPECT_GT(loudest, 1000) << "the tone is heard";
        // Each hand-over counts 8192 samples: one channel's 8192 frames, or
        // two channels' 4096.
        const uint32_t played = decoder.getPlayedSamples();
        EXPECT_GT(played, 0u);
        // With stereo, each hand-over adds 4096. The floor is 22050 × 9 / 10 = 19845, so at least
        // 90% of 22050 must have been handed over.
        EXPECT_EQ(played % static_cast<uint32_t>(8192 / channels), 0u);
        EXPECT_GE(played, 22050u * 9 / 10) << "the whole second was handed over, the last part-filled buffer too";
    }
}

TEST_F(TheoraDataTest, ASoundStreamThatCannotPlayMeansNoSound) {
    startSound();
    // Every channel taken by a looping sound.
    std::vector<uint8_t> wav;
    ASSERT_TRUE(AudioEncoder::encode("wav", AudioEncoder::makeConstant(441, 1, 100), 44100, 1, wav));
    SoundSample* sample = kit().sampleLoad(wav.data(), wav.size());
    kit().sampleSetMode(sample, SoundKit::LoopNormal);
    // The short WAV is set to loop and played until playSound returns no channel, which leaves
    // every kit channel busy.
    while (kit().playSound(sample) > 0) {
    }
    ClipSpec desc;
    desc.frames = {Red};
    desc.audioChannels = 1;
    desc.audioMs = 500;
    const std::string path = clip("both.ogg", desc);
    TheoraData decoder;
    ASSERT_TRUE(decoder.open(utf8string(path)));
    // With no free channel, the decoder has no audio part and keeps channel 0, yet the single
    // picture still plays out within 200 ms.
    EXPECT_FALSE(decoder.hasAudioPart());
    EXPECT_EQ(decoder.getChannel(), 0);
    decoder.update();
    advance(200);
    decoder.update();
    EXPECT_TRUE(decoder.isVideoEnded() && decoder.isAudioEnded()) << "the video still reaches its end";
    kit().sampleFree(sample);
}

TEST_F(TheoraDataTest, AHeaderClaimingAHugePictureMeansNoPicture) {
    ClipSpec desc;
    desc.frames = {Red, Red};
    std::string bytes = KeshTest::readFile(clip("huge.ogg", desc));
    // The identification header: "\x80theora", version, then the frame's
    // width and height in 16-pixel blocks; claim 65535 of each, then mend
    // the page's checksum so that only the claim is wrong.
    const size_t id = bytes.find("\x80theora");
    ASSERT_NE(id, std::string::npos);
    bytes[id + 10] = bytes[id + 11] = bytes[id + 12] = bytes[id + 13] = '\xFF';
    // The page holding the header starts at the last marker before it. Its header is 27 bytes plus
    // one lacing byte per segment, with the count in byte 26, and the body length is the sum of
    // those lacing bytes.
    const size_t start = bytes.rfind("OggS", id);
    ogg_page page;
    page.header = reinterpret_cast<unsigned char*>(&bytes[start]);
    page.header_len = 27 + static_cast<unsigned char>(bytes[start + 26]);
    page.body = page.header + page.header_len;
    page.body_len = 0;
    for (long i = 0; i < page.header_len - 27; ++i) page.body_len += page.header[27 + i];
    // ogg_page_checksum_set recomputes the CRC over the edited header and body, so the page still
    // passes libogg's check.
    ogg_page_checksum_set(&page);

    TheoraData data;
    // Open succeeds, but the claimed size is refused, so there is no video part and the first
    // update ends the video.
    EXPECT_TRUE(data.open(utf8string(dir.write("huge.ogg", bytes))));
    EXPECT_FALSE(data.hasVideoPart());
    data.update();
    EXPECT_TRUE(data.isVideoEnded());
}
