/*
 * Adds the rolling gurney to the queue chair. onWorkStart seats the actor as a chair does, then,
 * for a character in "walking to queue", lights the level's "ambulight" and "light" nodes, marks
 * the gurney in use and rolls it to rolledInX_. When the roll ends, onArrived sets the waiting
 * state and schedules the glow's fade-out. onPatientLeft rolls it out, and clearInUse runs at the
 * end of that roll.
 */
#include "game/world/stations/queue_gurney.h"

#include "game/world/characters/character.h"
#include "game/world/level/base_level.h"
#include "game/world/tasks/work_task.h"
#include "modifiers/anim_tree.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_position.h"
#include "script/application.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

// Milliseconds: the glow's fade in or out, and the wait after arrival before the fade-out starts.
constexpr int kGlowFade = 800, kGlowLinger = 2000;

// The level's node of that name under its game layer, or null.
GameNode* gurneyLevelNode(const char* name) {
    BaseLevel* level = BaseLevel::getCurrent();
    return level && level->getGameLayer() ? level->getGameLayer()->findChild(name, true) : nullptr;
}

// A roll of the gurney to x, then the function.
void rollGurney(QueueGurney* gurney, float x, std::function<void()> then) {
    BaseLevel* level = BaseLevel::getCurrent();
    // With no level or animation root nothing is scheduled, and the callback never runs.
    if (!level || !level->getAnimationRoot()) return;
    auto roll = ModifierPositionLine::create(gurney, x, QueueGurney::kRollTime);
    roll->setCurve(easeInOut);
    // The function modifier is chained after the roll, so `then` runs only when the roll finishes.
    level->getAnimationRoot()->add(roll)->add(ModifierFunction::create(gurney, std::move(then)));
}

}  // namespace

QueueGurney::QueueGurney() { setLuaClass("QueueGurney"); }

void QueueGurney::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<QueueChair>(state, "QueueGurney", "QueueChair");
    if (cls.isTable())
        LuaClassBinder<QueueGurney>(state, cls).property("rolledInX", &QueueGurney::getRolledInX,
                                                         &QueueGurney::setRolledInX);
}

bool QueueGurney::onWorkStart(WorkTask& task) {
    const bool started = QueueChair::onWorkStart(task);
    const SmartPtr<Character> actor(dynamic_cast<Character*>(task.getActor()));
    // The override of updateArrivalState does nothing, so placing in QueueChair::onWorkStart keeps
    // "walking to queue" and this check can still see it.
    if (!actor || actor->getState() != "walking to queue") return started;
    BaseLevel* level = BaseLevel::getCurrent();
    const ModifierPtr root = level ? level->getAnimationRoot() : nullptr;
    if (GameNode* glow = gurneyLevelNode("ambulight"); glow && root) {
        glow->setVisible(true);
        // Alpha is reset to 0 before the fade to 1, so the glow always fades in from fully
        // transparent.
        if (auto* settings = graphicsOf(glow)) settings->setAlpha(0);
        root->add(ModifierAlpha::create(glow, 1.0f, kGlowFade));
    }
    if (GameNode* lamp = gurneyLevelNode("light"); lamp && root)
        root->add(ModifierBlink::create(lamp, 0, 1, 150, 150, 100, 100, 6, easeInOut));
    inUse_ = true;
    const WeakRef<Character> rolled(actor.get());
    const WeakRef<QueueGurney> self(this);
    // Weak references make the callback do nothing if either the character or the gurney is
    // destroyed during the roll.
    rollGurney(this, rolledInX_, [rolled, self] {
        if (rolled.alive() && self.alive()) self.getUnchecked()->onArrived(rolled.getUnchecked());
    });
    return started;
}

void QueueGurney::onArrived(Character* character) {
    if (character) character->setState("waiting in queue");
    GameNode* glow = gurneyLevelNode("ambulight");
    BaseLevel* level = BaseLevel::getCurrent();
    if (!glow || !level || !level->getAnimationRoot()) return;
    // Drops modifiers still running on the glow, such as an unfinished fade-in, before the
    // fade-out is queued.
    if (Application* app = Application::instance; app && app->getAnimTree()) app->getAnimTree()->removeModifiersOf(glow);
    // The glow starts fading 2000 ms after arrival, is transparent 800 ms later, and is then
    // hidden.
    level->getAnimationRoot()->add(std::make_shared<ModifierDelay>(kGlowLinger))
        ->add(ModifierAlpha::create(glow, 0.0f, kGlowFade))
        ->add(makeModifierVisible(glow, ModifierVisible::Hide));
}

void QueueGurney::onPatientLeft(Character* character) {
    (void)character;
    const WeakRef<QueueGurney> self(this);
    // Every leave starts a roll-out; inUse_ stays true until that roll's end callback clears it.
    rollGurney(this, kRolledOutX, [self] {
        if (self.alive()) self.getUnchecked()->clearInUse();
    });
}
