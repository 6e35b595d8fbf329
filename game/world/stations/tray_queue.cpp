#include "game/world/stations/tray_queue.h"

#include "game/sprites/sprite_ext.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/objects/object.h"
#include "game/world/stations/tray.h"
#include "game/world/tasks/work_task.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_position.h"
#include "script/application.h"
#include "sprites/sprite.h"

using namespace Kesh;

namespace {

utf8string joinedNames(const KeshVector<IngredientEntry>& entries) {
    utf8string names;
    for (const IngredientEntry& entry : entries) names += entry.name;
    return names;
}

// The level's test for product names in the making (not only tray ones).
bool continuesProduct(GameLevel* level, const utf8string& names) {
    return level && level->isValidProductOrStart(names, false);
}

// The last gathered source's "isValidProductForCommit"(source, task,
// names) answers true.
bool keepsForCommit(GameNode* last, WorkTask& task, const utf8string& names) {
    auto* source = dynamic_cast<LuaObject*>(last);
    if (!source || !source->getLuaTable().isTable()) return false;
    const LuaTableRef commit = source->luaMember("isValidProductForCommit");
    if (!commit.isTrue()) return false;
    return commit.callMethodIfCallableWith({task.getLuaTable(), LuaVar(source->getLuaState(), names)}).isTrue();
}

}  // namespace

TrayQueue::TrayQueue(Tray* tray, Object* carrier) : tray_(tray), carrier_(carrier) {}

TrayQueue::~TrayQueue() = default;

Object* TrayQueue::getCarrier() const { return carrier_.alive() ? carrier_.getUnchecked() : nullptr; }

utf8string TrayQueue::currentNames() const { return joinedNames(current_); }

// --- groups ------------------------------------------------------------------------------------

KeshVector<IngredientGroup> TrayQueue::collectIngredientGroups(const char* callbackName) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    KeshVector<IngredientEntry> remaining = current_;
    KeshVector<IngredientGroup> groups;
    Object* carrier = getCarrier();
    for (const std::shared_ptr<Task>& task : Tray::levelTasks()) {
        Object* actor = task->getActor();
        if (!actor || (carrier && actor != carrier)) continue;
        auto* work = dynamic_cast<WorkTask*>(task.get());
        Object* object = work ? work->getWorkObject() : nullptr;
        if (!object) continue;
        const SmartPtr<Object> held(object);
        const LuaTableRef callback = object->luaMember(callbackName);
        if (!callback.isTrue()) continue;
        const LuaVar answer = callback.callMethodIfCallable();
        const utf8string name = answer.isString() || answer.isNumber() ? answer.toString() : utf8string();
        if (name.empty()) continue;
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
    if (!remaining.empty()) groups.pushBack(remaining);
    return groups;
}

// --- the frame ------------------------------------------------------------------------------------

void TrayQueue::update(int dt, PointF& position) {
    if (autoCloseDuration_ > 0 && autoCloseTimer_ < autoCloseDuration_) {
        autoCloseTimer_ = WholeNumbers::saturated(int64_t(autoCloseTimer_) + dt);
        if (autoCloseTimer_ >= autoCloseDuration_) clearCurrentIngredients();
    }
    GameLevel* level = GameLevel::getCurrentGameLevel();
    if (compoundBalloon_ && level) {
        const float fade = level->storyFadeValue();
        if (compoundBalloon_->color.a > fade) compoundBalloon_->setAlpha(fade);
    }

    KeshVector<utf8string> names;
    if (level) {
        const utf8string section = level->getIconSection();
        for (const IngredientGroup& group : collectIngredientGroups("getIngredientNameForTrayIcon")) {
            const utf8string product = joinedNames(group);
            if (level->hasImageInSection(level->getProductIconId(product), section)) names.pushBack(product);
        }
    }
    const int count = names.size();
    setIconCount(count);
    for (int i = 0; i < count; ++i) {
        if (i < iconSlots_.size()) {
            Sprite* slot = iconSlots_[i].get();
            slot->setPosition(position);
            if (!(slot->getName() == names[i])) {
                slot->setName(names[i]);
                if (auto* icon = dynamic_cast<Sprite*>(slot->getFirstChild())) icon->setImage(level->getProductIcon(names[i]));
            }
        }
        position = position + tray_->getSlotStep();
    }
    const int last = tray_->getMaxSize() - 1;
    const PointF lastSlot = tray_->getFirstSlot() + PointF(tray_->getSlotStep().x * float(last),
                                                           tray_->getSlotStep().y * float(last));
    for (int i = 0; i < iconSlots_.size(); ++i) {
        Sprite* slot = iconSlots_[i].get();
        const bool inside = tray_->isSideLayout() ? slot->getY() >= lastSlot.y : slot->getX() <= lastSlot.x;
        slot->setVisible(i < count && inside);
        if (i >= count) slot->setName(utf8string());
    }
}

void TrayQueue::setIconCount(int n) {
    Sprite* layer = tray_->getProductLayer();
    if (!layer) return;
    while (iconSlots_.size() < n) {
        SmartPtr<Sprite> slot(new Sprite(0, 0, nullptr));
        slot->setTag(Tray::kIconSlotTag);
        SmartPtr<Sprite> icon(new Sprite(0, 0, nullptr));
        icon->setAnchorMode(4);
        slot->addChild(icon.get());
        layer->addChild(slot.get());
        if (tray_->getIconBlink()) tray_->getIconBlink()->addNode(icon.get());
        iconSlots_.pushBack(slot);
    }
}

// --- gathering --------------------------------------------------------------------------------------

bool TrayQueue::startIngredient(int count, const PointF& at, int balloonStyle, bool flag, Object* object) {
    (void)count;
    (void)at;
    (void)balloonStyle;
    (void)flag;
    (void)object;
    autoCloseTimer_ = 0;
    return !collectIngredientGroups("getIngredientNameForLogic").empty();
}

bool TrayQueue::commitIngredient(Object* object) {
    const KeshVector<IngredientGroup> groups = collectIngredientGroups("getIngredientNameForLogic");
    if (groups.empty() || groups[0].size() <= current_.size()) return false;
    const IngredientGroup& first = groups[0];
    bool holds = false;
    for (const IngredientEntry& entry : first) holds = holds || entry.source.get() == object;
    if (!holds) return false;
    current_.pushBack(first[current_.size()]);
    setIconCount(1);
    if (!iconSlots_.empty()) iconSlots_[0]->setName(utf8string());
    return true;
}

void TrayQueue::clearCurrentIngredients() {
    current_ = KeshVector<IngredientEntry>();
    if (const SmartPtr<RequestBalloon> balloon = std::move(compoundBalloon_)) {
        compoundBalloon_ = nullptr;
        BaseLevel* level = BaseLevel::getCurrent();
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
    const utf8string names = currentNames();
    if (level->isValidProduct(names, false)) return;
    const KeshVector<IngredientGroup> groups = collectIngredientGroups("getIngredientNameForLogic");
    if (groups.empty() || !(joinedNames(groups[0]) == names)) return;
    if (groups.size() > 1 && continuesProduct(level, names + groups[1][0].name)) return;
    clearCurrentIngredients();
}

bool TrayQueue::isValidNextIngredient(const utf8string& name) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    if (!level) return false;
    if (continuesProduct(level, name)) return true;
    if (tray_->isFull()) return false;
    const KeshVector<IngredientGroup> groups = collectIngredientGroups("getIngredientNameForLogic");
    const utf8string last = groups.empty() ? utf8string() : joinedNames(groups.back());
    return continuesProduct(level, last + name);
}

bool TrayQueue::makesValidProductOrStart(const utf8string& name) {
    return continuesProduct(GameLevel::getCurrentGameLevel(), currentNames() + name);
}

bool TrayQueue::makesValidProduct(const utf8string& name) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    return level && level->isValidProduct(currentNames() + name, false);
}

LuaVar TrayQueue::getProductScreenPos(const LuaVar& value) {
    if (!value.isTable()) return LuaVar();
    const LuaTableRef center = LuaVar(value)["getProductCenter"];
    return center.callMethodIfCallable();
}

// --- products --------------------------------------------------------------------------------------

Sprite* TrayQueue::makeProduct(const utf8string& name, const LuaVar& source) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    Sprite* layer = tray_->getProductLayer();
    if (!level || !layer || tray_->isFull()) return nullptr;
    if (LevelProfile* profile = LevelProfile::current()) profile->addSuccessfulSequence("make " + name);
    SmartPtr<Sprite> node(new Sprite(0, 0, nullptr));
    node->setTag(Tray::kRemovableTag);
    node->setName(name);
    if (node->getLuaTable().isTable()) node->luaMember("source") = source;
    tray_->addProductNode(node.get());
    SmartPtr<Object> icon(new Object());
    icon->setName("icon");
    icon->setAnchorMode(4);
    icon->setImage(level->getProductIcon(name));
    const LuaVar settings = level->getProductSettings(name);
    const bool fixed = settings.isTable() && settings.get("canBeRemovedFromTray").isTrue();
    if (fixed) node->setTag(Tray::kFixedTag);
    icon->setClickable(!fixed);
    node->addChild(icon.get());
    return node.get();
}

void TrayQueue::commitProduct(const utf8string& name, const PointF& from, const LuaVar& source) {
    const PointF slot = tray_->nextSlotPosition();
    Sprite* node = makeProduct(name, source);
    BaseLevel* level = BaseLevel::getCurrent();
    if (!node || !level || !level->getAnimationRoot()) return;
    int duration = 0;
    if (Application* app = Application::instance; app && app->getLuaState()) {
        const LuaVar global = app->getGlobal("globalThrowDuration");
        if (global.isNumber()) duration = WholeNumbers::fromNumber(global.toNumber());
    }
    const ModifierPtr root = level->getAnimationRoot();
    root->add(ModifierSound::createByName("food_to_tray:sound", 1, 0, 1, 0));
    if (duration <= 0) {
        // Thrown in no time: it lies in its slot at once.
        root->add(ModifierSound::createByName("food_on_tray:sound", 1, 0, 1, 0));
        return;
    }
    const SmartPtr<Sprite> held(node);
    Sprite* layer = tray_->getProductLayer();
    node->setPosition(layer->screenToLocal(from.x, from.y));
    FollowParameters flight;
    flight.start = node->getPosition();
    flight.drift = PointF(0.0f, -240.0f);
    flight.targetOffset = slot;
    flight.approachOffset = PointF(0.0f, -240.0f);
    flight.duration = duration;
    root->add(makeModifierFollow(flight, node))->add(ModifierSound::createByName("food_on_tray:sound", 1, 0, 1, 0));
}
