#include "game/dialogs/level_done_dialog.h"

#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/world/level/end_level_info.h"
#include "game/world/level/game_level.h"
#include "script/lua_binding.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;

LevelDoneDialog::LevelDoneDialog() { setLuaClass("LevelDoneDialog"); }

void LevelDoneDialog::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<DialogEx>(state, "LevelDoneDialog", "DialogEx");
}

void LevelDoneDialog::onShow() {
    DialogEx::onShow();
    if (!results_) return;
    // A won shift may finish an episode, reach a third star or a challenge,
    // or end with a full house: those trophies are checked, in this order.
    if (Player* player = getCurrentPlayer(); player && results_->won)
        for (int type : QXTrophyManager::kLevelDoneChecks) player->getTrophyManager().checkTrophyProgress(type, true);
    if (auto* score = dynamic_cast<Label*>(findChild("score", true)))
        score->setText(utf8string::fromInt(results_->score));
    WeakRef<LevelDoneDialog> self(this);
    if (auto* proceed = dynamic_cast<Button*>(findChild("continue", true))) {
        setLuaFunction(proceed->getOnClick(), [self]() {
            if (SmartPtr<LevelDoneDialog> dialog = self.lock()) dialog->onContinue();
        });
        proceed->addFireKey('\n');
    }
    if (auto* replay = dynamic_cast<Button*>(findChild("replay", true))) {
        if (results_->won) {
            replay->setObsolete(true);
        } else {
            setLuaFunction(replay->getOnClick(), [self]() {
                if (SmartPtr<LevelDoneDialog> dialog = self.lock()) dialog->onReplay();
            });
        }
    }
}

void LevelDoneDialog::onContinue() {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    if (!level) return;
    SmartPtr<LevelDoneDialog> hold(this);
    level->leave();
    close();
}

void LevelDoneDialog::onReplay() {
    LevelScene* scene = LevelScene::current();
    if (scene && results_) scene->startShift(results_->episode, results_->shift);
}
