// The shifts of data/ as the game loads them: every level at every
// difficulty, its room's scripts run by the shift scene's own loader (the
// room the profile queues for the episode's shift, or the one the
// application's exceptions name for it; the room's, the level's and the
// difficulty's scripts, after the application's scripts ran again), and
// "levelDesc" written out plainly: each trigger
// with its time from the shift's start, the values, the treatments, the
// objects and the level's other fields. The text is compared with
// shift_schedules.txt beside this file, so that a change to how the shifts
// are written that changes what a day plays shows here. After a change
// meant to change a day, write the file again with
//   KESH_WRITE_SHIFT_SCHEDULES=1 ctest -R ShiftSchedules
// and read the difference.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/data_shifts_fixture.h"
#include "game/progress/player.h"
#include "game/progress/shift_calendar.h"
#include "game/progress/shift_queue.h"
#include "game/scenes/game_scene.h"

namespace {

namespace fs = std::filesystem;

const std::string kGolden = KeshTest::sourceDir() + "/tests/game/app/shift_schedules.txt";

// Writes "levelDesc" out: a table's keys sorted, a function as "fn", the
// triggers one a line with their time from the start.
const char* kDump = R"lua(
local function key(k) return type(k) == "string" and k or "[" .. tostring(k) .. "]" end
local function sortedKeys(t)
    local keys = {}
    for k in pairs(t) do keys[#keys + 1] = k end
    table.sort(keys, function(a, b)
        if type(a) == type(b) and type(a) ~= "table" then return a < b end
        return type(a) < type(b)
    end)
    return keys
end
local function plain(v, seen)
    if type(v) == "function" then return "fn" end
    if type(v) == "number" then return string.format("%.10g", v) end
    if type(v) == "string" then return string.format("%q", v) end
    if type(v) ~= "table" then return tostring(v) end
    seen = seen or {}
    if seen[v] then return "<cycle>" end
    seen[v] = true
    local parts = {}
    local n = #v
    for i = 1, n do parts[#parts + 1] = plain(v[i], seen) end
    for _, k in ipairs(sortedKeys(v)) do
        if not (type(k) == "number" and k >= 1 and k <= n and k % 1 == 0) then
            parts[#parts + 1] = key(k) .. "=" .. plain(v[k], seen)
        end
    end
    seen[v] = nil
    return "{" .. table.concat(parts, ", ") .. "}"
end
local function dump(d, full)
    local out = {}
    if type(d) ~= "table" then return "levelDesc: " .. plain(d) .. "\n" end
    local t = 0
    out[#out + 1] = "triggers:"
    for i, trigger in ipairs(type(d.triggers) == "table" and d.triggers or {}) do
        t = t + (tonumber(trigger.delay) or 0)
        out[#out + 1] = string.format("  %d @%d %s", i, t, plain(trigger))
    end
    out[#out + 1] = "values: " .. plain(d.values)
    local rest = {}
    rest[#rest + 1] = "treatments:"
    for _, k in ipairs(sortedKeys(type(d.treatments) == "table" and d.treatments or {})) do
        rest[#rest + 1] = "  " .. key(k) .. " " .. plain(d.treatments[k])
    end
    rest[#rest + 1] = "objects:"
    for _, object in ipairs(type(d.objects) == "table" and d.objects or {}) do
        rest[#rest + 1] = "  " .. plain(object)
    end
    rest[#rest + 1] = "fields:"
    for _, k in ipairs(sortedKeys(d)) do
        if k ~= "triggers" and k ~= "values" and k ~= "treatments" and k ~= "objects" and k ~= "children" then
            rest[#rest + 1] = "  " .. key(k) .. " " .. plain(d[k])
        end
    end
    rest[#rest + 1] = "children: " .. plain(d.children)
    return table.concat(out, "\n") .. "\n", table.concat(rest, "\n") .. "\n"
end
shiftScheduleDump = dump
)lua";

class ShiftSchedulesTest : public DataShiftsFixture {
protected:
    void SetUp() override {
        DataShiftsFixture::SetUp();
        lua().runString(kDump);
    }

    // A level at a difficulty of the episode's shift as the shift scene
    // loads it (loadShift): the room played, and the text of the triggers
    // and values, then the rest.
    struct Loaded {
        std::string room, first, second;
    };
    Loaded load(const std::string& room, const std::string& level, int difficulty, int episode = 0, int shift = 0) {
        const std::string played = loadShift(room, level, difficulty, episode, shift);
        Kesh::LuaVar parts = lua().runString("return { shiftScheduleDump(levelDesc) }");
        return {played, parts.get(1).toString().bytes(), parts.get(2).toString().bytes()};
    }
};

TEST_F(ShiftSchedulesTest, EveryLevelAtEveryDifficultyPlaysAsTheScheduleSays) {
    const std::string levels = KeshTest::sourceDir() + "/data/script/levels/";
    const std::regex levelName("(\\w+?)_(\\d+|c\\d+|finale)");
    // The episode and shift of each level of the calendar, as the profile
    // names its level.
    std::map<std::string, std::pair<int, int>> shifts;
    for (int episode = 1; episode <= 6; ++episode)
        for (int shift = 1; shift <= ShiftCalendar::kShifts; ++shift)
            shifts[Player::levelName(episode, shift).bytes()] = {episode, shift};
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(levels)) {
        const std::string name = entry.path().stem().string();
        std::smatch parts;
        if (entry.path().extension() == ".lua" && std::regex_match(name, parts, levelName) &&
            fs::exists(KeshTest::sourceDir() + "/data/script/rooms/" + parts[1].str() + ".lua"))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 85u);

    std::ostringstream text;
    std::map<std::string, std::pair<std::string, std::string>> roomRest;
    for (const std::string& name : names) {
        std::smatch parts;
        std::regex_match(name, parts, levelName);
        const auto [episode, shift] = shifts.count(name) ? shifts[name] : std::pair{0, 0};
        const std::string queued = episode ? Player::roomName(episode).bytes() : parts[1].str();
        const Loaded medium = load(queued, name, 2, episode, shift);
        const std::string& room = medium.room;
        text << "== " << name << " in " << room << "\n" << medium.first;
        // The rest is mostly the room's: written again only where it differs
        // from the room's last level written out.
        auto& [lastRest, lastLevel] = roomRest[room];
        if (medium.second == lastRest) {
            text << "the rest as " << lastLevel << "\n";
        } else {
            text << medium.second;
            lastRest = medium.second;
            lastLevel = name;
        }
        for (int difficulty : {1, 3}) {
            const Loaded other = load(queued, name, difficulty, episode, shift);
            text << "-- " << (difficulty == 1 ? "easy" : "hard") << "\n";
            if (other.first != medium.first) text << other.first;
            if (other.second != medium.second) text << other.second;
        }
    }

    if (std::getenv("KESH_WRITE_SHIFT_SCHEDULES")) KeshTest::writeFile(kGolden, text.str());
    const std::string expected = KeshTest::readFile(kGolden);
    // Line by line, so that a failure names the first day that differs.
    std::istringstream got(text.str()), want(expected);
    std::string gotLine, wantLine, day;
    for (int line = 1;; ++line) {
        const bool more = bool(std::getline(got, gotLine)), wanted = bool(std::getline(want, wantLine));
        if (!more && !wanted) break;
        if (gotLine.rfind("== ", 0) == 0) day = gotLine;
        ASSERT_EQ(gotLine, wantLine) << "line " << line << " of shift_schedules.txt, in " << day;
        if (!more || !wanted) break;
    }
}

// A day written wrongly is named once on stderr with its file and line, and
// the rest of the day is played: a description that is no table, patients
// that are not a list, a patient that is no { delay, kind }, a kind of day
// the room lacks, a variant the level does not describe or that cannot
// apply, a variant asked for before any shift.
TEST_F(ShiftSchedulesTest, AShiftWrittenWronglyIsNamedOnceWithItsFileAndLine) {
    struct Case {
        const char *level, *difficulty, *said, *triggers;
    };
    const Case cases[] = {
        {"shift(5)", nullptr,
         "script/levels/odd.lua:1: shift takes a table describing the day, not number 5; the room's own triggers "
         "stay\n",
         nullptr},
        {"shift { patients = 5 }", nullptr,
         "script/levels/odd.lua:1: the shift's \"patients\" is number 5, not a table; it is left out\n", "0"},
        {"shift {\n patients = { 7, { 1000, 'cold' } } }", nullptr,
         "script/levels/odd.lua:1: the shift's patient 1 is number 7, not a { delay, kind } table; it is left out\n",
         "1"},
        {"shift { day = 'holiday', patients = { { 1000 } } }", nullptr,
         "script/levels/odd.lua:1: no kind of day holiday in this room; the shift's patients come as on a plain "
         "day\n",
         "1"},
        {"shift { patients = { { 1000 } } }", "\nshiftVariant('easier')",
         "script/levels/odd_1.lua:2: the shift (script/levels/odd.lua:1) describes no variant easier; it is played as "
         "it is\n",
         "1"},
        {"levelDesc.triggers = {}", "shiftVariant('easier')",
         "script/levels/odd_1.lua:1: no shift { ... } ran before; the level is played as it is\n", "0"},
        {"shift { patients = { { 1000 } }, easier = { patience = 'lots', first = 'cold' } }", "shiftVariant('easier')",
         "script/levels/odd_1.lua:1: the variant easier's patience lots cannot change the heart drop time 2500; it "
         "stays\n",
         "2"},
    };
    for (const Case& c : cases) {
        writeData("script/levels/odd.lua", c.level);
        if (c.difficulty) writeData("script/levels/odd_1.lua", c.difficulty);
        testing::internal::CaptureStderr();
        ShiftQueue queue;
        queue.room = "clinic";
        queue.levelScript = "script/levels/odd.lua";
        queue.difficultyScript = c.difficulty ? "script/levels/odd_1.lua" : "";
        GameScene::runShiftScripts(lua(), queue, queue.shiftId);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.said) << c.level;
        if (c.triggers) {
            EXPECT_EQ(runLua("return tostring(#levelDesc.triggers)"), c.triggers) << c.level;
        }
        if (c.difficulty) fs::remove(dir_.path() + "/data/script/levels/odd_1.lua");
    }
}

// A handler the game calls by name answers with its hooks together: true
// when any of them answered true (the room's own answer, the level's added
// ones), otherwise the first answer given. The ward's own "onClick" answers
// false for anything but its lamp; a level that takes a click of its own
// keeps it taken, and a hook added after it that answers false does not
// take it back.
TEST_F(ShiftSchedulesTest, AHooksTrueIsKeptWhateverTheOthersAnswer) {
    writeData("script/levels/hooked.lua", R"(
        addHook("onClick", function(self, object) if object.name == "chart" then return true end end)
        addHook("onClick", function(self, object) return false end)
        addHook("onShiftStarted", function(self) end)
    )");
    struct Case {
        const char *room, *call, *answer;
    };
    const Case cases[] = {
        {"ward", "levelDesc:onClick({ name = 'chart' })", "true"},
        {"ward", "levelDesc:onClick({ name = 'bed' })", "false"},
        {"clinic", "levelDesc:onClick({ name = 'chart' })", "true"},
        {"clinic", "levelDesc:onClick({ name = 'couch' })", "false"},
        {"clinic", "levelDesc:onShiftStarted()", "nil"},
    };
    for (const Case& c : cases) {
        ShiftQueue queue;
        queue.room = c.room;
        queue.levelScript = "script/levels/hooked.lua";
        GameScene::runShiftScripts(lua(), queue, queue.shiftId);
        EXPECT_EQ(runLua(std::string("return tostring(") + c.call + ")"), c.answer) << c.room << ": " << c.call;
    }
}

// A trigger's kind that is none of the room's is named once with the
// room's script and its kinds in order, as the room and its variant list
// them: a variant's kinds come after the base room's, and its own script
// is the one named.
TEST_F(ShiftSchedulesTest, AnUnknownKindIsNamedWithTheRoomsScriptAndItsKindsInOrder) {
    struct Case {
        const char *room, *said;
    };
    const Case cases[] = {
        {"clinic", "script/rooms/clinic.lua: a trigger's kind flu is no patient kind of the clinic (cold, sprain, "
                   "fall, weak, stiff or rash); one is drawn by its chances\n"},
        {"physio", "script/rooms/physio.lua: a trigger's kind flu is no patient kind of the department (back, knee, "
                   "shoulder, ankle, athlete or neck); one is drawn by its chances\n"},
        {"physio2", "script/rooms/physio2.lua: a trigger's kind flu is no patient kind of the department (back, "
                    "knee, shoulder, ankle, athlete, neck, hip or elbow); one is drawn by its chances\n"},
        {"emergency", "script/rooms/emergency.lua: a trigger's kind flu is no patient kind of the department (cut, "
                      "fracture, burn, wrist or crash); one is drawn by its chances\n"},
        {"emergency2", "script/rooms/emergency2.lua: a trigger's kind flu is no patient kind of the department "
                       "(cut, fracture, burn, wrist, crash or sprain); one is drawn by its chances\n"},
    };
    for (const Case& c : cases) {
        ShiftQueue queue;
        queue.room = c.room;
        GameScene::runShiftScripts(lua(), queue, queue.shiftId);
        testing::internal::CaptureStderr();
        // A level with nowhere to put her: the kind is drawn, and no one
        // comes in.
        runLua(R"(
            local nowhere = { addChild = function() end, getChild = function() end }
            local level = { gameLayer = nowhere, patientChances = { any = 1 } }
            for _ = 1, 2 do levelDesc.fireTrigger(level, "patient", { kind = "flu" }) end
        )");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.room;
    }
}

// A room's variant written wrongly is named once, with its script, and the
// rest of it played: a description that is no table (the base room is
// played as it is), kinds or treatments that are no table, a station the
// room does not have (a dispenser is none), what a station gets that is no
// table.
TEST_F(ShiftSchedulesTest, ARoomVariantWrittenWronglyIsNamedOnceAndTheRestPlayed) {
    struct Case {
        const char *variant, *said, *level;
    };
    const Case cases[] = {
        {"5", "script/rooms/odd.lua:2: the room's variant is number 5, not a table; the room is played as it is\n",
         "physio table: stretch strap neck"},
        {"{ file = 'script/rooms/odd.lua', name = 'odd', kinds = 3, treatments = 'none' }",
         "script/rooms/odd.lua: the variant's \"kinds\" is number 3, not a table; it is left out\n"
         "script/rooms/odd.lua: the variant's \"treatments\" is string none, not a table; it is left out\n",
         "odd table: stretch strap neck"},
        {"{ file = 'script/rooms/odd.lua', name = 'odd', stations = { sofa = { treatments = { 'nap' } } } }",
         "script/rooms/odd.lua: the variant adds to a station sofa the room does not have; it is left out\n",
         "odd table: stretch strap neck"},
        {"{ file = 'script/rooms/odd.lua', name = 'odd', stations = { ice = { treatments = { 'nap' } } } }",
         "script/rooms/odd.lua: the variant adds to a station ice the room does not have; it is left out\n",
         "odd table: stretch strap neck"},
        {"{ file = 'script/rooms/odd.lua', name = 'odd', stations = { table = 7 } }",
         "script/rooms/odd.lua: the variant's \"stations.table\" is number 7, not a table; it is left out\n",
         "odd table: stretch strap neck"},
        {"{ file = 'script/rooms/odd.lua', name = 'odd', stations = { table = { treatments = { 'nap' } } } }", "",
         "odd table: stretch strap neck nap"},
    };
    for (const Case& c : cases) {
        writeData("script/rooms/odd.lua",
                  std::string("-- The department again.\nassert(loadfile('script/rooms/physio.lua'))(") + c.variant +
                      ")\n");
        ShiftQueue queue;
        queue.room = "odd";
        testing::internal::CaptureStderr();
        GameScene::runShiftScripts(lua(), queue, queue.shiftId);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.variant;
        EXPECT_EQ(runLua(R"(
            for _, object in ipairs(levelDesc.objects) do
                if object.name == "table" then
                    return levelDesc.name .. " table: " .. table.concat(object.treatments, " ")
                end
            end)"),
                  c.level)
            << c.variant;
    }
}

}  // namespace
