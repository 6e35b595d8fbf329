/*
 * Builds bonus floaters from Lua setup tables and queues them on the level's floater layer.
 * createGenericFloater fills a centered setup table and passes it to createFloater, which returns
 * null when the floater ends up without a parent.
 */
#include "game/sprites/bonus_floater.h"
#include "game/world/level/base_level.h"
#include "modifiers/modifier.h"
#include "script/application.h"
#include "script/lua_state.h"

using namespace Kesh;

BonusFloater* BaseLevel::createFloater(const LuaVar& setup) {
    SmartPtr<BonusFloater> floater(new BonusFloater(this, setup));
    // The layer's reference keeps it; without a layer it goes with ours.
    return floater->getParent() ? floater.get() : nullptr;
}

BonusFloater* BaseLevel::createGenericFloater(const utf8string& textId, float x, float y, const utf8string& name) {
    Application* app = Application::instance;
    // The setup table needs a Lua state, so without one no floater is made.
    if (!app || !app->getLuaState()) return nullptr;
    LuaVar setup = app->getLuaState()->newTable();
    setup["name"] = name;
    setup["textId"] = textId;
    setup["x"].assignNumber(x);
    setup["y"].assignNumber(y);
    setup["align"] = "center";
    return createFloater(setup);
}

void BaseLevel::enqueueFloater(BonusFloater* floater) {
    // Without a floater layer, nothing is queued.
    if (floaterLayer_) floaterLayer_->enqueue(floater);
}

std::shared_ptr<Modifier> BaseLevel::getLevelAnimationRoot() { return animationRoot_; }
