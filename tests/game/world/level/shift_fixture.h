#pragma once
// The shift level's tests: the level fixture with the shift level, its
// trigger system and a task system registered, a scene that notes where the
// level sends the game and keeps the level's dialogs, dialogs that take the
// results and the unlock entry, and a profile whose every answer a test can
// set.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "application/player_manager.h"
#include "game/world/challenges/challenge_bar.h"
#include "game/world/characters/character.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/stationary_character.h"
#include "game/world/stations/queue_station.h"
#include "game/world/stations/tray.h"
#include "game/world/tasks/call_task.h"
#include "level_fakes.h"
#include "level_fixture.h"
#include "game/world/challenges/event.h"
#include "game/world/level/end_level_info.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/level_scene.h"
#include "game/world/level/trigger_system.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_delay.h"
#include "scenes/dialog.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "sprites/label.h"

namespace ShiftFixture {

struct ShiftProfile : Kesh::AbstractPlayer, LevelProfile {
    ShiftProfile() : AbstractPlayer("shift") {}
    void addHeroWalkDistance(float) override {}
    void addQuickTreatmentBonus() override { ++quickBonuses; }
    void addFirstAtWorkStation() override { ++firstAtStation; }
    int getUnlockedEpisode() const override { return 1; }
    int getUnlockedShift() const override { return 1; }
    int getEpisode() const override { return episode; }
    int getShift() const override { return shift; }
    int getStoryNumber() const override { return challenge > 0 ? 0 : shift; }
    int getChallengeNumber() const override { return challenge; }
    int getStoryNumberOf(int e, int s) const override { return e >= 2 && s == 15 ? 10 : 1; }
    Kesh::utf8string getRoomNameException() const override { return roomException; }
    Kesh::utf8string getRoom() const override { return room; }
    bool isIntroductionSeen(const Kesh::utf8string& key) const override { return introductions.count(key.bytes()) != 0; }
    void markIntroductionSeen(const Kesh::utf8string& key) override { introductions.insert(key.bytes()); }
    bool hasRoomName() const override { return !roomException.empty(); }
    Kesh::utf8string levelKey(const Kesh::utf8string& suffix) const override {
        return "ep" + Kesh::utf8string::fromInt(episode) + "_" + Kesh::utf8string::fromInt(shift) + "_" + suffix;
    }
    int getStarScore(int star) const override { return starScores[star - 1]; }
    bool hasUpgrade(const Kesh::utf8string& group) const override { return owned.count(group.bytes()) != 0; }
    Kesh::LuaVar getCurrentShopDesc() override { return shop; }
    Kesh::utf8string getUpgradeSelection(const Kesh::utf8string& group) override {
        const auto found = upgradeSelections.find(group.bytes());
        return found == upgradeSelections.end() ? Kesh::utf8string() : Kesh::utf8string(found->second);
    }
    bool getUpgradeFlag(const Kesh::utf8string& group) override { return flagged.count(group.bytes()) != 0; }
    // The state of "group/variation" in states.
    int getUpgradeState(const Kesh::utf8string& group, const Kesh::utf8string& variation) override {
        const auto found = states.find(group.bytes() + "/" + variation.bytes());
        return found == states.end() ? 0 : found->second;
    }
    int checkTrophyProgress(int type, bool award) override {
        trophiesChecked += std::to_string(type) + (award ? ";" : "?;");
        return 0;
    }
    Kesh::utf8string getQueuedAnimationId() const override { return queuedAnimation; }
    void clearQueuedAnimation() override { queuedAnimation = Kesh::utf8string(); }
    void queueAnimation(const Kesh::utf8string& list, const Kesh::utf8string& id) override {
        queuedList = list;
        queuedAnimation = id;
    }
    std::shared_ptr<EndLevelInfo> getLastShiftResult() const override { return last; }
    void setLastShiftResult(const std::shared_ptr<EndLevelInfo>& result) override { last = result; }
    bool isUnlockShown(const Kesh::utf8string& key) const override { return unlocks.count(key.bytes()) != 0; }
    void markUnlockShown(const Kesh::utf8string& key) override { unlocks.insert(key.bytes()); }
    Kesh::LuaVar getProperties() const override { return properties; }
    void advanceShift() override { ++advanced; }
    bool unlockNextShift(int, int) override { return unlockAnswer; }
    int getCount(const Kesh::utf8string& currency) const override {
        return currency.empty() ? money : currency == "challenge_token" ? tokens : 0;
    }
    void setCount(const Kesh::utf8string& currency, int amount) override {
        (currency.empty() ? money : tokens) = amount;
    }
    int getDifficulty() const override { return difficulty; }
    int getMetaDifficulty() const override { return meta; }
    void setMetaDifficulty(int v) override { meta = v; }
    int getWinningStreak() const override { return won; }
    void setWinningStreak(int v) override { won = v; }
    int getLosingStreak() const override { return lost; }
    void setLosingStreak(int v) override { lost = v; }
    bool readShiftRecord(ShiftRecordValues& out) const override {
        out = record;
        return hasRecord;
    }
    void writeShiftRecord(const ShiftRecordValues& values) override { record = values; }

    int episode = 1, shift = 1, challenge = 0;
    int quickBonuses = 0, firstAtStation = 0;
    int starScores[3] = {100, 200, 300};
    Kesh::utf8string roomException, queuedAnimation, queuedList, room;
    std::set<std::string> owned, unlocks, flagged, introductions;
    std::map<std::string, int> states;
    std::string trophiesChecked;
    std::map<std::string, std::string> upgradeSelections;
    Kesh::LuaVar shop, properties;
    std::shared_ptr<EndLevelInfo> last;
    int advanced = 0;
    bool unlockAnswer = true;
    int money = 0, tokens = 0, difficulty = 1, meta = 2, won = 0, lost = 0;
    bool hasRecord = true;
    ShiftRecordValues record;
};

// The scene that shows the level: notes where the level sends the game.
class ShiftScene : public Kesh::Scene, public LevelScene {
public:
    using Kesh::Scene::Scene;
    void startShift(int episode, int shift) override {
        sentTo += "shift " + std::to_string(episode) + " " + std::to_string(shift) + ";";
    }
    void goToMap(bool useMapTransition) override { sentTo += useMapTransition ? "map transition;" : "map;"; }
    std::string sentTo;
};

// A level-done and an unlock dialog that keep what the level gives them.
class ResultsDialog : public Kesh::Dialog, public LevelResultsDialog, public LevelUnlockDialog {
public:
    using Kesh::Dialog::Dialog;
    void setResults(const std::shared_ptr<EndLevelInfo>& r) override { results = r; }
    void setUpFromEntry(const Kesh::LuaVar& e) override { entry = e; }
    std::shared_ptr<EndLevelInfo> results;
    Kesh::LuaVar entry;
};

// A task system that makes the animations named in "made", and an
// animation of 500 ms for the name "ep1_1_postShift"; it notes every name
// asked for.
class ShiftTasks : public LevelFakes::FakeTasks {
public:
    bool createAnimation(const Kesh::utf8string& name) override {
        animations += name.bytes() + ";";
        return made.count(name.bytes()) != 0;
    }
    Kesh::ModifierPtr startAnimation(const Kesh::utf8string& name) override {
        animations += name.bytes() + ";";
        if (name != "ep1_1_postShift") return nullptr;
        postShift = std::make_shared<Kesh::ModifierDelay>(500);
        return postShift;
    }
    Kesh::ModifierPtr postShift;
    static inline std::set<std::string> made;
};

class Test : public LevelFixture::Test {
protected:
    void SetUp() override {
        Kesh::ObjectFactory& registry = app.registry();
        registry.registerNode<GameLevel>("GameLevel");
        registry.registerNode<TriggerSystem>("TriggerSystem");
        registry.registerShared<Event>("Event");
        registry.registerFactory("TaskSystem", std::make_shared<Kesh::NodeFactory<ShiftTasks>>());
        ShiftTasks::made.clear();
        profile = std::make_shared<ShiftProfile>();
        profile->shop = run("return {}");
        profile->properties = run("return {}");
        app.setProfile(profile);
        openScene();
    }

    // A shift scene, current, shown and active, whose dialogs come from
    // the "dialogs" blueprints of class "Dialog" (or "ResultsDialog").
    void openScene() {
        Kesh::SceneManager* manager = app.makeSceneManager(&app.registry());
        app.registry().registerFactory(
            "Dialog", std::make_shared<Kesh::NodeFactory<Kesh::Dialog>>([manager] { return new Kesh::Dialog(manager); }));
        app.registry().registerFactory("ResultsDialog", std::make_shared<Kesh::NodeFactory<ResultsDialog>>(
                                                             [manager] { return new ResultsDialog(manager); }));
        scene = new ShiftScene(manager);
        app.showScene(scene);
        run("dialogs = { shift_close = { class = 'Dialog' }, levelDone = { class = 'ResultsDialog' },"
            "  unlocked = { class = 'ResultsDialog' } }");
    }

    // The classes a room's description makes: characters, objects, sprites
    // and labels, stations and queues, trays, the entertainer, patients and
    // the challenge bar.
    void registerRoomClasses() {
        Kesh::ObjectFactory& registry = app.registry();
        registry.registerNode<Character>("Character");
        registry.registerNode<Object>("Object");
        registry.registerNode<Kesh::Sprite>("Sprite", [] { return new Kesh::Sprite(0, 0, nullptr); });
        registry.registerNode<Kesh::Label>("Label");
        registry.registerNode<Station>("Station");
        registry.registerNode<QueueStation>("QueueStation");
        registry.registerShared<Queue>("Queue");
        registry.registerNode<Tray>("Tray");
        registry.registerNode<StationaryCharacter>("StationaryCharacter");
        registry.registerNode<Patient>("Patient");
        registry.registerNode<ChallengeBar>("ChallengeBar");
    }

    // Call tasks as the game's scripts give them their "start", which runs
    // the task's "func".
    void giveCallTasksTheirStart() {
        CallTask::registerLuaClass(&app.lua());
        run("local call = getClass('CallTask') function call:start() if self.func then self.func() end end");
    }

    // A shift level made by the class registry from the description (Lua
    // code of a table, to which "class" is added).
    Kesh::SmartPtr<GameLevel> create(const std::string& description = "{}") {
        run("desc = " + description + "; desc.class = 'GameLevel'");
        return app.registry().createFromTable<GameLevel>(run("return desc"));
    }

    // Ticks the level and then its trigger system, as the node tree does.
    void tick(GameLevel& level, int dt) {
        level.tick(dt);
        if (TriggerSystem* triggers = level.getTriggerSystem()) triggers->tick(dt);
    }

    ShiftTasks& tasks(GameLevel& level) { return static_cast<ShiftTasks&>(*level.getTaskSystem()); }

    // The profile in a challenge shift (episode 2, shift 2) whose challenge
    // is a C, registered under className.
    template <typename C>
    void onChallengeShiftWith(const char* className) {
        app.registry().registerShared<C>(className);
        run(std::string("challenges = { [2] = { [1] = { class = '") + className + "' } } }");
        profile->episode = 2;
        profile->shift = 2;
        profile->challenge = 1;
    }

    std::shared_ptr<ShiftProfile> profile;
    Kesh::SmartPtr<ShiftScene> scene;
};

}  // namespace ShiftFixture
