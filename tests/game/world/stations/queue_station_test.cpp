// A queue station's queue from its description, and the queue's lines
// built once from points and object names.

#include <gtest/gtest.h>

#include <memory>

#include "game/world/characters/characters_fixture.h"
#include "game/world/stations/queue_station.h"

using namespace Kesh;

namespace {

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
    SmartPtr<QueueStation> station = app.registry().createFromTable<QueueStation>(run(
        "return { class = 'QueueStation', queueDesc = { class = 'Queue',"
        "  positions = { { { 1, 2 }, 'chair', 'nobody', { x = 5 } }, 7, {} } } }"));
    ASSERT_TRUE(station);
    Queue* queue = station->getQueue();
    ASSERT_TRUE(queue);
    EXPECT_EQ(queue->getNumLines(), 0) << "not before the level sets up the shift";
    queue->loadPositions();
    ASSERT_EQ(queue->getNumLines(), 3);
    const auto& line = queue->getLines()[0];
    ASSERT_EQ(line.size(), 3) << "a name without an object gives no place";
    EXPECT_EQ(line[0], PointF(1, 2));
    EXPECT_EQ(line[1], PointF(40, 50));
    EXPECT_EQ(line[2], PointF(5, 0));
    EXPECT_EQ(queue->getLines()[1].size(), 0) << "a line that is no table is empty";
    add<Object>("nobody", 9, 9);
    queue->loadPositions();
    EXPECT_EQ(queue->getLines()[0].size(), 3) << "built once";

    for (const char* description : {"{ class = 'QueueStation' }", "{ class = 'QueueStation', queueDesc = { class = 'Nothing' } }"}) {
        SmartPtr<QueueStation> without = app.registry().createFromTable<QueueStation>(run(std::string("return ") + description));
        ASSERT_TRUE(without);
        EXPECT_EQ(without->getQueue(), nullptr) << description;
    }
}

}  // namespace
