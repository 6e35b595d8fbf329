// The full house trophy's measure: every work station of the running shift
// and its checkout desk hold someone at the same time (obsolete stations
// passed over; a shift without work stations asks the desk alone).

#include <gtest/gtest.h>

#include <string>

#include "game/progress/qx_trophy_manager.h"
#include "game/world/characters/character.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/stations/work_station.h"

using namespace Kesh;

// A namespace of its own: the suite is built in unity batches.
namespace TrophyFullHouse {

class FullHouseTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        Station::registerLuaClass(&app.lua());
        WorkStation::registerLuaClass(&app.lua());
        app.registry().registerNode<WorkStation>("WorkStation");
    }
    // A shift with the objects (Lua table code) and a desk, current.
    void open(const std::string& objects) {
        level = create("{ noShop = true, getDifficultyValue = function(self, v) return v end, objects = { " + objects +
                       "{ class = 'Station', name = 'desk' }, { class = 'Character', name = 'a' },"
                       "  { class = 'Character', name = 'b' }, { class = 'Character', name = 'c' } } }");
        level->setCheckout(station("desk"));
    }
    Station* station(const char* name) { return dynamic_cast<Station*>(level->findObject(name, true)); }
    Character* person(const char* name) { return dynamic_cast<Character*>(level->findObject(name, true)); }

    SmartPtr<GameLevel> level;
};

TEST_F(FullHouseTest, EveryWorkStationAndTheDeskOccupiedAtOnce) {
    open("{ class = 'WorkStation', name = 'xray', treatments = { 'cast' } },"
         "{ class = 'WorkStation', name = 'couch', treatments = { 'rest' } },");
    ASSERT_TRUE(station("xray") && station("couch") && station("desk"));
    EXPECT_EQ(QXTrophyManager::measureFullHouse(), 0) << "empty";
    station("desk")->place(person("a"));
    station("xray")->place(person("b"));
    EXPECT_EQ(QXTrophyManager::measureFullHouse(), 0) << "the couch empty, the desk occupied";
    station("couch")->place(person("c"));
    EXPECT_EQ(QXTrophyManager::measureFullHouse(), 1);
    station("desk")->removeOccupant(person("a"));
    EXPECT_EQ(QXTrophyManager::measureFullHouse(), 0) << "the desk empty";
    station("desk")->place(person("a"));
    station("couch")->removeOccupant(person("c"));
    station("couch")->setObsolete(true);
    EXPECT_EQ(QXTrophyManager::measureFullHouse(), 1) << "a station on its way out is passed over";
}

TEST_F(FullHouseTest, WithoutWorkStationsTheDeskDecides) {
    open("");
    EXPECT_EQ(QXTrophyManager::measureFullHouse(), 0);
    station("desk")->place(person("a"));
    EXPECT_EQ(QXTrophyManager::measureFullHouse(), 1);
    level->setCheckout(nullptr);
    EXPECT_EQ(QXTrophyManager::measureFullHouse(), 0) << "a shift without a desk";
}

}  // namespace TrophyFullHouse
