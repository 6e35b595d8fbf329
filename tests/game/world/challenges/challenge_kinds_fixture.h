#pragma once
// The challenge kinds' tests: a challenge shift (episode 2, challenge 1)
// begun with a kind's setup in a level of two stations, an entrance of two
// places, a checkout desk of four, the main tray (of 3) and patients of two
// types; the kind is made by the game's class registry.

#include <memory>
#include <string>

#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_kinds.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/stations/checkout_desk.h"

class ChallengeKindsTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        app.registry().registerNode<CheckoutDesk>("CheckoutDesk");
        ChallengeManager::registerLuaClass(&app.lua());
        registerChallengeKinds(app.registry());
    }
    // A kind made by the registry from its setup (Lua code of a table),
    // outside any shift.
    std::shared_ptr<Challenge> make(const std::string& setup) {
        return std::dynamic_pointer_cast<Challenge>(app.registry().createSharedFromTable(run("return " + setup)));
    }
    // A challenge shift (episode 2, challenge 1) with that setup, begun in a
    // level of two stations, an entrance of two places, a checkout desk of
    // four, the main tray "tray" (of 3) and patients ann and cy ("cold")
    // and bo ("fall"); more goes into the level's table.
    void begin(const std::string& setup, const std::string& more = "") {
        run("challenges = { [2] = { [1] = " + setup + " } }");
        profile->episode = 2;
        profile->shift = 2;
        profile->challenge = 1;
        level = create(
            "{ noShop = true, enterQueueId = 'entrance', getDifficultyValue = function(self, v) return v end," + more + (more.empty() ? "" : ",") +
            "  objects = { { class = 'Character', name = 'hero' },"
            "    { class = 'Station', name = 'couch', x = 100, y = 100 },"
            "    { class = 'Station', name = 'xray', x = 200, y = 100 },"
            "    { class = 'QueueStation', name = 'entrance', x = 50, y = 300,"
            "      queueDesc = { class = 'Queue', positions = { { { 40, 300 }, { 30, 300 } } } } },"
            "    { class = 'CheckoutDesk', name = 'checkout', x = 500, y = 300,"
            "      queueDesc = { class = 'Queue', positions = { { { 400, 300 }, { 300, 300 }, { 200, 300 },"
            "                                                      { 100, 300 } } } } },"
            "    { class = 'Tray', name = 'tray' },"
            "    { class = 'Patient', name = 'ann', traits = 'cold' }, { class = 'Patient', name = 'bo', traits = 'fall' },"
            "    { class = 'Patient', name = 'cy', traits = 'cold' } } }");
        ASSERT_TRUE(level);
        ASSERT_TRUE(level->getChallengeManager());
        challenge = level->getChallengeManager()->getChallenge().get();
        ASSERT_TRUE(challenge);
    }
    ChallengeManager& manager() { return *level->getChallengeManager(); }
    bool failed() { return manager().isFailed(); }
    bool completed() { return manager().isCompletedNow(); }
    Patient* patient(const char* name) { return dynamic_cast<Patient*>(level->findObject(name, true)); }
    Station* station(const char* name) { return dynamic_cast<Station*>(level->findObject(name, true)); }
    // The patient with that many hearts.
    Patient* withHearts(const char* name, int hearts) {
        Patient* p = patient(name);
        p->clampHeartChange(hearts - p->getHearts());
        EXPECT_EQ(p->getHearts(), hearts) << name;
        return p;
    }

    Kesh::SmartPtr<GameLevel> level;
    Challenge* challenge = nullptr;
};
