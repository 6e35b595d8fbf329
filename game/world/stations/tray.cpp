/*
 * Lays out product sprites in a product layer, either stacked upward (side layout) or in a row,
 * and sends clicked or served products off with animations. A product joins the slot after the
 * last visible slot child. Each tick slides the children toward packed slots, highlights the icon
 * under the mouse and updates every ingredient queue with the next free slot. Both ways of removal
 * tell the level's current challenge. The queues are made on demand by findQueue, one shared or
 * one per carrier, and the Lua class reaches them through it. setup attaches the product layer and
 * starts the icon blink.
 */
#include "game/world/stations/tray.h"

#include <cmath>

#include "game/sprites/sprite_ext.h"
#include "game/world/challenges/challenge.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/work_task.h"
#include "graphics/image.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_position.h"
#include "modifiers/modifier_transform.h"
#include "nodes/input_handler.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"
#include "sprites/modifier_frame.h"

using namespace Kesh;

namespace {

// The side and row layouts' slot steps and first slot (the side layout's y
// counts from the tray's height).
const PointF kSideStep(0.0f, -105.0f), kRowStep(105.0f, 0.0f);
// With a tray height of 300 the side layout's slots are (66, 209), (66, 104), ...; the row
// layout's are (66, 66), (171, 66), ....
constexpr float kSlotX = 66.0f, kSideSlotFromBottom = 91.0f, kRowSlotY = 66.0f;
// The throw to a target: its arc, and the fade at its end.
constexpr float kServeArc = -240.0f;
// Also the length of the shrink when a throw has no target; a throw no longer than this starts
// fading as it starts.
constexpr int kServeFade = 240;
// The puff of a product clicked off: ms a frame of "delete", the icon's growth.
constexpr int kPuffFrameTime = 60;
constexpr float kPuffScale = 1.3f;

// The level's current challenge, when the shift has one.
std::shared_ptr<Challenge> trayChallenge() {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    return level && level->getChallengeManager() ? level->currentChallenge() : nullptr;
}

// One coordinate moved toward its target by at most step.
float slideToward(float from, float to, float step) {
    // Snaps once within one step, so the value never overshoots: from 10 toward 14 with a step of
    // 3 gives 13, then 14.
    if (std::fabs(to - from) <= step) return to;
    return from < to ? from + step : from - step;
}

// The mouse in game units, where the input handler last saw it.
PointF trayMousePoint() {
    Application* app = Application::instance;
    return app && app->getInputHandler() ? app->getInputHandler()->getLastMousePosition() : PointF(-9999, -9999);
}

// The sprites of a Lua list, in order; other entries are skipped.
KeshVector<SmartPtr<Sprite>> spritesOfLuaList(const LuaVar& list) {
    KeshVector<SmartPtr<Sprite>> sprites;
    if (!list.isTable()) return sprites;
    for (const auto& entry : list) {
        Sprite* sprite = nullptr;
        // Entries that hold no native sprite, or a null one, are skipped.
        if (entry.value.getCppObject(sprite) && sprite) sprites.pushBack(SmartPtr<Sprite>(sprite));
    }
    return sprites;
}

}  // namespace

int Tray::throwDuration() {
    Application* app = Application::instance;
    if (!app || !app->getLuaState()) return 0;
    const LuaVar global = app->getGlobal("globalThrowDuration");
    // A global that is not a number, or is zero or negative, gives 0.
    const int duration = global.isNumber() ? WholeNumbers::fromNumber(global.toNumber()) : 0;
    return duration > 0 ? duration : 0;
}

// The product layer exists from here on but becomes the tray's child only in setup.
Tray::Tray() : productLayer_(new Sprite(0, 0, nullptr)) {
    iconBlink_ = std::make_shared<ModifierBlink>(0.3f, 0.5f, 800, 800, 0, 0, 0, easeInOut);
    // The side layout is the default; its first slot is computed from the height the tray has at
    // this point.
    setSideLayout(true);
    setLuaClass("Tray");
    setClickable(true);
}

Tray::~Tray() = default;

void Tray::setup(const LuaVar& table) {
    Object::setup(table);
    addChild(productLayer_.get());
    BaseLevel* level = BaseLevel::getCurrent();
    // Without a current level that has an animation root, the icon blink is not added.
    if (level && level->getAnimationRoot()) level->getAnimationRoot()->add(iconBlink_);
}

// --- layout ------------------------------------------------------------------------------------

template <typename Visit>
void Tray::visitSlotChildren(Visit visit) {
    // Children tagged as the icon slot and obsolete children take no slot; a product tagged as
    // removing keeps its slot until its animation makes it obsolete.
    if (!productLayer_) return;
    for (GameNode* child = productLayer_->getFirstChild(); child; child = child->getNextSibling())
        if (child->getTag() != kIconSlotTag && !child->isObsolete()) visit(child);
}

void Tray::setSideLayout(bool side) {
    sideLayout_ = side;
    // The image is set before the height is read for the side layout's first slot below.
    updateImage();
    slotStep_ = side ? kSideStep : kRowStep;
    firstSlot_ = side ? PointF(kSlotX, getHeight() - kSideSlotFromBottom) : PointF(kSlotX, kRowSlotY);
    // While not displayed, only the slot geometry changes; the children keep their positions.
    if (!displayed_) return;
    PointF at = firstSlot_;
    // Snaps the visible slot children, in child order, onto consecutive slots.
    visitSlotChildren([&](GameNode* child) {
        child->setPosition(at);
        at = at + slotStep_;
    });
}

void Tray::updateImage() {
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    if (!displayed_ || !resources) {
        setImage(nullptr);
        return;
    }
    // For example the side layout with a maximum of 3 asks for "side_tray3:game".
    setImage(resources->getImage((sideLayout_ ? "side_tray" : "tray") + utf8string::fromInt(maxSize_) + ":game"));
}

// Uses each child's current coordinate along the layout's axis, so the result is one step past the
// last child, even mid-slide: a row with children at x 66 and 150 gives x 255. The other axis
// stays at the first slot's.
PointF Tray::nextSlotPosition() {
    PointF at = firstSlot_;
    if (!displayed_) return at;
    visitSlotChildren([&](GameNode* child) {
        if (sideLayout_)
            at.y = child->getY();
        else
            at.x = child->getX();
        at = at + slotStep_;
    });
    return at;
}

// --- products ------------------------------------------------------------------------------------

void Tray::tellTrayCount(int before, int after, int served) {
    if (const std::shared_ptr<Challenge> challenge = trayChallenge())
        challenge->onTrayCountChanged(before, after, maxSize_, served);
}

LuaVar Tray::getProductsForLua() {
    LuaVar list = LuaVar::none(getLuaState()).newTable();
    for (const SmartPtr<Sprite>& product : products_) list.append(product->getLuaTable());
    return list;
}

void Tray::addProductNode(Sprite* node) {
    if (!node) return;
    // Keeps the node alive while the challenge is told and the node moves to its place.
    const SmartPtr<Sprite> held(node);
    const int count = products_.size();
    if (const std::shared_ptr<Challenge> challenge = trayChallenge()) {
        // The challenge hears of the new count before the product is listed; served is 0 for an
        // addition.
        challenge->onTrayCountChanged(count, count + 1, maxSize_, 0);
        challenge->onProductAddedToTray(node);
    }
    products_.pushBack(held);
    node->setPosition(firstSlot_);
    GameNode* last = nullptr;
    // The last visible slot child other than the node, which may already be a child of the layer.
    visitSlotChildren([&](GameNode* child) {
        if (child != node) last = child;
    });
    // The first product goes to the first slot.
    if (!last) {
        productLayer_->addChild(node);
        return;
    }
    // One step past the last child along the layout's axis; tick slides it from there.
    if (sideLayout_)
        node->setY(last->getY() + slotStep_.y);
    else
        node->setX(last->getX() + slotStep_.x);
    // Keeps child order equal to slot order, which tick and nextSlotPosition pack by.
    if (last->getNextSibling() != node) GameNode::insertAfter(last, node);
}

void Tray::removeProduct(Sprite* node) {
    if (!node) return;
    // Keeps the tray and the node alive through the challenge and level-script calls below.
    const SmartPtr<Tray> self(this);
    const SmartPtr<Sprite> held(node);
    const int before = products_.size();
    // Only the first entry for the node is erased; a node that is not listed still runs the rest.
    for (int i = 0; i < products_.size(); ++i)
        if (products_[i].get() == node) {
            products_.erase(i);
            break;
        }
    if (const std::shared_ptr<Challenge> challenge = trayChallenge()) challenge->onProductRemovedFromTray(node, false, false);
    tellTrayCount(before, products_.size(), 0);
    BaseLevel* level = BaseLevel::getCurrent();
    if (level && level->getLuaTable().isTable() && level->getLuaTable().get("onRemoveProductFromTray").isFunction()) {
        // A true answer from the level's "onRemoveProductFromTray" takes over: the node is already
        // unlisted and the counts told, but no tag, puff, fade or sound follows here.
        if (level->luaMember("onRemoveProductFromTray").callMethodIfCallableWith({luaTable, node->getLuaTable()}).isTrue())
            return;
    }
    if (LevelProfile* profile = LevelProfile::current()) profile->addSuccessfulSequence("remove product form tray");
    node->setTag(kRemovingTag);
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    SmartPtr<Sprite> puff(new Sprite(0, 0, resources ? resources->getImage("delete") : nullptr));
    puff->setAnchorMode(4);
    node->addChild(puff.get());
    // An 8-frame "delete" image gives 480 ms; no image or no frames gives one frame, 60 ms.
    const int frames = puff->getImage() && puff->getImage()->getFrameCount() > 0 ? puff->getImage()->getFrameCount() : 1;
    const int duration = frames * kPuffFrameTime;
    // The node's first child, unless that is the puff itself.
    GameNode* icon = node->getFirstChild() != puff.get() ? node->getFirstChild() : nullptr;
    // The fading icon no longer takes clicks.
    if (auto* object = dynamic_cast<Object*>(icon)) object->setClickable(false);
    if (level && level->getAnimationRoot()) {
        // The puff's frames play once forward; the icon's growth and fade run alongside for the
        // same duration.
        const ModifierPtr frame =
            level->getAnimationRoot()->add(ModifierFrame::create(puff.get(), float(kPuffFrameTime), 1, Forward));
        if (icon) {
            frame->also(ModifierScale::create(icon, kPuffScale, duration));
            // The node becomes obsolete when the fade ends, which frees its slot for the others to
            // slide into.
            frame->also(ModifierAlpha::create(icon, 0.0f, duration))->add(makeModifierObsolete(node));
        } else {
            frame->add(makeModifierObsolete(node));
        }
    }
    // The sound plays even without an animation root.
    playSound("remove_item_from_tray:sound", 1, 0, 1);
}

void Tray::removeProductsToTarget(const KeshVector<SmartPtr<Sprite>>& nodes, GameNode* target) {
    const SmartPtr<Tray> self(this);
    const int before = products_.size();
    for (const SmartPtr<Sprite>& node : nodes) {
        if (!node) continue;
        // Tagged first, so the node is no longer removable by a click while its icon flies.
        node->setTag(kRemovingTag);
        // The node's first child is thrown; the node itself becomes obsolete once that flight
        // ends.
        if (const ModifierPtr flight = removeIconToTarget(node->getFirstChild(), target))
            flight->add(makeModifierObsolete(node.get()));
        for (int i = 0; i < products_.size(); ++i)
            if (products_[i] == node) {
                products_.erase(i);
                break;
            }
        // Told per node, with the second argument true, unlike a removal by click.
        if (const std::shared_ptr<Challenge> challenge = trayChallenge())
            challenge->onProductRemovedFromTray(node.get(), true, false);
    }
    // One count change for the whole batch, with served 1.
    tellTrayCount(before, products_.size(), 1);
}

ModifierPtr Tray::removeIconToTarget(GameNode* icon, GameNode* target) {
    BaseLevel* level = BaseLevel::getCurrent();
    // Returns null without an icon or animation root, and when the icon is a tray.
    if (!icon || dynamic_cast<Tray*>(icon) || !level || !level->getAnimationRoot()) return nullptr;
    const ModifierPtr root = level->getAnimationRoot();
    // With no target the icon shrinks to nothing in place over 240 ms, and is not made obsolete
    // here.
    if (!target) return root->add(ModifierScale::create(icon, 0.0f, kServeFade));
    const SmartPtr<GameNode> held(icon);
    // The start is the product node's screen position when the icon has a parent.
    const PointF start = icon->getParent() ? icon->getParent()->getScreenPosition() : icon->getScreenPosition();
    // The target's center measured from its own position.
    const PointF aim = target->center() - target->positionRef();
    const int duration = throwDuration();
    // Moved under the top layer, so it leaves the product node; held keeps it alive between
    // removeChild and addChild.
    if (GameNode* top = level->getTopLayer()) {
        if (icon->getParent()) icon->getParent()->removeChild(icon);
        top->addChild(icon);
    }
    FollowParameters flight;
    flight.target = target;
    flight.start = start;
    flight.drift = PointF(0.0f, kServeArc);
    flight.targetOffset = aim;
    flight.approachOffset = PointF(0.0f, kServeArc);
    flight.duration = duration;
    const ModifierPtr follow = root->add(makeModifierFollow(flight, icon));
    // The fade starts 240 ms before the throw ends: a 1000 ms throw waits 760 ms, fades 240 ms,
    // then is obsolete; a 100 ms or 0 ms throw fades at once.
    follow->also(ModifierDelay::create(duration > kServeFade ? duration - kServeFade : 0))
        ->add(ModifierAlpha::create(icon, 0.0f, kServeFade))
        ->add(makeModifierObsolete(icon));
    // Callers chain onto the flight, as removeProductsToTarget does.
    return follow;
}

void Tray::doBlink(bool full) {
    BaseLevel* level = BaseLevel::getCurrent();
    if (!displayed_ || !level || !level->getAnimationRoot()) return;
    // An invisible copy of the tray's current image, blinked three times over it and then made
    // obsolete.
    SmartPtr<Sprite> overlay(new Sprite(0, 0, getImage()));
    overlay->setAlpha(0.0f);
    overlay->setBlendMode(1);
    addChild(overlay.get());
    const ModifierPtr root = level->getAnimationRoot();
    // Only a full tray gets the tint and "tray_is_full:sound".
    if (full) {
        overlay->setColor(Color(0.5f, 1.0f, 0.4f, 0.4f));
        root->add(ModifierSound::createByName("tray_is_full:sound", 1, 0, 1, 0));
    }
    root->add(ModifierBlink::create(overlay.get(), 0.0f, 1.0f, 100, 100, 0, 0, 3, easeInOut))
        ->add(makeModifierObsolete(overlay.get()));
}

// --- input and the frame ----------------------------------------------------------------------------

bool Tray::onClick() {
    // Every click is taken, including those on an undisplayed tray.
    if (!displayed_) return true;
    const PointF mouse = trayMousePoint();
    // A copy, since removeProduct erases from products_ during the loop.
    const KeshVector<SmartPtr<Sprite>> products = products_;
    for (const SmartPtr<Sprite>& product : products) {
        GameNode* icon = product->getFirstChild();
        // Only a product tagged removable whose icon holds the mouse; at most one per click.
        if (product->getTag() == kRemovableTag && icon && icon->isInside(mouse.x, mouse.y)) {
            removeProduct(product.get());
            break;
        }
    }
    return true;
}

std::vector<std::shared_ptr<Task>> Tray::levelTasks() {
    std::vector<std::shared_ptr<Task>> tasks;
    BaseLevel* level = BaseLevel::getCurrent();
    TaskSystem* system = level ? level->getTaskSystem() : nullptr;
    if (!system) return tasks;
    // A snapshot of running tasks, then pending ones.
    tasks.reserve(size_t(system->runningTasks().size() + system->pendingTasks().size()));
    for (const std::shared_ptr<Task>& task : system->runningTasks()) tasks.push_back(task);
    for (const std::shared_ptr<Task>& task : system->pendingTasks()) tasks.push_back(task);
    return tasks;
}

void Tray::prepareTrayIcons() {
    for (const std::shared_ptr<Task>& task : levelTasks()) {
        // Only work tasks with an actor count.
        auto* work = task->getActor() ? dynamic_cast<WorkTask*>(task.get()) : nullptr;
        Object* object = work ? work->getWorkObject() : nullptr;
        // An object that several tasks work on gets the hook once per task.
        if (object) callObjectHook(*object, "prepareGetIngredientForTrayLoop");
    }
}

void Tray::tick(int dt) {
    Object::tick(dt);
    // Keeps the tray alive through the hooks and queue updates below.
    const SmartPtr<Tray> self(this);
    if (displayed_ && productLayer_) {
        const PointF mouse = trayMousePoint();
        // A negative dt moves nothing.
        const float step = kSlideSpeed * float(dt > 0 ? dt : 0);
        PointF target = firstSlot_;
        // Each child heads for the previous child's new position plus one step, so gaps close in
        // order: in a row with children at x 66 and 276 and a step of 20, the second moves to 256,
        // aiming at 171.
        visitSlotChildren([&](GameNode* child) {
            const PointF at = child->getPosition();
            const PointF moved(slideToward(at.x, target.x, step), slideToward(at.y, target.y, step));
            if (!(moved == at)) child->setPosition(moved);
            target = moved + slotStep_;
            // The highlight is 1 while the mouse is over the child's first child, when that is an
            // object.
            if (auto* icon = dynamic_cast<Object*>(child->getFirstChild()))
                icon->setHighlightState(icon->isInside(mouse.x, mouse.y) ? 1 : 0);
        });
    }
    // Computed even when not displayed; then it is the first slot.
    PointF position = nextSlotPosition();
    prepareTrayIcons();
    for (int i = 0; i < queues_.size(); ++i) queues_[i]->update(dt, position);
}

// --- ingredient queues -------------------------------------------------------------------------------

TrayQueue* Tray::findQueue(Object* carrier) {
    if (!queuePerCarrier_) {
        // Without per-carrier queues the carrier is ignored and one shared queue is made on first
        // use.
        if (queues_.empty()) queues_.pushBack(std::make_unique<TrayQueue>(this, nullptr));
        return queues_[0].get();
    }
    // The first queue serving the carrier, else a new one is appended.
    for (const std::unique_ptr<TrayQueue>& queue : queues_)
        if (queue->servesCarrier(carrier)) return queue.get();
    queues_.pushBack(std::make_unique<TrayQueue>(this, carrier));
    return queues_.back().get();
}

// Const, so unlike findQueue it makes no queue; a null source is never held.
bool Tray::holdsIngredientFrom(Object* carrier, Object* source) const {
    if (!source) return false;
    for (const std::unique_ptr<TrayQueue>& queue : queues_) {
        if (!queue->servesCarrier(carrier)) continue;
        for (const IngredientEntry& entry : queue->getCurrent())
            if (entry.source.get() == source) return true;
    }
    return false;
}

// --- script side -----------------------------------------------------------------------------------

namespace {

// The names of the compound balloon's styles, by index.
const char* const kBalloonStyles[] = {"none", "point", "mediumPoint", "longPoint", "bubble", "custom", nullptr};

// The native object of a Lua value, null for anything else.
Object* objectOfLua(const LuaVar& value) {
    Object* object = nullptr;
    return value.getCppObject(object) ? object : nullptr;
}

// A method of one argument called with several gets them packed in one
// plain table: its first entry is the argument meant. Objects' tables and
// other values are the argument themselves.
LuaVar firstOfPacked(const LuaVar& value) {
    // A plain table gives its first entry, e.g. a call packed as {carrier} gives carrier; an
    // object's own table passes through.
    if (!value.isTable() || value.toCppObject()) return value;
    return value.get(1);
}

}  // namespace

void Tray::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Object>(state, "Tray", "Object");
    if (!cls.isTable()) return;
    LuaClassBinder<Tray>(state, cls)
        .readOnly("maxSize", &Tray::getMaxSize)
        .readOnly("full", &Tray::isFull)
        .readOnly("products", &Tray::getProductsForLua)
        .method("startIngredient", [](Tray* tray, LuaVar args) {
            // Arguments by position: 1 the carrier, 2 an integer, 3 a point, 4 the style name, 5 a
            // flag, 6 an object.
            if (!args.isTable()) return false;
            const LuaVar style = args.get(4);
            // An unknown or missing style gives index 1, "point".
            const int styleIndex = style.isString() ? style.toEnumIndex(kBalloonStyles) : -1;
            return tray->findQueue(objectOfLua(args.get(1)))
                ->startIngredient(args.get(2).toInt(), pointFromLua(args.get(3)), styleIndex >= 0 ? styleIndex : 1,
                                  args.get(5).isTrue(), objectOfLua(args.get(6)));
        })
        .method("commitIngredient",
                [](Tray* tray, Object* carrier, Object* object) { return tray->findQueue(carrier)->commitIngredient(object); })
        .method("clearCurrentIngredients",
                [](Tray* tray, LuaVar key) { tray->findQueue(objectOfLua(firstOfPacked(key)))->clearCurrentIngredients(); })
        .method("checkCompoundIngredients",
                [](Tray* tray, LuaVar key) { tray->findQueue(objectOfLua(firstOfPacked(key)))->checkCompoundIngredients(); })
        .method("isValidNextIngredient", [](Tray* tray, Object* carrier, utf8string name) {
            return tray->findQueue(carrier)->isValidNextIngredient(name);
        })
        .method("makesValidProductOrStart", [](Tray* tray, Object* carrier, utf8string name) {
            return tray->findQueue(carrier)->makesValidProductOrStart(name);
        })
        .method("makesValidProduct", [](Tray* tray, Object* carrier, utf8string name) {
            return tray->findQueue(carrier)->makesValidProduct(name);
        })
        .method("getCurrentIngredients", [](Tray* tray, Object* carrier) { return tray->findQueue(carrier)->currentNames(); })
        .method("getCurrentIngredientList", [](Tray* tray, Object* carrier) {
            // Entries without a source append an empty value.
            LuaVar list = LuaVar::none(tray->getLuaState()).newTable();
            for (const IngredientEntry& entry : tray->findQueue(carrier)->getCurrent())
                list.append(entry.source ? entry.source->getLuaTable() : LuaVar());
            return list;
        })
        .method("getCurrentIngredientCount",
                [](Tray* tray, Object* carrier) { return tray->findQueue(carrier)->getCurrent().size(); })
        .method("getIngredientSource", [](Tray* tray, Object* carrier, int i) {
            const KeshVector<IngredientEntry>& current = tray->findQueue(carrier)->getCurrent();
            // The index is 1-based: 1 reads the first entry; out of range or without a source
            // gives an empty value.
            if (i < 1 || i > current.size() || !current[i - 1].source) return LuaVar();
            return current[i - 1].source->getLuaTable();
        })
        .method("getProductScreenPos",
                [](Tray* tray, Object* carrier, LuaVar value) { return tray->findQueue(carrier)->getProductScreenPos(value); })
        .method("commitProduct", [](Tray* tray, Object* carrier, utf8string name, LuaVar point, LuaVar value) {
            tray->findQueue(carrier)->commitProduct(name, pointFromLua(point), value);
        })
        .method("setCompoundBallonAutoCloseDuration",
                [](Tray* tray, Object* carrier, int ms) { tray->findQueue(carrier)->setAutoCloseDuration(ms); })
        .method("doBlink", [](Tray* tray, LuaVar full) { tray->doBlink(firstOfPacked(full).isTrue()); });
    // Bound as a plain function, so that it runs without a tray too: then
    // the listed sprites themselves are thrown, and no tray is touched.
    setLuaFunction(LuaVar(cls)["removeProductsToTarget"], [](LuaVar self, LuaVar list, GameNode* target) {
        // The list is read before the tray check, so both paths throw the same sprites.
        const KeshVector<SmartPtr<Sprite>> sprites = spritesOfLuaList(list);
        Tray* tray = nullptr;
        if (self.getCppObject(tray) && tray) {
            tray->removeProductsToTarget(sprites, target);
            return;
        }
        // Here each listed sprite is thrown itself, not its first child, and is not made obsolete
        // afterward.
        for (const SmartPtr<Sprite>& sprite : sprites) Tray::removeIconToTarget(sprite.get(), target);
    });
    // A plain function of the class, called with a dot.
    setLuaFunction(LuaVar(cls)["removeIconToTarget"], [](GameNode* icon, GameNode* target) {
        // The flight's Lua table, or an empty value when nothing is thrown.
        const ModifierPtr flight = Tray::removeIconToTarget(icon, target);
        return flight ? flight->getLuaTable() : LuaVar();
    });
}
