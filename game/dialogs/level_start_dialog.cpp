/*
 * Fills and animates the level start dialog from the current player's progress. onShow calls fill,
 * which reads the selected episode and shift, their statistics and star thresholds, writes them
 * into named child nodes, moves or drops nodes on challenge and single-star days, clips the bar
 * through barFill and binds the buttons to onPlay and close. The dialog then scales in from zero
 * with input and pixel snapping off; the end of that animation, or a direct call when no scene
 * animation can be made, turns snapping back on. The file's helpers do nothing, or return empty
 * text, when the application, data manager or node is missing.
 */
#include "game/dialogs/level_start_dialog.h"

#include <algorithm>

#include "application/player_manager.h"
#include "files/data_manager.h"
#include "game/progress/player.h"
#include "game/progress/shift_calendar.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/level/whole_numbers.h"
#include "graphics/graphics_settings.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_transform.h"
#include "resources/resource_manager.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/script_globals.h"
#include "sprites/label.h"
#include "widgets/button.h"

namespace {

// A lit star's frame, a won reward's and a found mouse's.
constexpr int kLitFrame = 2;

using Kesh::utf8string;

// Returns empty text without an application or data manager, so the label it feeds is left blank.
utf8string startText(const utf8string& id) {
    Kesh::Application* app = Kesh::Application::instance;
    return app && app->getDataManager() ? app->getDataManager()->getText(id) : utf8string();
}

bool hasStartText(const utf8string& id) {
    Kesh::Application* app = Kesh::Application::instance;
    return app && app->getDataManager() && app->getDataManager()->hasText(id);
}

utf8string grouped(int value) { return utf8string::fromIntGrouped(value, Kesh::getDigitGroupingSymbol()); }

// Snapping to whole pixels on or off for the node and all below it.
void snapToPixels(Kesh::GameNode* root, bool on) {
    // The visitor returns 0 for every node and only sets the RoundPos flag on nodes that carry
    // graphics settings.
    Kesh::GameNode::findNodeIf(root, [on](Kesh::GameNode* node) {
        if (auto* settings = dynamic_cast<Kesh::GraphicsSettings*>(node)) settings->setFlag(Kesh::RoundPos, on);
        return 0;
    });
}

// The entry "goal" of the script table name [episode][number]; nil when
// any step is missing.
Kesh::LuaVar goalEntry(const char* name, int episode, int number) {
    Kesh::LuaVar table = Kesh::scriptGlobal(name);
    // Walks the keys in order with raw lookups: episode 2, number 3 reads name[2][3].goal, and the
    // first level that is not a table gives nil.
    for (int key : {episode, number}) {
        if (!table.isTable()) return Kesh::LuaVar();
        table = table.rawGet(Kesh::LuaVar::fromNumber(table.getState(), key));
    }
    return table.isTable() ? table.rawGetField("goal") : Kesh::LuaVar();
}

void showText(Kesh::Label* label, const utf8string& value) {
    if (label) label->setText(value);
}

void showFrame(Kesh::Sprite* sprite, int frame) {
    if (sprite) sprite->setFrame(frame);
}

void drop(Kesh::GameNode* node) {
    if (node) node->setObsolete(true);
}

}  // namespace

LevelStartDialog::LevelStartDialog() {
    setLuaClass("LevelStartDialog");
    setAutoSize(true);
}

// Does nothing when no scene is current; closing the dialog is left to whoever handles
// "start_game".
void LevelStartDialog::onPlay() {
    if (Kesh::Scene* scene = appCurrentScene()) scene->handleCommand("start_game", nullptr);
}

bool LevelStartDialog::isInside(float x, float y) {
    Kesh::GameNode* node = nullptr;
    // When "source" is absent or not a sprite, node stays null or the cast fails, and only the
    // dialog's own rectangle is tested.
    Kesh::LuaVar(luaMember("source")).getCppObject(node);
    if (auto* source = dynamic_cast<Kesh::Sprite*>(node); source && source->isInside(x, y)) return true;
    return Kesh::Sprite::isInside(x, y);
}

void LevelStartDialog::onShow() {
    DialogEx::onShow();
    // Filled first: the plate gives the dialog the size that its scale-in
    // fits to the screen.
    fill();
    snapToPixels(this, false);
    DialogEx::setInputActive(false);
    setScale(0.0f);
    if (Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string())) {
        // A weak reference, so a dialog destroyed before the scale-in ends is not called back.
        Kesh::WeakRef<LevelStartDialog> self(this);
        animation->add(Kesh::ModifierScale::create(this, fitScale(), kScaleInMs)->withCurve(Kesh::easeInOver))
            ->add(Kesh::ModifierFunction::create(this, [self] {
                if (Kesh::SmartPtr<LevelStartDialog> dialog = self.lock()) dialog->onShowAnimationFinished();
            }));
    } else {
        // No scene to animate in: shown as it is.
        setScale(fitScale());
        onShowAnimationFinished();
    }
}

void LevelStartDialog::onShowAnimationFinished() {
    DialogEx::onShowAnimationFinished();
    snapToPixels(this, true);
}

// Example: left 0, right 1000, stars at 100, 500, 900, thresholds 1000, 2000, 3000, best 1500: the
// first star is passed (prevX 100, prevScore 1000), the second is not, so fill = 100 + 400 * 500 /
// 1000 = 300 and reached is 1. With best 3000 or more the loop runs out, fill stays at right and
// reached is 3.
float LevelStartDialog::barFill(float left, float right, const float* starX, const int* thresholds, int stars,
                                int best, int* reached) {
    float prevX = left;
    double prevScore = 0;
    float fill = right;
    int lit = 0;
    for (int i = 0; i < stars; ++i) {
        const double score = thresholds[i];
        // Equal scores can only meet on the first star, with threshold 0 and a negative best; the
        // fill then stops at that star instead of dividing by zero.
        if (best < score) {
            // In doubles: a difference of two ints may pass the int range.
            fill = score == prevScore ? starX[i]
                                      : float(prevX + (starX[i] - prevX) * (best - prevScore) / (score - prevScore));
            break;
        }
        prevScore = score;
        prevX = starX[i];
        ++lit;
    }
    // reached counts only the stars before the first one missed, so later stars are never counted
    // even when their thresholds lie below best.
    if (reached) *reached = lit;
    // Thresholds or stars out of order could carry the fill past an end.
    return std::clamp(fill, std::min(left, right), std::max(left, right));
}

void LevelStartDialog::fill() {
    Player* player = getCurrentPlayer();
    // Without a current player no node is touched and the blueprint content stays.
    if (!player) return;
    const int episode = player->getEpisode();
    const int shift = player->getShift();
    const bool challenge = ShiftCalendar::isChallenge(episode, shift);
    const bool singleStar = ShiftCalendar::isPlainChallenge(episode, shift);
    const ShiftStatistics& record = player->getShiftStatistics(episode, shift);
    // Challenge days and story days are numbered separately, which the two header offsets below
    // rely on.
    const int number = challenge ? ShiftCalendar::challengeNumberByShift(episode, shift)
                                 : ShiftCalendar::storyNumberByShift(episode, shift);

    Kesh::Application* app = Kesh::Application::instance;
    if (app && app->getResourceManager()) {
        // The dialog takes the image's pixel size; without the resource manager or the image it
        // keeps its blueprint size.
        if (std::shared_ptr<Kesh::Image> background = app->getResourceManager()->getImage("background:start_dialog")) {
            setImage(background);
            resize(float(getImageWidth()), float(getImageHeight()));
        }
    }

    // Header.
    utf8string header;
    if (challenge) {
        player->addSuccessfulSequence("CHALLENGE_MAP_START");
        if (app && app->getPlayerManager()) app->getPlayerManager()->save();
        header = startText("DAY_START_CHALLENGE_HEADER");
        // Example: challenge 2 of episode 3 shows as 2 + 5 * 2 = 12; story day 3 of episode 2
        // shows as 3 + 10 * 1 = 13.
        header.replaceAll("%l", utf8string::fromInt(number + 5 * (episode - 1)));
    } else {
        header = startText("DAY_START_HEADER");
        header.replaceAll("%l", utf8string::fromInt(number + 10 * (episode - 1)));
    }
    // The room the day is played in ("ROOM_NAME_ward"), else the episode's.
    const utf8string room = utf8string("ROOM_NAME_") + player->roomOfSelectedShift();
    header.replaceAll("%r", hasStartText(room) ? startText(room)
                                               : startText(utf8string("ROOM_NAME") + utf8string::fromInt(episode)));
    showText(getChild<Kesh::Label>("header"), header);

    // Best score and thresholds.
    const int best = record.highScore;
    int thresholds[3];
    // getStarScore counts stars from 1, the arrays here from 0.
    for (int i = 0; i < 3; ++i) thresholds[i] = getStarScore(episode, shift, i + 1);
    // A single-star day hides its best score until the star is reached; a best of 0 or less also
    // shows "0".
    const bool showScore = !(singleStar && best < thresholds[0]);
    showText(getChild<Kesh::Label>("score"), showScore && best > 0 ? grouped(best) : utf8string("0"));
    Kesh::Sprite* stars[3];
    Kesh::Label* values[3];
    for (int i = 0; i < 3; ++i) {
        const utf8string n = utf8string::fromInt(i + 1);
        stars[i] = getChild<Kesh::Sprite>(n + "star");
        values[i] = getChild<Kesh::Label>(n + "star_value");
    }
    showText(values[0], grouped(thresholds[0]));
    auto* mouse = getChild<Kesh::Sprite>("mouse");
    auto* reward = getChild<Kesh::Sprite>("reward");
    showFrame(reward, record.challengeCompleted ? 1 : 0);
    if (singleStar) {
        // The first star and its value take the third's x before the second and third are dropped,
        // so the bar measures up to that position.
        if (values[0] && values[2]) values[0]->setX(values[2]->getX());
        if (stars[0] && stars[2]) stars[0]->setX(stars[2]->getX());
        // Dropped nodes are only marked obsolete; their pointers stay in the arrays, but the bar
        // reads only the first count of them.
        for (int i = 1; i < 3; ++i) {
            drop(stars[i]);
            drop(values[i]);
        }
    } else {
        for (int i = 1; i < 3; ++i) showText(values[i], grouped(thresholds[i]));
    }

    // Reward and mouse.
    if (challenge) {
        // Alone in the row of the mouse and the reward: in its middle.
        if (Kesh::GameNode* title = findChild("reward_title", true)) title->setX(getWidth() / 2);
        if (reward) reward->setX(getWidth() / 2);
        // A challenge day never shows the found mouse, because the mouse check sits in the else
        // branch.
        drop(findChild("mouse_title", true));
        drop(mouse);
    } else if (record.mouseFound) {
        showFrame(mouse, 1);
    }

    // The bar, filled up to the best score between the stars.
    if (auto* bar = getChild<Kesh::Sprite>("bar")) {
        // The fill starts at the bar's left end, so a hidden score or any missing star leaves the
        // bar empty.
        float fillX = bar->getLeft();
        const int count = singleStar ? 1 : 3;
        if (showScore && std::all_of(stars, stars + count, [](Kesh::Sprite* s) { return s != nullptr; })) {
            float starX[3];
            for (int i = 0; i < count; ++i) starX[i] = stars[i]->getX();
            int reached = 0;
            fillX = barFill(bar->getLeft(), bar->getRight(), starX, thresholds, count, best, &reached);
            // Only the reached stars get kLitFrame; the rest keep their blueprint frame.
            for (int i = 0; i < reached; ++i) stars[i]->setFrame(kLitFrame);
        }
        // The clip spans the bar's whole height; only its right edge follows the score.
        bar->setClipRect(0, bar->getTop(), fillX, bar->getTop() + bar->getHeight());
    }

    // Teaser and goal.
    const utf8string prefix = utf8string::fromInt(episode) + "_" + utf8string::fromInt(number);
    const utf8string key = challenge ? utf8string("TEASER") : utf8string("STORY_TEASER");
    showText(getChild<Kesh::Label>("teaser_title"), startText(key + prefix));
    const Kesh::LuaVar goalValue = goalEntry(challenge ? "challenges" : "storyChallenges", episode, number);
    // A missing goal entry counts as 1; otherwise the entry goes through the player's difficulty
    // and is made a whole number.
    const int goal = goalValue.isNil() ? 1 : WholeNumbers::fromNumber(player->getDifficultyValue(goalValue));
    // A challenge day the game gives no challenge is played for its star
    // (and has no goal text of its own to look up).
    utf8string goalText =
        challenge && !ChallengeManager::checkChallengeEntry(episode, shift, number) ? startText("CHALLENGE_STAR_ONLY")
        : hasStartText(key + prefix + "_TEXT")                                       ? startText(key + prefix + "_TEXT")
                                                                                     : startText(utf8string("CHALLENGE") + prefix);
    goalText.replaceAll("%g", grouped(goal));
    showText(getChild<Kesh::Label>("teaser"), goalText);

    // Buttons.
    Kesh::WeakRef<LevelStartDialog> self(this);
    if (auto* play = getChild<Kesh::Button>("play")) {
        Kesh::setLuaFunction(play->getOnClick(), [self](Kesh::LuaVar) {
            if (Kesh::SmartPtr<LevelStartDialog> dialog = self.lock()) dialog->onPlay();
        });
        // A new player finds play in the middle.
        if (player->getUnlockedEpisode() <= 1 && player->getUnlockedShift() <= 3) play->setX(getWidth() / 2);
    }
    if (auto* close = getChild<Kesh::Button>("close")) {
        Kesh::setLuaFunction(close->getOnClick(), [self](Kesh::LuaVar) {
            if (Kesh::SmartPtr<LevelStartDialog> dialog = self.lock()) dialog->close();
        });
    }
}

void LevelStartDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "LevelStartDialog", "DialogEx");
}
