// The first shift a new player plays, in the clinic (episode 1, day 1), on
// the project's data as it is from a fresh profile through --input: the
// intro's click, Return for the level start and Return into the shift.
// Frames are 100 ms, counted from the shift's first frame.
//
// The level brings a cold (1 s into the shift), a sprain (4 s), a fall
// (9 s), a cold (16 s) and a sprain (24 s). The player sends the first
// cold to the couch and clicks the couch while she walks there: the heroine
// waits there and works once she has arrived, the couch's clock over the
// patient, who then rests there for her treatment; the sprain goes to the
// x-ray, which is clicked once she has arrived. Treated (each with a heart
// for her step, the cold with two more for a quick start), both walk to the
// checkout desk by themselves, where a click on the desk once both wait
// there has the heroine check them out: their hearts light the bar's first
// two stars. The others are left to wait:
// their hearts run out and they leave unhappy. The shift ends on its clock
// once the room is empty; the result slides in and counts the score up,
// lighting the two stars, each adding 50 to the money. Its continue and OK
// on what day 2 brings lead to the map, where day 1 shows its stars and
// day 2 is open, and the profile keeps the record, the money and that day
// 2's news was told.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshE2E::clickAt;

using KeshTest::findColour;
using KeshTest::Rgb;

// The data's colours (tools/gen-resource-data.py, tools/art.py): the
// clothes of the three kinds of patient, the gloves the heroine wears at
// work, the result's banner, the work clock's fill and a full heart.
constexpr Rgb kClinicCold{60, 140, 220}, kClinicSprain{230, 120, 30}, kClinicFall{150, 70, 190},
    kClinicNurseGloves{120, 200, 235}, kClinicResult{70, 160, 80}, kClinicClockFill{90, 200, 90},
    kClinicFullHeart{240, 50, 90};

// The middle of a colour's columns: where a figure stands.
int middle(const KeshTest::ColourArea& a) { return int(a.left + a.right) / 2; }

// The icons of the stations (tools/art.py): the couch's padding and the
// x-ray's dark screen.
constexpr Rgb kCouchIcon{150, 220, 190}, kXrayIcon{25, 40, 75};

// Whether the balloon over a waiting patient (her clothes) shows that icon:
// pixels of its colour in the 130 pixels above her shoulders, no farther
// aside than 40 from her middle.
bool balloonShows(const KeshTest::RgbPicture& picture, const KeshTest::ColourArea& patient, Rgb icon) {
    const unsigned top = patient.top > 130 ? patient.top - 130 : 0;
    return findColour(KeshTest::partOf(picture, unsigned(middle(patient) - 40), top, 80, patient.top - top), icon)
               .count > 20;
}

// A new player's way into the clinic's first shift (playTheFirstShift),
// then play.frames frames of 100 ms of the shift with the input lines and
// the shots, counted from the shift's first frame; the watch's values are
// read in its frames, counted the same way.
KeshE2E::GameRun playTheClinic(const KeshTest::TempDir& dir, const std::string& name, KeshE2E::Play play,
                               KeshE2E::Watch watch = {}) {
    play.stepMs = 100;
    watch.offset = KeshE2E::shiftOffset(KeshE2E::kFirstShiftsFirstFrame, play.stepMs);
    if (!watch.values.empty()) KeshE2E::observe(dir, play, watch);
    return KeshE2E::playTheFirstShift(dir, name, play);
}

// The patients, each "name:state:hearts:station@x,y" (observer.h), the first
// three by name; the heroine's place; the scene, its dialogs and the score.
const std::vector<std::pair<std::string, std::string>> kWhoIsWhere = {
    {"cold", "patient('patient1')"}, {"sprain", "patient('patient2')"}, {"fall", "patient('patient3')"},
    {"patients", "patients()"},      {"hero", "hero()"},                {"scene", "scene()"},
    {"dialogs", "dialogs()"},        {"score", "score()"},              {"stars", "stars()"}};

// Where they stand on the screen: the first patient on the first chair,
// the couch, the x-ray and the desk.
constexpr int kChairX = 130, kChairY = 580, kCouchX = 410, kCouchY = 300, kXrayX = 650, kXrayY = 290,
              kDeskX = 840, kDeskY = 560;

// The cold from the first chair to the couch, then at once the couch for
// the heroine; the sprain (on the first chair by then) to the x-ray, then
// the x-ray; the desk once both wait there; the result's continue, and OK
// on what the second day brings. Seated, each shows the station she needs
// in the balloon over her head.
const std::string kTheFirstShift = clickAt(24, kChairX, kChairY) + clickAt(26, kCouchX, kCouchY) +
                                   clickAt(28, kCouchX, kCouchY) + clickAt(54, kChairX, kChairY) +
                                   clickAt(56, kXrayX, kXrayY) + clickAt(75, kXrayX, kXrayY) +
                                   clickAt(126, kDeskX, kDeskY) + "frame 128 mousemove 1000 100\n" +
                                   "frame 485 key return\n" + clickAt(504, 512, 590);

// Frames of the shift's pictures.
constexpr int kSeated = 22, kAtTheCouch = 50, kAtTheXray = 74, kAtTheDesk = 124, kWaitingLong = 170, kGone = 290,
              kResult = 470, kResultSlidingIn = 454, kResultCounted = 484, kUnlocked = 500, kMap = 575;

// The results (tools/gen-resource-data.py, script/dialogs.lua): the
// window's paper and the room's face.
constexpr Rgb kResultPaper{242, 235, 204}, kResultFace{255, 220, 90};


TEST(ClinicShiftEndToEnd, TreatedPatientsPayAtTheDeskAnUnhappyOneLeavesAndTheWonDayOpensTheNext) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = kMap;
    play.input = kTheFirstShift;
    play.shots = {kSeated,  kAtTheCouch,      kAtTheXray,     kAtTheDesk, kWaitingLong,
                  kGone,    kResultSlidingIn, kResult,        kResultCounted, kUnlocked};
    KeshE2E::Watch watch{.frames = play.shots, .values = kWhoIsWhere};
    watch.frames.push_back(kMap);
    for (const char* star : {"1star", "2star", "3star"})
        watch.values.push_back({star, std::string("shown('") + star + "')"});
    watch.values.push_back({"money", "text('money')"});
    const KeshE2E::GameRun run = playTheClinic(dir, "clinic", play, watch);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    auto shot = [&run](int frame) -> const KeshTest::RgbPicture& { return run.shots.at(frame); };
    auto at = [&seen](int frame, const char* name) { return seen.text(frame, name); };

    // A patient's clothes hang from her shoulders to 19 pixels above her
    // feet; the balloons and the heroine's work are pictures, the rest the
    // game's state.
    {
        SCOPED_TRACE("the first patient seated on the first chair");
        EXPECT_EQ(at(kSeated, "cold"), "patient1:waiting in queue:7:chair1@130,615");
        const KeshTest::ColourArea cold = findColour(shot(kSeated), kClinicCold);
        ASSERT_GT(cold.count, 0);
        EXPECT_NEAR(middle(cold), 130, 2) << "drawn where she sits";
        EXPECT_NEAR(cold.bottom, 595, 2);
        EXPECT_TRUE(balloonShows(shot(kSeated), cold, kCouchIcon)) << "she needs the couch";
        EXPECT_FALSE(balloonShows(shot(kSeated), cold, kXrayIcon));
    }
    {
        SCOPED_TRACE("the first patient at the couch, the heroine at work beside it under the work clock");
        EXPECT_EQ(at(kAtTheCouch, "cold"), "patient1:working in station:8:couch@410,345") << "a heart for the step";
        EXPECT_EQ(at(kAtTheCouch, "hero"), ":@500,340");
        const KeshTest::ColourArea cold = findColour(shot(kAtTheCouch), kClinicCold),
                                   gloves = findColour(shot(kAtTheCouch), kClinicNurseGloves, 2);
        ASSERT_GT(gloves.count, 0) << "her gloved hands at work";
        EXPECT_NEAR(middle(gloves), 500, 2);
        const KeshTest::ColourArea clock = findColour(shot(kAtTheCouch), kClinicClockFill, 2);
        ASSERT_GT(clock.count, 0) << "the work clock";
        EXPECT_GE(clock.left, cold.left) << "over her";
        EXPECT_LE(clock.right, cold.right);
        EXPECT_LT(clock.bottom, cold.top + 10);
    }
    EXPECT_EQ(findColour(shot(kSeated), kClinicNurseGloves, 2).count, 0) << "no gloves before her work";
    {
        SCOPED_TRACE("the sprain at the x-ray, waiting for the heroine: her hearts over her head");
        const KeshTest::RgbPicture& picture = shot(kAtTheXray);
        EXPECT_EQ(at(kAtTheXray, "sprain"), "patient2:waiting in station:7:xray@650,330");
        const KeshTest::ColourArea sprain = findColour(picture, kClinicSprain);
        const KeshTest::ColourArea hearts = findColour(KeshTest::partOf(picture, 600, 250, 100, sprain.top - 250),
                                                       kClinicFullHeart, 8);
        EXPECT_GT(hearts.count, 50) << "her hearts bar";
        EXPECT_EQ(findColour(KeshTest::partOf(picture, 0, 0, 200, 40), kClinicFullHeart, 8).count, 0)
            << "no hearts at the window's top left";
    }
    {
        SCOPED_TRACE("both treated at the desk's queue, the fall seated");
        const KeshTest::RgbPicture& picture = shot(kAtTheDesk);
        EXPECT_EQ(at(kAtTheDesk, "cold"), "patient1:waiting at checkout:9:checkout@740,600") << "the head of the queue";
        EXPECT_EQ(at(kAtTheDesk, "sprain"), "patient2:waiting at checkout:9:checkout@680,600") << "behind her";
        EXPECT_EQ(at(kAtTheDesk, "fall"), "patient3:waiting in queue:4:chair1@130,615") << "on the first chair";
        const KeshTest::ColourArea fall = findColour(picture, kClinicFall);
        EXPECT_TRUE(balloonShows(picture, fall, kXrayIcon)) << "she needs the x-ray first";
        EXPECT_FALSE(balloonShows(picture, fall, kCouchIcon));
    }
    EXPECT_EQ(at(kAtTheDesk, "stars"), "0") << "nobody has paid yet";
    EXPECT_EQ(at(kWaitingLong, "score"), "24") << "both paid";
    EXPECT_EQ(at(kWaitingLong, "stars"), "2");
    EXPECT_EQ(at(kWaitingLong, "fall").rfind("patient3:waiting in queue:", 0), 0u) << "still waiting";
    EXPECT_EQ(at(kGone, "patients").find("patient3"), std::string::npos) << "out of hearts and gone";
    EXPECT_EQ(at(kResult, "dialogs"), "levelDone") << "the result, the shift's close notice gone";
    EXPECT_GT(findColour(shot(kResult), kClinicResult).count, 0) << "its banner";
    {
        SCOPED_TRACE("the result: its banner and window slide in, the score counts up and lights the stars");
        const KeshTest::ColourArea banner = findColour(shot(kResultSlidingIn), kClinicResult),
                                   paper = findColour(shot(kResultSlidingIn), kResultPaper);
        EXPECT_LT(banner.left, 5u) << "from the left";
        EXPECT_GT(paper.left, 300u) << "from the right";
        EXPECT_EQ(paper.right, 1023u);
        // Each star reached for the first time adds 50.
        EXPECT_EQ(at(kResultSlidingIn, "1star"), "false");
        EXPECT_EQ(at(kResult, "1star"), "true");
        EXPECT_EQ(at(kResult, "2star"), "false") << "12 of 20 counted so far";
        EXPECT_EQ(at(kResultCounted, "2star"), "true");
        EXPECT_EQ(at(kResultCounted, "3star"), "false") << "24 of 30";
        EXPECT_EQ(at(kResultSlidingIn, "money"), "0");
        EXPECT_EQ(at(kResult, "money"), "50");
        EXPECT_EQ(at(kResultCounted, "money"), "100");
        EXPECT_GT(findColour(shot(kResultCounted), kResultFace).count, 5000) << "the face";
        EXPECT_EQ(at(kUnlocked, "dialogs"), "unlocked") << "the result gone once continued";
        EXPECT_EQ(findColour(shot(kUnlocked), kClinicResult).count, 0);
        // What day 2 brings: its window fills the middle of the screen.
        const KeshTest::ColourArea unlocked = findColour(shot(kUnlocked), kResultPaper);
        EXPECT_NEAR(unlocked.left, 212, 2);
        EXPECT_NEAR(unlocked.right, 811, 2);
        EXPECT_NEAR(unlocked.bottom, 663, 2);
    }

    // The map, with day 2's level start, which opens by itself over the
    // days (its plate fills the middle of the window).
    EXPECT_EQ(at(kMap, "scene"), "map");
    EXPECT_EQ(at(kMap, "dialogs"), "levelStart");
    const KeshTest::RgbPicture& map = run.picture;
    ASSERT_EQ(map.width, 1024u);
    EXPECT_TRUE(KeshTest::near(map.pixel(182, 710), Rgb{242, 235, 205})) << std::hex << map.pixel(182, 710);

    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    for (const char* entry : {"[\"_unlockedShift\"] = 2", "[\"hssa\"] = 2", "[\"hhs\"] = 24", "\"busierDay\"",
                              "[\"\"] = 100"})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << " in " << saved;
}

// The couch's cycle for the first cold, sent there and the couch clicked
// while she walks: she lies down (36) asking for the couch's check-up with
// the offer of a quick treatment, the heroine arrives (40) and starts at
// once, which shows "QUICK: TWO HEARTS!" over the patient (white letters);
// she works for the check-up's 1.5 s with her gloves under the work clock; then the
// cold is treated there for a second under the clock again while the
// heroine stands idle; then she gets up and walks on to the checkout desk.
TEST(ClinicShiftEndToEnd, TheCouchWorksTheStepThenTreatsThePatientWhoThenWalksOn) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    constexpr int kLyingDown = 36, kWorking = 46, kWorkedOn = 52, kTreated = 60, kTreatedOn = 64, kGettingUp = 70,
                  kQueued = 80;
    play.frames = kQueued;
    play.input = clickAt(24, kChairX, kChairY) + clickAt(26, kCouchX, kCouchY) + clickAt(28, kCouchX, kCouchY);
    play.shots = {kLyingDown, kWorking, kWorkedOn, kTreated, kTreatedOn, kGettingUp};
    KeshE2E::Watch watch{.frames = play.shots, .values = {{"cold", "patient('patient1')"}}};
    watch.frames.push_back(kQueued);
    const KeshE2E::GameRun run = playTheClinic(dir, "couch", play, watch);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    auto shot = [&run](int frame) -> const KeshTest::RgbPicture& { return run.shots.at(frame); };
    auto cold = [&](int frame) { return findColour(shot(frame), kClinicCold); };
    auto gloves = [&](int frame) { return findColour(shot(frame), kClinicNurseGloves, 2).count; };
    auto clock = [&](int frame) { return findColour(shot(frame), kClinicClockFill, 2); };

    EXPECT_EQ(seen.text(kLyingDown, "cold"), "patient1:waiting in station:7:couch@410,345") << "on the couch";
    EXPECT_EQ(gloves(kLyingDown), 0) << "the heroine still on her way";
    EXPECT_EQ(clock(kLyingDown).count, 0);
    for (int frame : {kWorking, kWorkedOn}) {
        EXPECT_GT(gloves(frame), 0) << frame << ": at work";
        EXPECT_NEAR(middle(findColour(shot(frame), kClinicNurseGloves, 2)), 500, 2) << frame;
        EXPECT_GE(clock(frame).left, cold(frame).left) << frame << ": the clock over her";
        EXPECT_LE(clock(frame).right, cold(frame).right) << frame;
    }
    EXPECT_GT(clock(kWorkedOn).count, clock(kWorking).count) << "the work clock fills";
    auto whiteOverHer = [&](int frame) {
        return findColour(KeshTest::partOf(shot(frame), 320, 240, 180, 44), Rgb{255, 255, 255}, 10).count;
    };
    EXPECT_GT(whiteOverHer(kWorking), whiteOverHer(kLyingDown) + 200) << "the quick start's floater";
    for (int frame : {kTreated, kTreatedOn}) {
        EXPECT_EQ(gloves(frame), 0) << frame << ": the heroine's work is over";
        EXPECT_EQ(seen.text(frame, "cold").rfind("patient1:working in station:", 0), 0u) << frame << ": still there";
        EXPECT_NEAR(middle(cold(frame)), kCouchX, 2) << frame << ": lying there";
        EXPECT_GT(clock(frame).count, 0) << frame << ": the treatment's clock";
    }
    EXPECT_GT(clock(kTreatedOn).count, clock(kTreated).count) << "the treatment clock fills";
    EXPECT_GT(cold(kGettingUp).bottom, cold(kTreated).bottom + 60) << "off the couch";
    EXPECT_EQ(clock(kGettingUp).count, 0);
    EXPECT_EQ(seen.text(kQueued, "cold"), "patient1:waiting at checkout:9:checkout@740,600")
        << "at the head of the desk's queue";
}

// Two steps in a row earn the chain bonus. The cold is sent to the couch
// and the sprain to the x-ray first (sending a patient starts a new chain);
// then a click on the couch and one on the x-ray give the heroine the two
// steps one after the other. The x-ray's step starts quickly at 10 s
// ("QUICK: TWO HEARTS!" over it) and its work ends at about 11.7 s: a heart
// flies off from the x-ray towards the score (its own red, beside the
// station's name) and "IN A ROW!" rises over the x-ray in white letters,
// a shorter text than the quick start's.
TEST(ClinicShiftEndToEnd, StepsWorkedOneAfterAnotherEarnTheChainBonus) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    constexpr int kQuickStart = 102, kWorking = 116, kWorkDone = 118, kInARow = 122;
    play.frames = kInARow;
    play.input = clickAt(24, kChairX, kChairY) + clickAt(26, kCouchX, kCouchY) + clickAt(54, kChairX, kChairY) +
                 clickAt(56, kXrayX, kXrayY) + clickAt(58, kCouchX, kCouchY) + clickAt(60, kXrayX, kXrayY) +
                 "frame 62 mousemove 1000 100\n";
    play.shots = {kQuickStart, kWorking, kWorkDone, kInARow};
    const KeshE2E::GameRun run = playTheClinic(dir, "chain", play);
    auto shot = [&run](int frame) -> const KeshTest::RgbPicture& { return run.shots.at(frame); };
    // White letters in the band over the x-ray (left and right in the
    // window's columns).
    auto lettersOverTheXray = [&](int frame) {
        KeshTest::ColourArea white = findColour(KeshTest::partOf(shot(frame), 480, 215, 300, 45), Rgb{255, 255, 255}, 10);
        white.left += 480;
        white.right += 480;
        return white;
    };
    // The flying heart beside the station's name.
    auto flyingHeart = [&](int frame) {
        return findColour(KeshTest::partOf(shot(frame), 672, 330, 40, 35), Rgb{220, 40, 70}, 12).count;
    };

    const KeshTest::ColourArea quick = lettersOverTheXray(kQuickStart);
    EXPECT_GT(quick.count, 500) << "the quick start's floater";
    EXPECT_LT(quick.left, 520u) << "its long text";
    EXPECT_LT(lettersOverTheXray(kWorking).count, 100) << "nothing over the x-ray while she works";
    EXPECT_LT(flyingHeart(kWorking), 20);
    EXPECT_GT(flyingHeart(kWorkDone), 200) << "a heart flies off at the work's end";
    const KeshTest::ColourArea chain = lettersOverTheXray(kInARow);
    EXPECT_GT(chain.count, 500) << "the chain's floater";
    EXPECT_GT(chain.left, 560u) << "\"IN A ROW!\", shorter than the quick start's text";
    EXPECT_LT(chain.right, 770u);
}

// The pops of hearts lost on the chairs side by side (their "-1" in pure
// red) keep apart: each stays over its own chair, within 30 pixels of its
// middle (the chairs stand 90 apart). Without a click, the three patients
// waiting from the start lose hearts every 2.5 s, all together from about
// 17 s.
TEST(ClinicShiftEndToEnd, TheHeartsLostOnNeighbouringChairsPopApart) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = 184;
    for (int frame = 170; frame <= 184; frame += 2) play.shots.push_back(frame);
    const KeshE2E::GameRun run = playTheClinic(dir, "pops", play);
    constexpr Rgb kLossText{255, 0, 0};
    const int chairs[] = {kChairX, kChairX + 90, kChairX + 180};
    bool allThree = false;
    for (const auto& [frame, picture] : run.shots) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_EQ(picture.width, 1024u);
        const KeshTest::ColourArea pops = findColour(KeshTest::partOf(picture, 0, 480, 400, 110), kLossText, 0);
        bool popping[3] = {};
        for (unsigned x = pops.left; pops.count && x <= pops.right; ++x) {
            if (!pops.inColumn(x)) continue;
            bool overAChair = false;
            for (int i = 0; i < 3; ++i)
                if (std::abs(int(x) - chairs[i]) <= 30) overAChair = popping[i] = true;
            EXPECT_TRUE(overAChair) << "a pop reaches column " << x;
        }
        allThree = allThree || (popping[0] && popping[1] && popping[2]);
    }
    EXPECT_TRUE(allThree) << "a shot shows a pop over each chair";
}

// Nobody treated: everyone leaves unhappy, and the first day without a
// star is played again from its start (its first patient comes in and sits
// down again) instead of leading to the map; the profile keeps day 1 as the
// open one.
TEST(ClinicShiftEndToEnd, TheFirstDayWithoutAStarIsPlayedAgain) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    // The result shows from 46 s; its continue; the shift again from about
    // 51 s, its first patient seated by 55 s.
    play.frames = 550;
    play.input = "frame 475 key return\n";
    const KeshE2E::Watch watch{.frames = {kResult, play.frames},
                               .values = {{"dialogs", "dialogs()"}, {"scene", "scene()"}, {"score", "score()"},
                                          {"patients", "patients()"}}};
    const KeshE2E::GameRun run = playTheClinic(dir, "again", play, watch);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(kResult, "dialogs"), "levelDone") << "the result";
    EXPECT_EQ(seen.number(kResult, "score"), 0);
    EXPECT_EQ(seen.text(play.frames, "scene"), "game");
    EXPECT_EQ(seen.text(play.frames, "dialogs"), "");
    EXPECT_EQ(seen.text(play.frames, "patients"), "patient1:waiting in queue:7:chair1@130,615")
        << "the first patient on the first chair again";
    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    EXPECT_EQ(saved.find("[\"_unlockedShift\"] = 2"), std::string::npos) << saved;
}

// The clinic's patient triggers on a fixture (the game's shifts name only
// the clinic's own kinds): the clinic's room opened directly as the shift
// scene, its triggers replaced by ones that name a kind the room does not
// know. Each unknown kind is said once, and every trigger still brings a
// patient, of a kind drawn by the room's chances.

size_t occurrencesIn(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(ClinicTriggersEndToEnd, AnUnknownKindIsSaidOnceAndThePatientStillComes) {
    KeshTest::TempDir dir;
    // After each trigger the script prints how many patients the game
    // layer holds.
    const std::string data = KeshE2E::shiftSceneFixture(dir, {"script/rooms/clinic.lua"}, R"(
        levelDesc.triggers = {
            { trigger = "patient", delay = 100, kind = 5 },
            { trigger = "patient", delay = 200, kind = 5 },
            { trigger = "patient", delay = 300, kind = "flu" },
        }
        local fire = levelDesc.fireTrigger
        levelDesc.fireTrigger = function(self, name, entry)
            fire(self, name, entry)
            local n = 0
            while self.gameLayer:getChild("patient" .. (n + 1)) do n = n + 1 end
            print("patients " .. n)
        end
    )",
                                                        512, 384);
    const KeshTest::RunResult r = KeshTest::runProgram(
        KeshTest::gameExecutable(), {"--headless", "--fixed-step", "50", "--frames", "20"}, data, {},
        KeshE2E::kHangGuardSeconds);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* kind : {"5", "flu"})
        EXPECT_EQ(occurrencesIn(r.err, std::string("script/rooms/clinic.lua: a trigger's kind ") + kind +
                                   " is no patient kind of the clinic (cold, sprain, fall, weak, stiff or rash); one "
                                   "is drawn by its chances\n"),
                  1u)
            << r.err;
    EXPECT_EQ(occurrencesIn(r.err, "\n"), 2u) << "nothing else said: " << r.err;
    EXPECT_NE(r.out.find("patients 3"), std::string::npos) << r.out;
}

}  // namespace
