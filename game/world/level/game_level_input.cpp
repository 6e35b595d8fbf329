// The shift level's part of the input routing: the challenge bar that a
// press closes, the trays looked at before any object, when input counts as
// enabled, and the reveal of hidden objects that scripts tick themselves.

#include "game/world/challenges/challenge_bar.h"
#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/objects/object.h"
#include "game/world/stations/tray.h"
#include "game/world/tasks/task_system.h"
#include "scenes/dialog.h"

using namespace Kesh;

namespace {

// Whether the table's class, or a class it derives from, has that name.
bool isOfLuaClass(const LuaVar& table, const char* className) {
    LuaVar cls = table.isTable() ? table.getMetatable() : LuaVar();
    // The class chain is short; the bound only guards against a cycle.
    for (int depth = 0; cls.isTable() && depth < 256; ++depth) {
        const LuaVar name = cls.rawGetField("__name");
        if (name.isString() && name.toString() == className) return true;
        cls = cls.rawGetField("__base");
    }
    return false;
}

}  // namespace

bool GameLevel::onMouseLeftDown(MouseMessageData* mouse) {
    if (!mouse) return false;
    if (challengeBar_ && !challengeBar_->isHeldOpen() && challengeBar_->isOpen())
        challengeBar_->setOpen(false, 3000, false);
    return BaseLevel::onMouseLeftDown(mouse);
}

bool GameLevel::isInputEnabled() {
    if (!((getHero() && canPlay()) || inputAlwaysEnabled_)) return false;
    if (getStoryDepth() > 0) return false;
    return inputUnderOpenDialogs();
}

bool GameLevel::allowsInputUnder(Dialog* dialog) {
    return dialog->getName() == "shift_close" || isOfLuaClass(dialog->getLuaTable(), "Gestures");
}

void GameLevel::updateObjectUnderCursor(float x, float y) {
    if (isInputEnabled()) {
        // The copy keeps the trays while their hit tests run scripts.
        const KeshVector<SmartPtr<Tray>> trays = trays_;
        for (const SmartPtr<Tray>& tray : trays) {
            if (tray && tray->showsImage() && tray->isInside(x, y)) {
                setMouseOverObject(tray.get());
                return;
            }
        }
    }
    updateMouseOver(x, y);
}

void GameLevel::mouseTick(Object* object, int dt) {
    if (!object) return;
    const SmartPtr<Object> keep(object);
    object->tick(dt);
    if (!object->clickable() || !object->inputActive() || object->isVisible()) return;
    GameLevel* level = getCurrentGameLevel();
    if (!level || !level->canPlay() || level->isShiftClosed()) return;
    if (TaskSystem* tasks = level->getTaskSystem(); tasks && tasks->isActorInAnimation(level->getHero())) return;
    const LuaVar table = object->getLuaTable();
    if (!table.isTable()) return;
    const LuaVar delay = table.get("showDelay");
    const int left = WholeNumbers::saturated(
        int64_t(delay.isNumber() ? WholeNumbers::fromNumber(delay.toNumber()) : 0) - dt);
    object->luaMember("showDelay").assignNumber(left);
    if (left <= 0) object->luaMember("doShow").callMethodIfCallable();
}
