/*
 * Keeps, for one tray and one carrier (or for every actor when shared), the ingredients gathered
 * toward a compound product, and shows the work still queued. collectIngredientGroups does the
 * core work: it starts from the gathered ingredients, walks the level's tasks in order, asks each
 * work object's Lua hook for an ingredient name, and cuts the run into groups wherever adding a
 * name stops continuing a product. startIngredient and commitIngredient drive the compound balloon
 * and the gathered list from the first group. Each frame, update places icon slots after the
 * tray's products from the groups, and commitProduct puts a finished product node on the tray and
 * throws its icon there. clearCurrentIngredients is the only place the gathered list is emptied,
 * and it also drops the balloon and the first icon slot's name.
 */
#include "game/world/stations/tray_queue.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/sprites/sprite_ext.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/objects/object.h"
#include "game/world/stations/tray.h"
#include "game/world/tasks/work_task.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_position.h"
#include "script/application.h"
#include "script/lua_class.h"
#include "sprites/sprite.h"

using namespace Kesh;

namespace {

// Concatenates without a separator, so {"bun", "meat"} gives "bunmeat"; every product test in this
// file receives such concatenations.
utf8string joinedNames(const KeshVector<IngredientEntry>& entries) {
    utf8string names;
    for (const IngredientEntry& entry : entries) names += entry.name;
    return names;
}

// The level's test for product names in the making (not only tray ones).
bool continuesProduct(GameLevel* level, const utf8string& names) {
    return level && level->isValidProductOrStart(names, false);
}

// The throw of a committed product: its wait, arc, the tray's bounce (how
// far, down and back in ms) and the icon's glow (ms on and off).
constexpr int kThrowDelay = 15;
// Used both as the flight's drift and as its approach offset.
constexpr float kThrowArc = -480.0f;
constexpr float kBounceHeight = 4.0f;
constexpr int kBounceDown = 40, kBounceUp = 80, kGlowTime = 100;

// Stops what animates the node, in the application's animations and the
// level's.
void stopAnimationsOf(GameNode* node) {
    // Both trees are searched because the node's modifiers may sit in either; a missing
    // application or level is skipped.
    if (Application* app = Application::instance; app && app->getAnimTree()) app->getAnimTree()->removeModifiersOf(node);
    if (BaseLevel* level = BaseLevel::getCurrent(); level && level->getAnimationRoot())
        level->getAnimationRoot()->removeModifiersOf(node);
}

}  // namespace

// The object's Lua value of that name called with the object, when it is
// true in Lua; nil otherwise.
namespace {

// What the objects' classes lack of each hook's name, a list a name (a
// few names are asked for; more start the lists again).
ClassChainAbsences& hookAbsences(const char* name) {
    // Each name's absences live behind a unique_ptr, so a returned reference keeps its address
    // while the vector grows.
    static std::vector<std::pair<std::string, std::unique_ptr<ClassChainAbsences>>> lists;
    for (auto& [known, absences] : lists)
        if (known == name) return *absences;
    // When a 33rd distinct name arrives, every list is dropped and the cache restarts from that
    // name.
    constexpr size_t kMostNames = 32;
    if (lists.size() >= kMostNames) lists.clear();
    lists.emplace_back(name, std::make_unique<ClassChainAbsences>());
    return *lists.back().second;
}

}  // namespace

LuaVar callObjectHook(Object& object, const char* name) {
    const LuaVar& self = object.getLuaTable();
    if (!self.isTable()) return LuaVar();
    // The object's own field first, without the protected lookup through
    // its class chain, which is walked only for what its class may have.
    LuaVar hook = self.rawGetField(name);
    if (hook.isNil()) {
        // A null name is never handed to the lookup or to the absences cache.
        const char* const keys[] = {name ? name : ""};
        self.getFields(keys, 1, &hook, &hookAbsences(keys[0]));
    }
    // A false or nil hook answers nil, and so does a true value that cannot be called; the value
    // itself is never returned.
    if (!hook.isTrue()) return LuaVar();
    return hook.isCallable() ? hook.call(self) : LuaVar();
}

namespace {

// The last gathered source's "isValidProductForCommit"(source, task,
// names) answers true.
bool keepsForCommit(GameNode* last, WorkTask& task, const utf8string& names) {
    // Only a LuaObject with a Lua table can keep the names; any other node refuses.
    auto* source = dynamic_cast<LuaObject*>(last);
    if (!source || !source->getLuaTable().isTable()) return false;
    const LuaTableRef commit = source->luaMember("isValidProductForCommit");
    if (!commit.isTrue()) return false;
    return commit.callMethodIfCallableWith({task.getLuaTable(), LuaVar(source->getLuaState(), names)}).isTrue();
}

}  // namespace

// hasCarrier_ records whether the queue was made for a carrier, so a per-carrier queue whose
// carrier has died never turns into the shared queue.
TrayQueue::TrayQueue(Tray* tray, Object* carrier) : tray_(tray), carrier_(carrier), hasCarrier_(carrier != nullptr) {}

TrayQueue::~TrayQueue() = default;

// The carrier is held weakly; once it is gone this returns null.
Object* TrayQueue::getCarrier() const { return carrier_.alive() ? carrier_.getUnchecked() : nullptr; }

// The shared queue serves only a null carrier; a carrier queue serves only its own live carrier,
// and nothing once that carrier is gone.
bool TrayQueue::servesCarrier(Object* carrier) const {
    if (!hasCarrier_) return carrier == nullptr;
    return carrier && getCarrier() == carrier;
}

utf8string TrayQueue::currentNames() const { return joinedNames(current_); }

// --- groups ------------------------------------------------------------------------------------

KeshVector<IngredientGroup> TrayQueue::collectIngredientGroups(const char* callbackName) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // Grouping starts from the gathered ingredients, so the first group begins with them unless a
    // cut drops them.
    KeshVector<IngredientEntry> remaining = current_;
    KeshVector<IngredientGroup> groups;
    Object* carrier = getCarrier();
    for (const std::shared_ptr<Task>& task : Tray::levelTasks()) {
        Object* actor = task->getActor();
        // A carrier queue counts only the tasks its own carrier acts in; the shared queue counts
        // every task that has an actor.
        if (!actor || (hasCarrier_ && actor != carrier)) continue;
        auto* work = dynamic_cast<WorkTask*>(task.get());
        Object* object = work ? work->getWorkObject() : nullptr;
        if (!object) continue;
        // held keeps the work object alive while its Lua hook runs.
        const SmartPtr<Object> held(object);
        const LuaVar answer = callObjectHook(*object, callbackName);
        // Only a string or number answer names an ingredient; any other answer, or an empty name,
        // skips the task.
        const utf8string name = answer.isString() || answer.isNumber() ? answer.toString() : utf8string();
        if (name.empty()) continue;
        // When adding the name would no longer continue a product, the names so far close a group
        // if they still continue a product or their last source keeps them for commit; otherwise
        // they are dropped. Either way, the name starts a new run. Example: gathered "bun", tasks
        // give "meat" then "cheese". "bunmeat" continues but "bunmeatcheese" does not, so [bun,
        // meat] becomes a group and [cheese] starts the next.
        if (!remaining.empty()) {
            const utf8string names = joinedNames(remaining);
            if (!continuesProduct(level, names + name)) {
                bool keep = continuesProduct(level, names);
                if (!keep) keep = keepsForCommit(remaining.back().source.get(), *work, names);
                if (keep) groups.pushBack(remaining);
                remaining = KeshVector<IngredientEntry>();
            }
        }
        remaining.pushBack(IngredientEntry{name, SmartPtr<GameNode>(object)});
    }
    // The last run closes a group without being tested, so it may be only the start of a product.
    if (!remaining.empty()) groups.pushBack(remaining);
    return groups;
}

// --- the frame ------------------------------------------------------------------------------------

void TrayQueue::update(int dt, PointF& position) {
    // The timer runs only while a duration is set and has not been reached. Reaching it clears the
    // gathered ingredients once; the timer then stays there until startIngredient resets it to 0.
    if (autoCloseDuration_ > 0 && autoCloseTimer_ < autoCloseDuration_) {
        autoCloseTimer_ = WholeNumbers::saturated(int64_t(autoCloseTimer_) + dt);
        if (autoCloseTimer_ >= autoCloseDuration_) clearCurrentIngredients();
    }
    GameLevel* level = GameLevel::getCurrentGameLevel();
    if (compoundBalloon_ && level) {
        const float fade = level->storyFadeValue();
        // The balloon's alpha is only lowered to the level's story fade here, never raised.
        if (compoundBalloon_->color.a > fade) compoundBalloon_->setAlpha(fade);
    }

    KeshVector<utf8string> names;
    if (level) {
        const utf8string section = level->getIconSection();
        // Only groups whose product has an icon in the level's icon section take a slot.
        for (const IngredientGroup& group : collectIngredientGroups("getIngredientNameForTrayIcon")) {
            const utf8string product = joinedNames(group);
            if (level->hasImageInSection(level->getProductIconId(product), section)) names.pushBack(product);
        }
    }
    // position is in and out: each shown name takes one slot step, so the caller is left at the
    // slot after the icons.
    const int count = names.size();
    ensureIconSlots(count);
    for (int i = 0; i < count; ++i) {
        if (i < iconSlots_.size()) {
            Sprite* slot = iconSlots_[i].get();
            slot->setPosition(position);
            // The slot's name records the product it shows, so the picture is set only when the
            // name changes; clearing the name forces it to be set again.
            if (!(slot->getName() == names[i])) {
                slot->setName(names[i]);
                if (auto* icon = dynamic_cast<Sprite*>(slot->getFirstChild())) icon->setImage(level->getProductIcon(names[i]));
            }
        }
        position = position + tray_->getSlotStep();
    }
    // lastSlot is the tray's last product slot, firstSlot + step × (maxSize − 1). Example: side
    // layout, height 400, maxSize 3 gives (66, 309) + (0, −210) = (66, 99).
    const int last = tray_->getMaxSize() - 1;
    const PointF lastSlot = tray_->getFirstSlot() + PointF(tray_->getSlotStep().x * float(last),
                                                           tray_->getSlotStep().y * float(last));
    for (int i = 0; i < iconSlots_.size(); ++i) {
        Sprite* slot = iconSlots_[i].get();
        // The side layout steps toward smaller y, so a slot is inside while its y is at least the
        // last slot's; the row layout steps right, so inside means x at most the last slot's.
        // Icons beyond the tray's last slot are hidden.
        const bool inside = tray_->isSideLayout() ? slot->getY() >= lastSlot.y : slot->getX() <= lastSlot.x;
        slot->setVisible(i < count && inside);
        // Unused slots lose their name, so a slot used again gets its picture set again.
        if (i >= count) slot->setName(utf8string());
    }
}

void TrayQueue::ensureIconSlots(int n) {
    Sprite* layer = tray_->getProductLayer();
    if (!layer) return;
    // Once the layer exists there is always at least one slot, even for zero names. Slots are only
    // added, never removed; unused ones are hidden by update.
    const int target = n < 2 ? 1 : n;
    while (iconSlots_.size() < target) {
        SmartPtr<Sprite> slot(new Sprite(0, 0, nullptr));
        // Tag 99 keeps icon slots out of the tray's slot computations.
        slot->setTag(Tray::kIconSlotTag);
        SmartPtr<Sprite> icon(new Sprite(0, 0, nullptr));
        icon->setAnchorMode(4);
        slot->addChild(icon.get());
        layer->addChild(slot.get());
        // Each new icon joins the tray's shared pulse.
        if (tray_->getIconBlink()) tray_->getIconBlink()->addNode(icon.get());
        iconSlots_.pushBack(slot);
    }
}

// --- gathering --------------------------------------------------------------------------------------

namespace {

bool groupHolds(const IngredientGroup& group, const GameNode* source) {
    for (const IngredientEntry& entry : group)
        if (entry.source.get() == source) return true;
    return false;
}

// A lone ingredient that shows no balloon: a product by itself, one
// without an icon, or one from a source that says "noCompound".
bool standsAlone(GameLevel* level, const IngredientEntry& entry) {
    if (level->isValidProduct(entry.name, false)) return true;
    if (!level->hasImageInSection(level->getProductIconId(entry.name), level->getIconSection())) return true;
    auto* source = dynamic_cast<Object*>(entry.source.get());
    return source && source->getLuaTable().isTable() && source->luaMember("noCompound").isTrue();
}

// Whether some source of the group holds more of its entries than its
// stock can give (a source without a stock limit always can).
bool outrunsStock(const IngredientGroup& group) {
    for (int i = 0; i < group.size(); ++i) {
        auto* source = dynamic_cast<Object*>(group[i].source.get());
        if (!source) continue;
        int entries = 0;
        // Counts how many of the group's entries this source feeds.
        for (const IngredientEntry& entry : group) entries += entry.source.get() == source;
        if (entries < 2) continue;
        // Example: a source listed 3 times, with initialMaxStock 5 and stock 2, outruns its stock;
        // with initialMaxStock 0 it never does.
        const int limit = WholeNumbers::fromNumber(source->calcValue("initialMaxStock", 0));
        if (limit > 0 && source->getStock() < entries) return true;
    }
    return false;
}

// The compound balloon's look: three slots in a row (the one before, a
// plus, the one added) on a body of this size, this far apart.
constexpr int kBalloonColumns = 2, kBalloonMostSlots = 6;
constexpr int kBalloonWidth = 220, kBalloonHeight = 120, kBalloonSlotSpacing = 60;
// Floors, in ms, for the start animation and for a new balloon's fade-in.
constexpr int kShortestStart = 100, kShortestFadeIn = 200;

}  // namespace

bool TrayQueue::startIngredient(int duration, const PointF& at, int pointerKind, bool startCompletes, Object* source) {
    // Every start restarts the auto-close wait, even one that returns false.
    autoCloseTimer_ = 0;
    GameLevel* level = GameLevel::getCurrentGameLevel();
    if (!level) return false;
    KeshVector<IngredientGroup> groups = collectIngredientGroups("getIngredientNameForLogic");
    // The started source must feed the first group, the one that continues what is gathered;
    // otherwise nothing is shown.
    if (groups.empty() || !groupHolds(groups[0], source)) return false;
    if (groups[0].size() == current_.size()) {
        // Nothing continues what is gathered: the started ingredient
        // begins the next group (none: nothing to show).
        groups.erase(0);
        clearCurrentIngredients();
        if (groups.empty()) return false;
    }
    IngredientGroup first = groups[0];
    // A lone ingredient that shows no balloon still counts as started.
    if (first.size() == 1 && standsAlone(level, first[0])) return true;
    // A first group that does not go beyond the gathered ones (a group
    // before them was dropped) has no started ingredient to show.
    if (first.size() <= current_.size()) return false;
    // started is the entry right after the gathered ones: with [bun] gathered and a first group of
    // [bun, meat], it is meat.
    const IngredientEntry started = first[current_.size()];
    // When a source's stock runs short, gathering restarts from started alone. With nothing left
    // gathered, a new balloon is made below.
    if (outrunsStock(first)) {
        first = IngredientGroup();
        first.pushBack(started);
        clearCurrentIngredients();
    }

    // A new balloon is made when nothing is gathered or the old one was cleared; otherwise the
    // existing balloon shows a merge.
    const bool newBalloon = current_.empty() || !compoundBalloon_;
    if (newBalloon && !makeCompoundBalloon(level, at, pointerKind)) return false;
    RequestBalloon* balloon = compoundBalloon_.get();
    balloon->layoutSlots();
    const KeshVector<SmartPtr<Sprite>>& slots = balloon->getSlots();
    // With fewer than three slots there is nothing to animate, so the start fails.
    if (slots.size() < 3) return false;
    Sprite* left = slots[0].get();
    Sprite* plus = slots[1].get();
    Sprite* right = slots[2].get();
    // Stopping earlier animations and restoring full alpha keeps a merge that is still running
    // from leaving slots half faded.
    for (Sprite* slot : {left, plus, right}) {
        stopAnimationsOf(slot);
        slot->setAlpha(1.0f);
    }
    // Durations under 100 ms are raised to 100, and a new balloon's fade-in lasts at least 200 ms.
    const int d = std::max(duration, kShortestStart);
    const ModifierPtr root = level->getAnimationRoot();
    if (newBalloon) {
        left->setImage(level->getProductIcon(started.name));
        right->setAlpha(0.0f);
        balloon->setAlpha(0.0f);
        if (root) root->add(ModifierAlpha::create(balloon, 1.0f, std::max(d, kShortestFadeIn)));
        // The pop sound plays only when the first group holds a single entry.
        if (first.size() <= 1) playSound("balloon_pops_up:sound", 1, 0, 1);
        return true;
    }

    playSound("compound_merge:sound", 1, Object::soundPanInView(balloon->getX()), 1);
    const utf8string gathered = currentNames();
    left->setImage(level->getProductIcon(gathered));
    right->setImage(level->getProductIcon(started.name));
    const utf8string compound = gathered + started.name;
    if (!root) return true;
    // Example: d = 500 gives slide 300, the plus fading out over 275 ms, and a 200 ms wait before
    // the slots move.
    const int slide = int(float(d) * 0.6f);
    root->add(ModifierAlpha::create(plus, 0.0f, int(float(d) * 0.55f)));
    const ModifierPtr wait = root->add(ModifierDelay::create(d - slide));
    // A merge happens when the compound is a full product or, when startCompletes is set, also
    // when it is only the start of a product.
    const bool merges = level->isValidProduct(compound, false) ||
                        (startCompletes && level->isValidProductOrStart(compound, false));
    if (merges) {
        // The two slide together in the middle and the balloon fades away.
        wait->add(ModifierPositionLine::create(left, 0.0f, slide + 20));
        // Only the right slot's move carries the follow-ups; the left slot moves alongside it over
        // the same slide + 20 ms.
        const ModifierPtr together = wait->add(ModifierPositionLine::create(right, 0.0f, slide + 20));
        together->add(ModifierAlpha::create(left, 0.0f, 10));
        together->add(ModifierAlpha::create(right, 0.0f, 10));
        // compoundBalloon_ still points to this fading balloon until it is cleared.
        together->add(ModifierAlpha::create(balloon, 0.0f, d))->add(makeModifierObsolete(balloon));
        return true;
    }
    // The added one slides onto the first, which then shows the two.
    const ModifierPtr onto = wait->add(ModifierPositionLine::create(right, left->getX(), slide));
    onto->add(ModifierAlpha::create(right, 0.0f, 100));
    // shown keeps the left slot alive for the deferred picture change.
    const SmartPtr<Sprite> shown(left);
    const std::shared_ptr<Image> icon = level->getProductIcon(compound);
    // The left slot takes the compound's icon only after the right one has slid onto it and faded;
    // the plus then returns over 150 ms.
    onto->add(ModifierFunction::create(left, [shown, icon] { shown->setImage(icon); }))
        ->add(ModifierAlpha::create(plus, 1.0f, 150));
    return true;
}

bool TrayQueue::makeCompoundBalloon(GameLevel* level, const PointF& at, int pointerKind) {
    // Without either layer no balloon is made, and startIngredient returns false.
    GameNode* layer = level->getGameLayer();
    GameNode* balloons = level->getBalloonLayer();
    if (!layer || !balloons) return false;
    // Any previous balloon is marked obsolete before it is replaced.
    if (compoundBalloon_) compoundBalloon_->setObsolete(true);
    compoundBalloon_ = SmartPtr<RequestBalloon>(new RequestBalloon(kBalloonColumns, kBalloonMostSlots));
    RequestBalloon* balloon = compoundBalloon_.get();
    balloon->buildBackground(pointerKind, kBalloonWidth, kBalloonHeight);
    // startIngredient reads slots 0, 1 and 2 as the left icon, the plus and the right icon, so the
    // order of these calls matters.
    balloon->addSlot();
    balloon->addSlot()->setImage(SpriteExt::imageIfListed("compound_merge_plus:game"));
    balloon->addSlot();
    balloon->setColumns(-1);
    balloon->setSlotSpacing(kBalloonSlotSpacing, 0);
    // at is in game-layer coordinates; the balloon is then moved to the balloon layer with its
    // on-screen transform kept.
    balloon->setPosition(at);
    layer->addChild(balloon);
    GameNode::reparentKeepingTransform(balloons, balloon);
    return true;
}

bool TrayQueue::commitIngredient(Object* object) {
    const KeshVector<IngredientGroup> groups = collectIngredientGroups("getIngredientNameForLogic");
    // With no first group, or one no longer than what is gathered, there is nothing to commit.
    if (groups.empty() || groups[0].size() <= current_.size()) return false;
    const IngredientGroup& first = groups[0];
    bool holds = false;
    for (const IngredientEntry& entry : first) holds = holds || entry.source.get() == object;
    // When object does not feed the first group, the gathered list stays as it is but the call
    // still answers true.
    if (!holds) return true;
    // Appends the entry after the gathered ones, the same one startIngredient showed as started.
    current_.pushBack(first[current_.size()]);
    ensureIconSlots(1);
    // Clearing slot 0's name makes the next update set its picture again.
    if (!iconSlots_.empty()) iconSlots_[0]->setName(utf8string());
    return true;
}

void TrayQueue::clearCurrentIngredients() {
    current_ = KeshVector<IngredientEntry>();
    // The member is emptied before the fade starts, so the next start makes a fresh balloon.
    if (const SmartPtr<RequestBalloon> balloon = std::move(compoundBalloon_)) {
        compoundBalloon_ = nullptr;
        stopAnimationsOf(balloon.get());
        BaseLevel* level = BaseLevel::getCurrent();
        // The balloon fades over 500 ms and then becomes obsolete; without an animation root it
        // becomes obsolete at once.
        if (level && level->getAnimationRoot())
            level->getAnimationRoot()->add(ModifierAlpha::create(balloon.get(), 0.0f, 500))
                ->add(makeModifierObsolete(balloon.get()));
        else
            balloon->setObsolete(true);
    }
    if (!iconSlots_.empty()) iconSlots_[0]->setName(utf8string());
}

void TrayQueue::checkCompoundIngredients() {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    if (!level || current_.empty()) return;
    const KeshVector<IngredientGroup> groups = collectIngredientGroups("getIngredientNameForLogic");
    // Acts only when nothing continues the gathered ingredients (the first group is exactly them)
    // and they are not a product themselves.
    if (groups.empty() || groups[0].size() != current_.size() || level->isValidProduct(currentNames(), false)) return;
    // With no later work, the gathered ingredients lead nowhere and are dropped.
    if (groups.size() == 1) {
        clearCurrentIngredients();
        return;
    }
    const IngredientGroup* next = nullptr;
    for (int i = 1; i < groups.size() && !next; ++i)
        if (!groups[i].empty()) next = &groups[i];
    if (!next) return;
    const utf8string& following = (*next)[0].name;
    // Kept: a single gathered ingredient followed by the same name, when that name is a product
    // prefix.
    if (current_.size() == 1 && current_[0].name == following && level->isProductPrefix(following)) return;
    // Dropped when the next ingredient starts a product of its own, or when the level finds that
    // it does not match the first gathered one.
    if (continuesProduct(level, following) || !level->matchProductIngredients(current_[0].name, following))
        clearCurrentIngredients();
}

bool TrayQueue::isValidNextIngredient(const utf8string& name) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    if (!level) return false;
    // A name that is or starts a product by itself is valid even on a full tray.
    if (continuesProduct(level, name)) return true;
    if (tray_->isFull()) return false;
    const KeshVector<IngredientGroup> groups = collectIngredientGroups("getIngredientNameForLogic");
    // Otherwise the name must continue the last queued group: with "bunmeat" last and name
    // "cheese", "bunmeatcheese" is tested.
    const utf8string last = groups.empty() ? utf8string() : joinedNames(groups.back());
    return continuesProduct(level, last + name);
}

bool TrayQueue::makesValidProductOrStart(const utf8string& name) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // Unlike isValidNextIngredient, this looks only at the gathered names plus name, not at queued
    // work or the tray's room.
    const utf8string names = currentNames() + name;
    return level && (level->isValidProductStart(names) || level->isValidProduct(names, true));
}

bool TrayQueue::makesValidProduct(const utf8string& name) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    return level && level->isValidProduct(currentNames() + name, true);
}

bool TrayQueue::isTrayFull() {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // Without a level, only the products already on the tray count.
    if (!level) return tray_->isFull();
    // The work objects are prepared before their icon names are read.
    Tray::prepareTrayIcons();
    const KeshVector<IngredientGroup> groups = collectIngredientGroups("getIngredientNameForTrayIcon");
    int count = 0;
    for (int i = 0; i < groups.size(); ++i) {
        // The group's own names: the icon id ("product" + names) is never
        // itself a product name.
        const utf8string id = joinedNames(groups[i]);
        const bool last = i + 1 == groups.size();
        // Earlier groups take a slot only as finished products; the last one also counts as a
        // start. Example: maxSize 3, one product on the tray, groups "bunmeat" (a product) and
        // "chee" (a start) count 2, so 1 + 2 ≥ 3 and the tray is full.
        if (last ? level->isValidProductOrStart(id, false) : level->isValidProduct(id, false)) ++count;
    }
    return int64_t(count) + tray_->getProducts().size() >= tray_->getMaxSize();
}

LuaVar TrayQueue::getProductScreenPos(const LuaVar& value) {
    RequestBalloon* balloon = compoundBalloon_.get();
    // While a balloon is shown, the right slot's point is returned: balloon plus slot container
    // for x, and the same plus the right slot's y for y.
    if (balloon && balloon->getParent() && balloon->getSlots().size() >= 3) {
        const GameNode* slots = balloon->getSlotContainer();
        LuaVar point = LuaVar::none(balloon->getLuaState()).newTable();
        point["x"] = balloon->getX() + slots->getX();
        point["y"] = balloon->getY() + slots->getY() + balloon->getSlots()[2]->getY();
        return point;
    }
    // Otherwise a table answers through its getProductCenter method; any other value gives nil.
    if (!value.isTable()) return LuaVar();
    const LuaTableRef center = LuaVar(value)["getProductCenter"];
    return center.callMethodIfCallable();
}

// --- products --------------------------------------------------------------------------------------

Sprite* TrayQueue::createProductSprite(const utf8string& name, const LuaVar& source) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    Sprite* layer = tray_->getProductLayer();
    // On a full tray, or without a level or a product layer, no product is made and the caller
    // gets null.
    if (!level || !layer || tray_->isFull()) return nullptr;
    level->setTreatmentChain(0);
    // The making is recorded in the current profile as "make " + name.
    if (LevelProfile* profile = LevelProfile::current()) profile->addSuccessfulSequence("make " + name);
    SmartPtr<Sprite> node(new Sprite(0, 0, nullptr));
    node->setTag(Tray::kRemovableTag);
    node->setName(name);
    if (node->getLuaTable().isTable()) node->luaMember("source") = source;
    // The node is added to the tray before its icon exists.
    tray_->addProductNode(node.get());
    SmartPtr<Object> icon(new Object());
    icon->setName("icon");
    icon->setAnchorMode(4);
    icon->setImage(level->getProductIcon(name));
    icon->setClickable(true);
    node->addChild(icon.get());
    const LuaVar settings = level->getProductSettings(name);
    // Only an explicit boolean false makes the product fixed; a missing or non-boolean value
    // leaves it removable.
    const LuaVar removable = settings.isTable() ? settings.get("canBeRemovedFromTray") : LuaVar();
    if (removable.isBoolean() && !removable.toBool()) {
        node->setTag(Tray::kFixedTag);
        icon->setClickable(false);
        icon->setDoHighlight(false);
    }
    return node.get();
}

void TrayQueue::commitProduct(const utf8string& name, const PointF& from, const LuaVar& source) {
    Sprite* product = createProductSprite(name, source);
    BaseLevel* level = BaseLevel::getCurrent();
    // Without a product or an animation root, nothing animates and no sound plays.
    if (!product || !level || !level->getAnimationRoot()) return;
    const ModifierPtr root = level->getAnimationRoot();
    root->add(ModifierSound::createByName("food_to_tray:sound", 1, 0, 1, 0));
    auto* icon = dynamic_cast<Sprite*>(product->getFirstChild());
    GameNode* top = level->getTopLayer();
    // Nowhere to fly: the product simply lies on the tray.
    if (!icon || !top) return;

    // fly is a copy of the icon's picture, thrown from `from` in the top layer, while the real
    // icon waits at half alpha until it lands.
    SmartPtr<Sprite> fly(new Sprite(0, 0, icon->getImage()));
    fly->setAnchorMode(4);
    // With a balloon shown the throw starts fully visible; otherwise it fades in over the first
    // third of the throw.
    fly->setAlpha(compoundBalloon_ ? 1.0f : 0.0f);
    fly->setPosition(from);
    top->addChild(fly.get());
    icon->setAlpha(0.5f);
    SmartPtr<Sprite> glow(new Sprite(0, 0, icon->getImage()));
    glow->setAnchorMode(4);
    // The glow starts invisible over the icon and blinks only after landing.
    glow->setBlendMode(1);
    glow->setAlpha(0.0f);
    icon->addChild(glow.get());

    const int duration = Tray::throwDuration();
    const PointF centre = icon->screenCenter();
    // restY, the tray's Lua originalY, is the height the tray bounces from and returns to.
    const LuaVar originalY = tray_->getLuaTable().isTable() ? tray_->getLuaTable().get("originalY") : LuaVar();
    const float restY = float(originalY.toNumber());
    FollowParameters flight;
    flight.start = from;
    flight.drift = PointF(0.0f, kThrowArc);
    // The target is the icon's screen centre, converted into top-layer coordinates.
    flight.targetOffset = top->screenToLocal(centre.x, centre.y);
    flight.approachOffset = PointF(0.0f, kThrowArc);
    flight.duration = duration;
    // Example: with a 600 ms throw, the flight starts after 15 ms, fades in over 200 ms and lands
    // at 615 ms.
    const ModifierPtr delay = root->add(ModifierDelay::create(kThrowDelay));
    delay->add(ModifierAlpha::create(fly.get(), 1.0f, duration / 3));
    // Every step of the landing holds its node weakly: a tray, icon or
    // glow gone by then is left alone.
    const ModifierPtr landing = delay->add(makeModifierFollow(flight, fly.get()));
    const auto bounce = ModifierPositionLine::createVertical(tray_, restY + kBounceHeight, kBounceDown);
    bounce->setCurve(easeOut);
    const auto settle = ModifierPositionLine::createVertical(tray_, restY, kBounceUp);
    settle->setCurve(easeInOut);
    // On landing the tray dips 4 units in 40 ms, then settles back in 80 ms.
    landing->add(bounce)->add(settle);
    landing->add(ModifierSound::createByName("food_on_tray:sound", 1, 0, 1, 0));
    landing->add(makeModifierObsolete(fly.get()));
    // The icon returns to full alpha at once, and the glow is removed after its blink.
    landing->add(ModifierAlpha::create(icon, 1.0f, 0));
    landing->add(ModifierBlink::create(glow.get(), 0.0f, 1.0f, kGlowTime, kGlowTime, 0, 0, 2, easeInOut))
        ->add(makeModifierObsolete(glow.get()));
}
