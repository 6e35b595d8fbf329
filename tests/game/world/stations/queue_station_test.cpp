// A queue station's queue from its description, and the queue's lines
// built once from points and object names; where a newcomer enters, the
// collapse, what scripts read, and places that find their rebuilt object.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/world/characters/characters_fixture.h"
#include "game/world/stations/queue_position.h"
#include "game/world/stations/queue_station.h"

using namespace Kesh;

namespace {

// Registers the queue and the station by name, so both can be made from Lua tables.
class QueueStationTest : public CharactersFixture::Test {
protected:
    void SetUp() override {
        CharactersFixture::Test::SetUp();
        app.registry().registerShared<Queue>("Queue");
        app.registry().registerNode<QueueStation>("QueueStation");
    }
};

TEST_F(QueueStationTest, TheQueueComesFromItsDescriptionAndItsLinesAreBuiltOnce) {
    add<Object>("chair", 40, 50);
    // The first line mixes a point, an object's name, a name with no object and a point with only
    // x; the second line is the number 7 and the third an empty table, so three lines come out.
    SmartPtr<QueueStation> station = app.registry().createFromTable<QueueStation>(run(
        "return { class = 'QueueStation', queueDesc = { class = 'Queue',"
        "  positions = { { { 1, 2 }, 'chair', 'nobody', { x = 5 } }, 7, {} } } }"));
    ASSERT_TRUE(station);
    Queue* queue = station->getQueue();
    ASSERT_TRUE(queue);
    // The lines are built only by loadPositions, which tests call in place of the level's shift
    // setup.
    EXPECT_EQ(queue->getNumLines(), 0) << "not before the level sets up the shift";
    queue->loadPositions();
    ASSERT_EQ(queue->getNumLines(), 3);
    const auto& line = queue->getLines()[0];
    ASSERT_EQ(line.size(), 3) << "a name without an object gives no place";
    EXPECT_EQ(line[0], PointF(1, 2));
    EXPECT_EQ(line[1], PointF(40, 50));
    // The missing y reads as 0.
    EXPECT_EQ(line[2], PointF(5, 0));
    EXPECT_EQ(queue->getLines()[1].size(), 0) << "a line that is no table is empty";
    add<Object>("nobody", 9, 9);
    queue->loadPositions();
    // A second load leaves the lines as they were, even though "nobody" now has an object.
    EXPECT_EQ(queue->getLines()[0].size(), 3) << "built once";

    // Neither a missing queueDesc nor one of an unregistered class yields a queue.
    for (const char* description : {"{ class = 'QueueStation' }", "{ class = 'QueueStation', queueDesc = { class = 'Nothing' } }"}) {
        SmartPtr<QueueStation> without = app.registry().createFromTable<QueueStation>(run(std::string("return ") + description));
        ASSERT_TRUE(without);
        EXPECT_EQ(without->getQueue(), nullptr) << description;
    }
}

TEST_F(QueueStationTest, TheStationsKeysSetTheQueueAndItsSizeComesWithTheLevel) {
    SmartPtr<QueueStation> station = app.registry().createFromTable<QueueStation>(
        run("return { class = 'QueueStation', x = 40, y = 50, accessPos = { 7, 8 }, collapse = true,"
            "  queueDesc = { class = 'Queue', positions = { { {1, 1}, {2, 2}, {3, 3} }, { {4, 4}, {5, 5} } } } }"));
    ASSERT_TRUE(station && station->getQueue());
    EXPECT_TRUE(station->getQueue()->getCollapse());
    EXPECT_FALSE(station->getQueue()->getOnlyEnterAtBack());
    EXPECT_EQ(station->getAccessPos(), PointF(0, 0)) << "a leaving character stays where it stands";
    setGlobal("waiting", station->getLuaTable());
    // The limit is 1 until level initialization counts the places (3 + 2 = 5); running the
    // initialization twice gives 5 both times.
    EXPECT_EQ(station->getMaxOccupants(), 1);
    for (int i = 0; i < 2; ++i) {
        run("waiting:onLevelInitialized()");
        EXPECT_EQ(station->getMaxOccupants(), 5);
        // The line count and the character list can be read from Lua.
        EXPECT_TRUE(run("return waiting.queue.numLines == 2 and #waiting.queue.characters == 0").toBool());
    }
    run("waiting.dontWalkToExit = true");
    EXPECT_TRUE(station->getDontWalkToExit());
}

TEST_F(QueueStationTest, ANewcomerTakesTheFrontmostFreePlaceOfTheLinesAndTheQueueMovesUp) {
    // Lines given as "x" for a taken place and "." for a free one.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool onlyAtBack;
        int line, index;  // -1: none
    };
    const Case cases[] = {
        {"a later line's place no nearer the head wins", {"x..", "..."}, false, 1, 1},
        {"ties go to the later line", {".x.", "..."}, false, 1, 0},
        {"the first line's free place nearer the head", {"x.", "x.."}, false, 0, 1},
        {"full", {"xx", "x"}, false, -1, -1},
        {"entered at the back: a line taken at its head offers nothing", {"x..", "x.."}, true, -1, -1},
        {"entered at the back: only before the first taken place", {".x.", "x.."}, true, 0, 0},
        {"a line without places is passed over", {"", "x.", ".."}, false, 1, 1},
        {"a line without places after a find", {"x..", "", "x.."}, false, 2, 1},
    };
    for (const Case& c : cases) {
        // Each place of a line becomes the point {i, 0}, so a line's index also gives the place's
        // x.
        std::string lines = "{";
        for (const std::string& line : c.lines) {
            lines += "{";
            for (size_t i = 0; i < line.size(); ++i) lines += "{" + std::to_string(i) + ", 0},";
            lines += "},";
        }
        auto queue = std::make_shared<Queue>();
        setGlobal("q", queue->getLuaTable());
        run("q.positions = " + lines + "}");
        queue->loadPositions();
        queue->setOnlyEnterAtBack(c.onlyAtBack);
        // The vector keeps each placed character alive while the free place is looked up.
        std::vector<SmartPtr<Character>> waiting;
        for (size_t l = 0; l < c.lines.size(); ++l)
            for (size_t i = 0; i < c.lines[l].size(); ++i)
                if (c.lines[l][i] == 'x') {
                    waiting.emplace_back(new Character());
                    waiting.back()->setQueuePosition(queue->getPositions()[int(l)][int(i)]);
                }
        // A null result means no place is free to enter.
        const std::shared_ptr<QueuePosition> free = queue->findFreePosition();
        if (c.line < 0) {
            EXPECT_EQ(free, nullptr) << c.what;
        } else {
            EXPECT_EQ(free, queue->getPositions()[c.line][c.index]) << c.what;
        }
    }

    // [free, A, free, B] collapses to [A, B, free, free], only when asked to.
    auto queue = std::make_shared<Queue>();
    setGlobal("q", queue->getLuaTable());
    run("q.positions = { { {0, 0}, {1, 0}, {2, 0}, {3, 0} } }");
    queue->loadPositions();
    const auto& line = queue->getPositions()[0];
    SmartPtr<Character> a(add<Character>("a", 0, 0)), b(add<Character>("b", 0, 0));
    a->setQueuePosition(line[1]);
    b->setQueuePosition(line[3]);
    queue->collapse();
    // Without q.collapse set, the call moves nobody.
    EXPECT_EQ(a->getQueuePosition(), line[1]) << "not a collapsing queue";
    run("q.collapse = true");
    queue->collapse();
    EXPECT_EQ(a->getQueuePosition(), line[0]);
    EXPECT_EQ(b->getQueuePosition(), line[1]);
    EXPECT_EQ(line[3]->getCharacter(), nullptr);
    EXPECT_EQ(queue->freePositionCount(), 2);
    setGlobal("a", a->getLuaTable());
    setGlobal("b", b->getLuaTable());
    EXPECT_TRUE(run("local c = q.characters return #c == 2 and c[1] == a and c[2] == b").toBool());
    // With the layer's reference and the last SmartPtr gone, b's place counts as free again, so 2
    // free places become 3.
    level->getGameLayer()->removeChild(b.get());
    b = nullptr;
    EXPECT_EQ(queue->freePositionCount(), 3) << "a place whose occupant died is free";
    // A place made outside the queue has index -1 and is not found.
    auto other = std::make_shared<QueuePosition>(Target(0, 0), nullptr);
    EXPECT_EQ(queue->getPositionIndex(other.get()), -1);
    EXPECT_FALSE(queue->findPosition(other.get()));
}

TEST_F(QueueStationTest, APlaceOnAnObjectFindsTheObjectRebuiltUnderItsName) {
    // A place given by name follows whichever object currently has that name, not the object it
    // first found.
    SmartPtr<Object> chair(add<Object>("chair", 40, 50));
    auto queue = std::make_shared<Queue>();
    setGlobal("q", queue->getLuaTable());
    run("q.positions = { { 'chair' } }");
    queue->loadPositions();
    const std::shared_ptr<QueuePosition> place = queue->getPositions()[0][0];
    EXPECT_EQ(place->getObject(), chair.get());
    level->getGameLayer()->removeChild(chair.get());
    chair = nullptr;
    // Once the chair is removed and released, the place reports no object.
    EXPECT_EQ(place->getObject(), nullptr);
    Object* rebuilt = add<Object>("chair", 60, 70);
    // A new object under the same name is found, at its own position.
    EXPECT_EQ(place->getObject(), rebuilt);
    EXPECT_EQ(place->getTarget().getKind(), TargetKind::object);

    // A place that found nothing looks again once anything of the level
    // changed: an object renamed, one no longer marked as gone.
    level->getGameLayer()->removeChild(rebuilt);
    // The look is made twice to show that asking again without any change in the level still finds
    // nothing.
    EXPECT_EQ(place->getObject(), nullptr);
    EXPECT_EQ(place->getObject(), nullptr);
    Object* stool = add<Object>("stool", 10, 10);
    // A new object under another name does not match.
    EXPECT_EQ(place->getObject(), nullptr);
    stool->setName("chair");
    // Renaming the stool counts as a change, so the next look finds it.
    EXPECT_EQ(place->getObject(), stool);
    stool->setObsolete(true);
    level->getGameLayer()->removeChild(stool);
    Object* bench = add<Object>("chair", 0, 0);
    bench->setObsolete(true);
    // An object marked obsolete is passed over even when it has the name.
    EXPECT_EQ(place->getObject(), nullptr);
    bench->setObsolete(false);
    // Clearing the mark makes it findable again.
    EXPECT_EQ(place->getObject(), bench);
}

}  // namespace
