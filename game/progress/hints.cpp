/*
 * Runs the hint manager's arrows and dialogs: scripts reach placeArrow, removeArrow,
 * successfulSequence and shownArrow through the Lua class, and placeArrow turns a script's table
 * into addArrow, while queueHintDialog and addHintDialog append dialog descriptions to dialogs_.
 * Each tick calls update, which on every second frame drops all arrows when hints are off or a
 * story holds the level, runs the automatic hints, lets a non-empty dialog queue take the frame,
 * and otherwise has selectArrow pick one arrow that showArrow displays. arrows_, dialogs_ and
 * currentArrow_ are shared by all of these; dropOtherArrows removes the display node of every
 * arrow but the shown one.
 */
#include "game/progress/hints.h"

#include <climits>

#include "application/game_settings.h"
#include "game/progress/player.h"
#include "game/sprites/sprite_ext.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_layer.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"

namespace {

// Indexed by HintArrowDirection: "down" is 0, "left" 1, "up" 2, "right" 3; addArrow turns a
// target's "hintArrowDirection" string into the matching index.
constexpr const char* kDirectionNames[] = {"down", "left", "up", "right"};

// The node a script names: a sprite object, or a node's name in the
// current level.
Kesh::GameNode* scriptNode(const Kesh::LuaVar& value) {
    // A string is looked up by name in the current level (null without a level); any other value
    // must wrap a node, or the result is null.
    if (value.isString()) {
        BaseLevel* level = BaseLevel::getCurrent();
        return level ? level->findNode(value.toString(), true) : nullptr;
    }
    Kesh::GameNode* node = nullptr;
    return value.getCppObject(node) ? node : nullptr;
}

// The first of the key and the position that holds a value of the type.
template <typename T, typename Read>
void readSetting(const Kesh::LuaVar& table, const char* key, int position, T& out, Read read) {
    // The key is tried first; when it is missing or holds the wrong type, the position is read.
    // When both fail, out keeps the caller's default.
    if (!read(table, key, out)) read(table, position, out);
}

// Hints are off when the profile hides them, or when settings exist and "usehints" is false; a
// missing application or settings leaves them on.
bool hintsSwitchedOff(const Player& player) {
    if (!player.getShowHints()) return true;
    Kesh::Application* app = Kesh::Application::instance;
    return app && app->getSettings() && !app->getSettings()->getBool("usehints");
}

}  // namespace

Hints::Hints() { setLuaClass("Hints"); }

Hints::~Hints() = default;

void Hints::setup(const Kesh::LuaVar& table) {
    Kesh::GameNode::setup(table);
    Kesh::LuaState* state = getLuaState();
    const Kesh::LuaVar wait = state ? Kesh::LuaVar(state->getGlobals()["DEFAULT_HINT_ARROW_WAIT_DURATION"])
                                    : Kesh::LuaVar();
    // A non-number global gives 0. Otherwise the value is truncated and then clamped to int:
    // 2500.7 becomes 2500, and 1e12 becomes INT_MAX.
    const int64_t ms = wait.isNumber() ? Kesh::LuaSafe::truncateToInt(wait.toNumber()) : 0;
    defaultWaitDuration_ = static_cast<int>(ms < INT_MIN ? INT_MIN : ms > INT_MAX ? INT_MAX : ms);
}

// --- the Lua surface ------------------------------------------------------------------------------

void Hints::placeArrow(const Kesh::LuaVar& table) {
    // A call without a table does nothing.
    if (!table.isTable()) return;
    // The where parameter is auto so that one reader serves both the string key and the integer
    // position.
    const auto number = [](const Kesh::LuaVar& t, auto where, float& out) { return t.getFloat(where, out); };
    const auto integer = [](const Kesh::LuaVar& t, auto where, int& out) { return t.getInt(where, out); };
    const auto boolean = [](const Kesh::LuaVar& t, auto where, bool& out) { return t.getBool(where, out); };
    const auto string = [](const Kesh::LuaVar& t, auto where, Kesh::utf8string& out) {
        return t.getString(where, out);
    };
    float importance = 0;
    readSetting(table, "importance", 1, importance, number);
    Kesh::utf8string id;
    readSetting(table, "arrowId", 2, id, string);
    Kesh::GameNode* target = scriptNode(table.get("sprite"));
    if (!target) target = scriptNode(table.get(3));
    Kesh::GameNode* owner = nullptr;
    if (!table.get("owner").getCppObject(owner)) table.get(4).getCppObject(owner);
    int direction = 0;
    // Both settings write direction, so "arrowType" (or [6]) wins over "type" when both are
    // present; with neither, the arrow points down (0).
    readSetting(table, "type", 5, direction, integer);
    readSetting(table, "arrowType", 6, direction, integer);
    bool mayCancel = false;
    readSetting(table, "mayCancelCurrentHint", 7, mayCancel, boolean);
    bool mayBeCancelled = true;
    readSetting(table, "mayBeCancelledByOtherHint", 8, mayBeCancelled, boolean);
    // The default is 0, not negative, so a script that gives no wait gets none; only a negative
    // value makes addArrow use defaultWaitDuration_.
    int waitDuration = 0;
    readSetting(table, "waitDuration", 9, waitDuration, integer);
    // "autoRemove" is read twice: as a number for the shadow's strength and
    // as a boolean for the automatic removal.
    float shadowStrength = 1.0f;
    readSetting(table, "autoRemove", 10, shadowStrength, number);
    Kesh::PointF offset;
    // The "offset" key is used only when it holds a table; otherwise [11] is tried.
    const Kesh::LuaVar offsetValue = table.get("offset").isTable() ? table.get("offset") : table.get(11);
    if (offsetValue.isTable()) offset = Kesh::pointFromLua(offsetValue);
    bool autoRemove = false;
    // Position 11 also serves the offset. A table there fails this boolean read, so autoRemove
    // keeps false.
    readSetting(table, "autoRemove", 11, autoRemove, boolean);
    addArrow(id, target, owner, direction, mayCancel, mayBeCancelled, waitDuration, shadowStrength, offset,
             autoRemove, importance);
}

void Hints::removeArrow(const Kesh::LuaVar& value) {
    Kesh::LuaVar what = value;
    bool animated = true;
    // A table whose "__cpp" field is light userdata is a wrapped object (a sprite), not an
    // argument list, and is used as it is.
    if (value.isTable() && !value.get("__cpp").isLightUserdata()) {
        what = value.get(1);
        bool flag = true;
        // Animation stays on unless [2] is a boolean false.
        if (value.getBool(2, flag)) animated = flag;
    }
    Kesh::GameNode* node = nullptr;
    // An id removes the records and their nodes; an object removes only that node, and the records
    // keep their arrowSprite.
    if (what.isString())
        removeArrowsById(what.toString(), animated);
    else if (what.getCppObject(node) && node)
        removeArrowSprite(node, animated);
}

void Hints::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<Kesh::GameNode>(state, "Hints", "GameNode");
    Kesh::LuaClassBinder<Hints>(state, cls)
        .method("successfulSequence",
                [](Hints*, const Kesh::utf8string& id) {
                    // Without a current player the sequence is not recorded.
                    if (Player* player = getCurrentPlayer()) player->addSuccessfulSequence(id);
                })
        .method("placeArrow", &Hints::placeArrow)
        .method("removeArrow", &Hints::removeArrow)
        .getter("shownArrow", [](Hints* hints) { return hints->shownArrow(); });
}

// For example, the arrow "mouse" hanging at the node "counter" gives "mouse@counter"; if the
// target is gone, it gives "mouse@".
Kesh::utf8string Hints::shownArrow() const {
    const ArrowPtr& arrow = currentArrow_;
    if (!arrow || !arrow->arrowSprite) return Kesh::utf8string();
    const Kesh::SmartPtr<Kesh::GameNode> target = arrow->attachedTo.lock();
    return arrow->arrowId + "@" + (target ? target->getName() : Kesh::utf8string());
}

// --- arrows and dialogs ---------------------------------------------------------------------------

void Hints::addArrow(const Kesh::utf8string& id, Kesh::GameNode* target, Kesh::GameNode* owner, int direction,
                     bool mayCancelCurrentHint, bool mayBeCancelledByOtherHint, int waitDuration,
                     float shadowStrength, const Kesh::PointF& offset, bool autoRemove, float importance) {
    Player* player = getCurrentPlayer();
    if (!target || !player) return;
    // A hint counts as learned when the player may no longer be shown it.
    const bool learned = !player->canShowHint(id);
    // The bonus lifts every unlearned arrow far above ordinary importances: 5 becomes 10000005.
    if (!learned) importance += kUnlearnedBonus;

    ArrowPtr arrow;
    // Arrows are matched by id. A renewed arrow keeps its waitDuration and waited, so a script
    // placing it every frame does not restart its wait.
    for (const ArrowPtr& a : arrows_)
        if (a->arrowId == id) {
            arrow = a;
            break;
        }
    if (!arrow) {
        arrow = std::make_shared<HintArrowDescription>();
        arrow->arrowId = id;
        // The wait is chosen only when the arrow is created. Special ids win over the given wait,
        // and learned hints win over the special ids.
        if (learned)
            arrow->waitDuration = kLearnedWait;
        else if (id == "cleaner")
            arrow->waitDuration = kCleanerWait;
        else if (id == "mouse" || id == "patients waiting at dirty station")
            arrow->waitDuration = 0;
        else
            arrow->waitDuration = waitDuration >= 0 ? waitDuration : defaultWaitDuration_;
        arrows_.pushBack(arrow);
    }

    Kesh::utf8string side;
    // A string that matches none of the four names leaves the given direction.
    if (target->getString("hintArrowDirection", side))
        for (int i = 0; i < 4; ++i)
            if (side == kDirectionNames[i]) direction = i;

    arrow->target = target;
    arrow->owner = owner;
    arrow->direction = direction;
    arrow->importance = importance;
    arrow->mayCancelCurrentHint = mayCancelCurrentHint;
    arrow->mayBeCancelledByOtherHint = mayBeCancelledByOtherHint;
    arrow->shadowStrength = shadowStrength;
    arrow->offset = offset;
    arrow->autoRemove = autoRemove;
    // Marking the arrow active puts it back into the selection.
    arrow->active = true;
}

void Hints::removeArrowsById(const Kesh::utf8string& id, bool animated) {
    Kesh::KeshVector<Kesh::GameNode*> removed;
    // i is not advanced after an erase, so the next element, which has moved into slot i, is
    // checked.
    for (int i = 0; i < arrows_.size();) {
        if (arrows_[i]->arrowId != id) {
            ++i;
            continue;
        }
        const ArrowPtr arrow = arrows_[i];
        if (arrow->arrowSprite) {
            // The nodes removed here are remembered so that the layer sweep below does not mark
            // them obsolete while they shrink.
            removed.pushBack(arrow->arrowSprite.get());
            removeArrowSprite(arrow->arrowSprite.get(), animated);
            arrow->arrowSprite = nullptr;
        }
        // Clearing currentArrow_ keeps the frame from holding on to a record that has left the
        // list.
        if (currentArrow_ == arrow) currentArrow_ = nullptr;
        arrows_.erase(i);
    }
    // Arrows drawn for the id by other means go too.
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level) return;
    // Layer 7 is searched only when the level has more than 7 layers. Only direct children of each
    // layer are checked.
    for (Kesh::GameNode* layer :
         {level->getLayers().size() > 7 ? static_cast<Kesh::GameNode*>(level->getLayer(7)) : nullptr,
          static_cast<Kesh::GameNode*>(level->getTopLayer())}) {
        if (!layer) continue;
        for (Kesh::GameNode* child = layer->getFirstChild(); child; child = child->getNextSibling())
            if (child->getName() == id && !removed.contains(child)) child->setObsolete(true);
    }
}

void Hints::queueHintDialog(const Kesh::utf8string& id, Kesh::GameNode* object, int anchorKind,
                            const Kesh::PointF& anchorPoint, bool anchorFlag) {
    Kesh::KeshVector<Kesh::WeakRef<Kesh::GameNode>> targets;
    // A null object gives a dialog with no targets and no anchor node.
    if (object) targets.pushBack(Kesh::WeakRef<Kesh::GameNode>(object));
    addHintDialog(id, targets, object, anchorKind, anchorPoint, anchorFlag);
}

void Hints::addHintDialog(const Kesh::utf8string& id,
                          const Kesh::KeshVector<Kesh::WeakRef<Kesh::GameNode>>& targets, Kesh::GameNode* object,
                          int anchorKind, const Kesh::PointF& anchorPoint, bool anchorFlag) {
    Player* player = getCurrentPlayer();
    // Without a player, or for a learned hint, nothing is queued.
    if (!player || !player->canShowHint(id)) return;
    auto description = std::make_shared<HintDialogDescription>();
    description->name = id;
    description->targets = targets;
    description->anchorNode = object;
    description->anchor.mode = anchorKind;
    description->anchor.point = anchorPoint;
    description->anchor.roundDown = anchorFlag;
    // Every dialog queued here gets the manager's fixed flags and corner, whatever the caller
    // wants.
    description->flags = kDialogFlags;
    description->quadrant = kDialogLayout;
    dialogs_.pushBack(description);
}

// --- the frame ------------------------------------------------------------------------------------

void Hints::update(int elapsed) {
    Player* player = getCurrentPlayer();
    BaseLevel* level = BaseLevel::getCurrent();
    // Between levels (a scene change) there is nothing to hint at.
    if (!player || !level) return;
    // The counter advances only with a player and a level, and only even counts go on. Waits grow
    // by the elapsed time of these frames alone.
    if (++tickCount_ % 2 != 0) return;
    if (hintsSwitchedOff(*player)) {
        dropOtherArrows(nullptr);
        return;
    }
    auto* gameLevel = dynamic_cast<GameLevel*>(level);
    // During a story, arrows stay hidden unless a tutorial runs.
    if (level->getStoryDepth() > 0 && gameLevel && !gameLevel->isTutorialActive()) {
        dropOtherArrows(nullptr);
        return;
    }
    // Automatic hints run only outside a story, when the phase is not 1, no tutorial runs and the
    // level can be played.
    if (level->getStoryDepth() <= 0 && gameLevel && gameLevel->getPhase() != 1 &&
        !gameLevel->isTutorialActive() && gameLevel->canPlay())
        updateAutomaticHints();
    // A queued dialog takes the frame, and no arrow is chosen.
    if (processDialogQueue()) return;

    if (ArrowPtr best = selectArrow(elapsed)) {
        showArrow(best);
    } else {
        currentArrow_ = nullptr;
        dropOtherArrows(nullptr);
    }
}

Hints::ArrowPtr Hints::selectArrow(int elapsed) {
    ArrowPtr best;
    for (int i = 0; i < arrows_.size();) {
        const ArrowPtr a = arrows_[i];
        // An arrow whose target went cannot be shown: an automatic one
        // lapses, a script's waits to be removed.
        if (a->active && !a->target.lock()) {
            if (a->autoRemove) {
                if (a->arrowSprite) removeArrowSprite(a->arrowSprite.get(), false);
                if (currentArrow_ == a) currentArrow_ = nullptr;
                arrows_.erase(i);
                continue;
            }
            ++i;
            continue;
        }
        ++i;
        if (!a->active) continue;
        if (a->waited < a->waitDuration)
            a->waited = elapsed > 0 && a->waited > INT_MAX - elapsed ? INT_MAX : a->waited + elapsed;
        if (a->waited < a->waitDuration) continue;
        // The first ready arrow becomes best without the replacement check below.
        if (!best) {
            best = a;
            continue;
        }
        const ArrowPtr& current = currentArrow_;
        const bool isCurrent = a == current;
        // A shown, active arrow that forbids replacement keeps out any other arrow that may not
        // cancel it.
        if (!isCurrent && !a->mayCancelCurrentHint && current && current->active &&
            !current->mayBeCancelledByOtherHint)
            continue;
        // Equal importance goes to the arrow already shown, so it is not swapped for a peer. Among
        // the others, the earlier arrow in the list wins.
        if (a->importance > best->importance || (a->importance == best->importance && isCurrent)) best = a;
    }
    return best;
}

void Hints::showArrow(const ArrowPtr& best) {
    // When a different id takes over, every other arrow must wait its full time again; if the same
    // id stays, waits are kept.
    if (!currentArrow_ || currentArrow_->arrowId != best->arrowId)
        for (const ArrowPtr& a : arrows_)
            if (a != best) a->waited = 0;
    currentArrow_ = best;
    Kesh::SmartPtr<Kesh::GameNode> target = best->target.lock();
    // If the target has changed since the node was made, the old node shrinks away and a new one
    // is built.
    if (best->arrowSprite && target != best->attachedTo.lock()) {
        removeArrowSprite(best->arrowSprite.get(), true);
        best->arrowSprite = nullptr;
    }
    if (!best->arrowSprite) {
        // createArrowSprite returns null without a live target; the arrow then has no node and is
        // retried on later frames.
        best->arrowSprite = createArrowSprite(best->arrowId, best->direction, target.get(), best->offset, false,
                                              best->shadowStrength);
        best->attachedTo = target.get();
    } else if (target && best->arrowSprite->getParent() == target.get()) {
        // A balloon shown over the target since the arrow was made (a
        // patient who sat down) would hide it: it keeps to its anchor.
        best->arrowSprite->setPosition(target->localTopLeft() + arrowAnchor(target.get(), best->direction) +
                                       best->offset);
    }
    dropOtherArrows(best);
}

bool Hints::processDialogQueue() {
    if (dialogs_.empty()) return false;
    bool held = false;
    // Any description on hold stops every dialog from opening, including the first.
    for (const DialogPtr& d : dialogs_)
        if (d->hold != 0) held = true;
    if (!held) {
        const DialogPtr first = dialogs_.front();
        dialogs_.erase(0);
        showHintDialog(first, "hint");
    }
    // The queue hides all arrows even while it is held, so the selection waits until the queue is
    // empty.
    currentArrow_ = nullptr;
    dropOtherArrows(nullptr);
    return true;
}

// With a null kept, every arrow loses its node. Active arrows keep their records so they can be
// shown again; inactive ones leave the list.
void Hints::dropOtherArrows(const ArrowPtr& kept) {
    for (int i = 0; i < arrows_.size();) {
        const ArrowPtr a = arrows_[i];
        if (a == kept) {
            ++i;
            continue;
        }
        if (a->arrowSprite) {
            // Nodes dropped here shrink on the linear curve, not the back curve.
            shrinkAway(a->arrowSprite.get(), false);
            a->arrowSprite = nullptr;
        }
        if (!a->active)
            arrows_.erase(i);
        else
            ++i;
    }
}
