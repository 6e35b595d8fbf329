/*
 * Implements the event's pointable object: it registers its Lua class and members, keeps its
 * highlight and custom cursor in step with the mouse, and builds the cursor sprite from the
 * current event. updateHover recomputes the hover on three paths: every drawn frame, using the
 * live cursor position; every mouse move; and the object being hidden. onLevelInitialized creates
 * the cursor sprite, hangs it on the level's top layer and starts its frame animation. The
 * destructor stops the sprite's animations in the application's tree and marks it obsolete, so
 * nothing keeps animating a sprite whose owner is gone.
 */
#include "game/world/challenges/event_object.h"

#include "game/world/challenges/event.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_layer.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/modifier_frame.h"
#include "sprites/sprite.h"
#include "window/cursor.h"
#include "window/platform_utils.h"

using namespace Kesh;

namespace {

// The current level's event, when the level has one.
Event* currentEvent(BaseLevel* level) { return level ? level->getCurrentEvent().get() : nullptr; }

}  // namespace

EventObject::EventObject() { setLuaClass("EventObject"); }

EventObject::~EventObject() {
    // Without a cursor sprite nothing was ever built, so there is nothing to undo.
    if (!cursorSprite_) return;
    Application* app = Application::instance;
    if (app && app->getAnimTree()) app->getAnimTree()->removeModifiersOf(cursorSprite_.get());
    cursorSprite_->setObsolete(true);
    cursorSprite_ = nullptr;
}

void EventObject::registerLuaClass(LuaState* state) {
    // When the registry gives back no table, nothing is bound at all.
    LuaVar cls = registerDerivedLuaClass<Object>(state, "EventObject", "Object");
    if (!cls.isTable()) return;
    // The input listener's members are bound onto the same class table before the object's own
    // properties.
    iInputListener::registerLua<EventObject>(state, cls);
    LuaClassBinder<EventObject>(state, cls)
        .getter("doRender", [](EventObject* o) { return o->getDoRender(); })
        .setter("doRender", [](EventObject* o, bool on) { o->setDoRender(on); })
        .getter("useCustomCursor", [](EventObject* o) { return o->getUseCustomCursor(); })
        .setter("useCustomCursor", [](EventObject* o, bool on) { o->setUseCustomCursor(on); })
        .getter("numSteps", [](EventObject* o) { return o->getNumSteps(); })
        .setter("numSteps", [](EventObject* o, int n) { o->setNumSteps(n); })
        .getter("stepsDone", [](EventObject* o) { return o->getStepsDone(); })
        .setter("stepsDone", [](EventObject* o, int n) { o->setStepsDone(n); })
        .method("onLevelInitialized", [](EventObject* o) { o->onLevelInitialized(); });
}

void EventObject::setup(const LuaVar& table) {
    Object::setup(table);
    iInputListener::setup(table);
}

void EventObject::updateHover(float x, float y) {
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level) return;
    // The early return below also skips setHighlightState and cursorRequest, so the highlight and
    // cursor request keep whatever state they had when the event completed.
    const Event* event = currentEvent(level);
    if (event && event->luaMember("completed").isTrue()) {
        if (cursorSprite_) cursorSprite_->setVisible(false);
        return;
    }
    // All four conditions must hold; for example, a visible object under the cursor while a work
    // task is still queued on it stays unhighlighted.
    const bool hovered = level->canPlay() && workTaskCount() == 0 && isVisible() && isInside(x, y);
    // The mouse position is converted into the parent's space so the sprite sits under the cursor
    // whatever the parent's transform. Before onLevelInitialized gives the sprite a parent, its
    // position is simply not moved.
    if (hovered && cursorSprite_ && cursorSprite_->getParent()) {
        const PointF at = cursorSprite_->getParent()->screenToLocal(x, y);
        cursorSprite_->setPosition(at);
    }
    setHighlightState(hovered ? 1 : 0);
    cursorRequest().setActive(useCustomCursor_ && hovered);
    if (cursorSprite_) cursorSprite_->setVisible(useCustomCursor_ && hovered);
}

void EventObject::draw(Graphics* graphics) {
    // With doRender off, frames neither draw the object nor update its hover; mouse moves still
    // do.
    if (!doRender_) return;
    Object::draw(graphics);
    Application* app = Application::instance;
    const PointF cursor = getCursorPosition(app ? app->getWindow().get() : nullptr);
    updateHover(cursor.x, cursor.y);
}

void EventObject::setVisible(bool visible) {
    Object::setVisible(visible);
    // Object::setVisible runs first, so isVisible() is already false and the hover comes out false
    // whatever the position; the 0, 0 is never tested. Showing the object again waits for the next
    // frame or mouse move.
    if (!visible) updateHover(0, 0);
}

bool EventObject::onMouseMove(MouseMessageData* mouse) {
    if (mouse) updateHover(mouse->x, mouse->y);
    // Mouse moves are never consumed, so listeners after this one still receive them.
    return false;
}

void EventObject::onLevelInitialized() {
    BaseLevel* level = BaseLevel::getCurrent();
    // Without a level or an event no sprite is built here, though one built by an earlier call
    // still gets the layer and the animation below.
    if (const Event* event = currentEvent(level)) {
        const LuaVar custom = event->luaMember("customCursor");
        if (custom.isTable()) {
            // The sprite is created on the first call only; a later call reuses it and re-reads
            // the table.
            if (!cursorSprite_) cursorSprite_ = new Sprite(0, 0, nullptr);
            const LuaVar image = custom.get("image");
            if (image.isString()) {
                Application* app = Application::instance;
                ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
                // Without a resource manager the picture is cleared to null rather than left as it
                // was.
                cursorSprite_->setImage(resources ? resources->getImage(image.toString()) : nullptr);
                cursorSprite_->setVisible(false);
            }
            const LuaVar x = custom.get("x"), y = custom.get("y");
            // The anchor is touched only when x or y is set; each coordinate is replaced only when
            // it is a number, otherwise the sprite's current value stays. For example, {x = 4}
            // sets point.x to 4, keeps point.y, and switches to a custom, rounded-down anchor.
            if (x.isTrue() || y.isTrue()) {
                AnchorPoint anchor = cursorSprite_->anchor;
                if (x.isNumber()) anchor.point.x = float(x.toNumber());
                if (y.isNumber()) anchor.point.y = float(y.toNumber());
                anchor.mode = AnchorCustom;
                anchor.roundDown = true;
                cursorSprite_->setAnchor(anchor);
            }
            const LuaVar pointer = custom.get("mousePointer");
            // A missing or non-string name gives -1, and any kind outside Arrow..None leaves the
            // request's cursor unchanged.
            const int kind = pointer.isString() ? cursorKindByName(pointer.toString().c_str()) : -1;
            if (kind >= CursorKind::Arrow && kind <= CursorKind::None) cursorRequest().setCursor(kind);
        }
        if (cursorSprite_ && level->getTopLayer()) level->getTopLayer()->addChildShared(cursorSprite_);
    }
    if (cursorSprite_ && level && level->getAnimationRoot())
        level->getAnimationRoot()->add(ModifierFrame::create(cursorSprite_.get(), kCursorFrameMs, -1, Forward));
}
