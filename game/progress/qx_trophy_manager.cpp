/*
 * Measures each trophy's progress on the current profile and awards it once it reaches its goal.
 * measure picks the count by type: an episode trophy looks at the episode's last story shift, and
 * the other trophies read the profile's shift records, statistics, upgrades or award flags, or the
 * running level for the full house. checkTrophyProgress compares that count with getGoal and, when
 * asked, calls awardTrophy. awardTrophy records the trophy's id as a profile upgrade and shows the
 * popup, and a new award then saves the profiles.
 */
#include "game/progress/qx_trophy_manager.h"

#include "application/engine_application.h"
#include "application/player_manager.h"
#include "core/debug_output.h"
#include "game/progress/game_statistics.h"
#include "game/progress/player.h"
#include "game/progress/shift_calendar.h"
#include "game/progress/shift_statistics.h"
#include "game/progress/trophy.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/stations/work_station.h"
#include "nodes/game_tree.h"
#include "nodes/task_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

// The six episode finishes come first, then third stars, challenges and the full house; the shop,
// presents and all-trophies types are not checked here.
const std::array<int, 9> QXTrophyManager::kLevelDoneChecks = {
    kEpisode1Trophy, kEpisode2Trophy, kEpisode3Trophy, kEpisode4Trophy, kEpisode5Trophy,
    kEpisode6Trophy, kThirdStarsTrophy, kChallengesTrophy, kFullHouseTrophy};

namespace {

// A count from a float, truncated toward zero into the int range (NaN 0).
int wholeCount(float value) {
    // Written as a negated comparison so that NaN, which compares false, returns 0 together with
    // zero and negative values, e.g. -3.5 gives 0.
    if (!(value > 0.0f)) return 0;
    // Casting a float at or above 2^31 to int is undefined, so such values are capped instead,
    // e.g. 3e9 gives 2147483647.
    if (value >= 2147483647.0f) return 2147483647;
    return static_cast<int>(value);
}

// The episode whose finish the type stands for; 0 for the other types.
int finishedEpisodeOf(int type) {
    // The type constants are not in episode order (kEpisode3Trophy is 0), so a switch maps them
    // rather than arithmetic.
    switch (type) {
        case QXTrophyManager::kEpisode1Trophy: return 1;
        case QXTrophyManager::kEpisode2Trophy: return 2;
        case QXTrophyManager::kEpisode3Trophy: return 3;
        case QXTrophyManager::kEpisode4Trophy: return 4;
        case QXTrophyManager::kEpisode5Trophy: return 5;
        case QXTrophyManager::kEpisode6Trophy: return 6;
        default: return 0;
    }
}

// The story shift's best score reaches the star's threshold (a shift never
// played, best score -1, reaches none).
bool storyShiftStarred(const Player& player, int episode, int story, int star) {
    // Story numbers sit at different shifts in episode 1 and the later episodes, so the calendar
    // turns the story number into a shift before the record is read.
    const int shift = ShiftCalendar::shiftByStoryNumber(episode, story);
    return player.getShiftStatistics(episode, shift).highScore >= getStarScore(episode, shift, star);
}

// The shop's items: the entries of the tables of the global "shopDesc",
// each passed its "upgradeGroup" as text.
template <class Visit>
int countShopItems(Visit visit) {
    // Without an application or Lua state nothing is visited and the count is 0; getGoal then
    // gives the shop trophy a goal of 0, which checkTrophyProgress never awards.
    Application* app = Application::instance;
    if (!app || !app->getLuaState()) return 0;
    const LuaVar shops = app->getGlobal("shopDesc").toLuaVar();
    if (!shops.isTable()) return 0;
    int count = 0;
    for (const auto& shop : shops) {
        // A shop value that is not a table is neither counted nor visited.
        if (!shop.value.isTable()) continue;
        for (const auto& item : shop.value) {
            ++count;
            // An item that is not a table, or has no upgradeGroup, still counts toward the total
            // but is visited with empty text.
            const LuaVar group = item.value.isTable() ? item.value.get("upgradeGroup") : LuaVar();
            visit(group.isNil() ? utf8string() : group.toString());
        }
    }
    return count;
}

int measure(const QXTrophyManager& manager, Player& player, int type) {
    // Story kStoryShifts is the episode's last story shift; star 1 on it finishes the episode. The
    // 10 equals every episode trophy's goal in getGoal, so one such star reaches the goal at once.
    if (const int episode = finishedEpisodeOf(type))
        return storyShiftStarred(player, episode, ShiftCalendar::kStoryShifts, 1) ? 10 : 0;
    GameStatistics& statistics = player.getStatistics();
    int count = 0;
    switch (type) {
        case QXTrophyManager::kChallengesTrophy:
            // Each completed challenge flag adds 1 over the whole record grid.
            for (int episode = 1; episode <= Player::kRecordEpisodes; ++episode)
                for (int shift = 1; shift <= Player::kRecordShifts; ++shift)
                    count += player.getShiftStatistics(episode, shift).challengeCompleted;
            return count;
        case QXTrophyManager::kShopTrophy:
            // Only items whose group is non-empty and owned as an upgrade count; two items sharing
            // an owned group both count.
            countShopItems([&](const utf8string& group) { count += !group.empty() && player.hasUpgrade(group); });
            return count;
        case QXTrophyManager::kQuickTreatmentTrophy: return statistics.numTimesQuickBonus;
        case QXTrophyManager::kCarriedProductTrophy: return statistics.hasFemaleIntuition ? 1 : 0;
        case QXTrophyManager::kMinigamesTrophy: return statistics.masteredMinigames.size();
        case QXTrophyManager::kEntertainingTrophy: return statistics.patientsEntertained;
        // Meters are fractional; e.g. 12.9 meters count as 12 toward the goal of 40000.
        case QXTrophyManager::kWalkingTrophy: return wholeCount(statistics.getMetersTraveled());
        case QXTrophyManager::kThirdStarsTrophy:
            for (int episode = 1; episode <= Player::kRecordEpisodes; ++episode)
                for (int story = 1; story <= ShiftCalendar::kStoryShifts; ++story)
                    count += storyShiftStarred(player, episode, story, 3);
            return count;
        case QXTrophyManager::kFullHouseTrophy: return QXTrophyManager::measureFullHouse();
        case QXTrophyManager::kMouseTrophy: return player.countFoundMice();
        case QXTrophyManager::kPresentsTrophy:
            // Presents are the upgrades diamond1 to diamond13, as Presents::presentName names
            // them.
            for (int n = 1; n <= 13; ++n) count += player.hasUpgrade(utf8string::format("diamond%d", n));
            return count;
        case QXTrophyManager::kAllTrophiesTrophy:
            // The trophy counts itself while still unawarded as 0, so with the other 17 awarded
            // the count is 17, which meets its goal of 17.
            for (int t = 0; t < QXTrophyManager::kTrophyCount; ++t) count += manager.isAwarded(t);
            return count;
        default: return 0;
    }
}

// Every work station under the node (obsolete subtrees passed over) holds
// someone; counts them into found.
bool workStationsOccupied(GameNode* node, int& found) {
    // The walk is depth-first and goes into every child, station or not, so a station nested
    // inside another node or station is found too.
    for (GameNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        // An obsolete node and everything under it is passed over.
        if (child->isObsolete()) continue;
        if (auto* station = dynamic_cast<WorkStation*>(child)) {
            ++found;
            // The first empty station ends the whole walk with false; found then holds only the
            // stations seen so far.
            if (!station->getOccupant(0)) return false;
        }
        if (!workStationsOccupied(child, found)) return false;
    }
    return true;
}

}  // namespace

QXTrophyManager::QXTrophyManager() : iTask("QXTrophyManager") {
    setLuaClass("QXTrophyManager");
    // One Trophy per type, so trophies_ holds no null for 0..17; isAwarded and awardTrophy rely on
    // that.
    for (int type = 0; type < kTrophyCount; ++type) trophies_[type] = std::make_shared<Trophy>(type);
}

QXTrophyManager::~QXTrophyManager() {
    Application* app = Application::instance;
    // Unregisters this task so the task manager keeps no pointer to it after destruction.
    if (app && app->getTaskManager()) app->getTaskManager()->removeTask(this);
}

// A temporary Trophy is built only for its id; the type is not range-checked.
utf8string QXTrophyManager::trophyId(int type) { return Trophy(type).getId(); }

const std::shared_ptr<Trophy>& QXTrophyManager::getTrophy(int type) const {
    // A static empty pointer, so the reference returned for an unknown type stays valid after the
    // call.
    static const std::shared_ptr<Trophy> none;
    return type >= 0 && type < kTrophyCount ? trophies_[type] : none;
}

int QXTrophyManager::getGoal(int type) const {
    // Indexed by the type constants, e.g. kWalkingTrophy (12) gives 40000; the kShopTrophy slot is
    // never read because of the next line.
    static const int goals[kTrophyCount] = {10, 90, 10, 10, 0, 750, 1, 10, 18, 50, 10, 10, 40000, 60, 1, 60, 13, 17};
    if (type == kShopTrophy) return countShopItems([](const utf8string&) {});
    return type >= 0 && type < kTrophyCount ? goals[type] : 0;
}

int QXTrophyManager::measureFullHouse() {
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level) return 0;
    int stations = 0;
    // A level without a game layer skips the station check, and a layer with no stations passes
    // it.
    if (level->getGameLayer() && !workStationsOccupied(level->getGameLayer(), stations)) return 0;
    // Any level that is not a GameLevel has no checkout and measures 0.
    auto* shift = dynamic_cast<GameLevel*>(level);
    // A shift without a checkout desk has no full house.
    return shift && shift->getCheckout() && shift->getCheckout()->getOccupant(0) ? 1 : 0;
}

int QXTrophyManager::checkTrophyProgress(int type, bool award) {
    if (type < 0 || type >= kTrophyCount) return -1;
    Player* player = getCurrentPlayer();
    // No profile gives progress 0, unlike an unknown type's -1.
    if (!player) return 0;
    const int progress = measure(*this, *player, type);
    // A goal of 0 (a shop without items) is no goal to reach.
    const int goal = getGoal(type);
    // awardTrophy runs only once the goal is met, and it returns false for a trophy already
    // awarded, so the profiles are saved only for a new award.
    if (award && goal > 0 && progress >= goal && awardTrophy(type, true)) {
        Application* app = Application::instance;
        // A failed save is only reported; the award stays in the profile in memory.
        if (app && app->getPlayerManager() && !app->getPlayerManager()->save())
            outputDebugText("The trophy \"" + trophyId(type) +
                            "\" is awarded, but the profiles could not be saved; it is saved with them next time.\n");
    }
    return progress;
}

bool QXTrophyManager::isAwarded(int type) const {
    return type >= 0 && type < kTrophyCount && trophies_[type]->isAwarded();
}

bool QXTrophyManager::awardTrophy(int type, bool showPopup) {
    Player* player = getCurrentPlayer();
    if (!player || type < 0 || type >= kTrophyCount || isAwarded(type)) return false;
    // The award is the profile's upgrade named by the id, e.g. kShopTrophy (4) becomes "trophy5".
    player->buyUpgrade(trophies_[type]->getId());
    if (showPopup) {
        // Outside an EngineApplication the parent is null, and showAwardPopup then returns without
        // showing anything.
        auto* app = dynamic_cast<EngineApplication*>(Application::instance);
        showAwardPopup(type, app ? app->getGameTree().get() : nullptr);
    }
    return true;
}

void QXTrophyManager::registerLuaClass(LuaState* state) {
    LuaVar cls = Kesh::registerLuaClass(state, "QXTrophyManager", "");
    // checkTrophyGoalReached always awards when the goal is met and returns the progress count,
    // not a flag.
    LuaClassBinder<QXTrophyManager>(state, cls)
        .method("getGoal", [](QXTrophyManager* m, int type) { return m->getGoal(type); })
        .method("awardTrophy", [](QXTrophyManager* m, int type, bool popup) { return m->awardTrophy(type, popup); })
        .method("checkTrophyGoalReached",
                [](QXTrophyManager* m, int type) { return m->checkTrophyProgress(type, true); });
}
