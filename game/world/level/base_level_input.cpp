// The level as the input listener of play: the object under the cursor and
// its group's highlight, the press, release and click routing, the keys of
// story mode, whether input is enabled, the selection and the walking
// checks the level script asks for.

#include <cmath>
#include <vector>

#include "game/sprites/sprite_ext.h"
#include "game/world/characters/path.h"
#include "game/world/challenges/event.h"
#include "game/world/characters/path_finder_a_star.h"
#include "game/world/characters/target.h"
#include "game/world/level/base_level.h"
#include "game/world/objects/object_controller.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"

using namespace Kesh;

namespace {

// Where a release lands when a key stands for a click anywhere: outside
// every object.
constexpr float kNowhere = -9999.0f;

bool isShown(const LevelLayer* layer) { return layer && layer->isVisible(); }

// The member that stands for the object's group (the object itself when
// its group is empty).
SmartPtr<Object> groupFirst(Object* object) {
    Object* first = object->getController()->leader();
    return SmartPtr<Object>(first ? first : object);
}

void highlightGroup(Object* object, int state) {
    const KeshVector<Object*> members = object->getController()->members();
    for (Object* member : members)
        if (member) member->setHighlightState(state);
}

void deselectGroup(Object* object) {
    const KeshVector<Object*> members = object->getController()->members();
    for (Object* member : members)
        if (member) member->setSelected(false);
}

// --- picking ---------------------------------------------------------------------------

// The pickable test of a sprite already known to be the object or not one
// (object is the sprite itself or null). Objects answer their clickable
// flag after the hit test; other sprites are ruled out by it first.
bool pickable(SpriteExt* sprite, Object* object, float x, float y) {
    if (!object && !sprite->clickable()) return false;
    if (!sprite->isInside(x, y)) return false;
    if (!(sprite->color.a > 0.0f)) return false;
    return !object || object->clickable();
}

}  // namespace

bool BaseLevel::isPickable(SpriteExt* sprite, float x, float y) {
    return pickable(sprite, Object::fromNode(sprite), x, y);
}

SpriteExt* BaseLevel::findPickedSprite(GameNode* root, float x, float y) {
    if (!root) return nullptr;
    SpriteExt* best = nullptr;
    float bestPriority = 0.0f;
    // Each node's place token from its parent's, found just before on the
    // way down; a script's hit test may move nodes, and after one the
    // tokens are found from the root again.
    root->getPlaceToken();
    const uint64_t scriptTests = SpriteExt::scriptHitTestCount();
    GameNode* node = root->getFirstChild();
    while (node) {
        const bool shown = node->isVisible() && !node->isObsolete();
        if (shown) {
            const uint64_t token = SpriteExt::scriptHitTestCount() == scriptTests
                                       ? node->getPlaceTokenUnder(node->getParent()->lastPlaceToken())
                                       : node->getPlaceToken();
            SpriteExt* sprite = SpriteExt::fromNode(node);
            if (sprite && !sprite->isSurelyOutside(x, y, token)) {
                Object* object = Object::fromNode(node);
                const float priority = sprite->getIsInsidePriority();
                // Equal priorities go to the sprite met later, drawn later.
                if ((!best || priority >= bestPriority) && pickable(sprite, object, x, y)) {
                    best = sprite;
                    bestPriority = priority;
                }
            }
            if (node->getFirstChild()) {
                node = node->getFirstChild();
                continue;
            }
        }
        while (node != root && !node->getNextSibling()) node = node->getParent();
        if (node == root) break;
        node = node->getNextSibling();
    }
    return best;
}

// --- the object under the cursor ------------------------------------------------------------

void BaseLevel::updateMouseOver(float x, float y) {
    Object* found = nullptr;
    if (isInputEnabled()) {
        if (taskSystem_) {
            const std::vector<std::shared_ptr<Task>> tasks = taskSystem_->getRunningTasks();
            for (const auto& task : tasks)
                if (task && (found = task->getMouseOverObject())) break;
        }
        if (!found && isShown(gameLayer_.get()) && gameLayer_->getFirstChild())
            found = Object::fromNode(findPickedSprite(gameLayer_.get(), x, y));
    }
    setMouseOverObject(found);
}

void BaseLevel::setMouseOverObject(Object* object) {
    if (object == mouseOverObject_.get()) return;
    if (object && mouseOverObject_ && object->getController() == mouseOverObject_->getController()) return;
    const SmartPtr<Object> old = mouseOverObject_;
    if (old) highlightGroup(old.get(), 0);
    mouseOverObject_ = object;
    if (object) highlightGroup(object, 1);
}

// --- the input handlers ------------------------------------------------------------------------

bool BaseLevel::onMouseMove(MouseMessageData* mouse) {
    if (!mouse || !isShown(gameLayer_.get())) return false;
    updateObjectUnderCursor(mouse->x, mouse->y);
    const LuaVar moved = (*this)["onMouseMoved"];
    if (moved.isTrue()) moved.callWithNumbers(getLuaTable(), mouse->x, mouse->y);
    const std::shared_ptr<Event> event = getCurrentEvent();
    return event && event->onMouseMoved(mouse->x, mouse->y, (mouse->buttons & 1) != 0);
}

bool BaseLevel::onMouseLeftDown(MouseMessageData* mouse) {
    if (!mouse || !isShown(gameLayer_.get())) return false;
    const std::shared_ptr<Event> event = getCurrentEvent();
    const bool eventHandled = event && event->onMouseDown(mouse->x, mouse->y);
    // A press the event took keeps the object of the last refresh under the
    // cursor, and the release after it still clicks that object.
    if (!eventHandled) {
        updateObjectUnderCursor(mouse->x, mouse->y);
        pressedObject_ = nullptr;
    }
    const SmartPtr<Object> over = mouseOverObject_;
    if (!over) return eventHandled || (*this)["onMouseDown"].callMethodWithObject(nullptr).isTrue();

    pressedObject_ = groupFirst(over.get());
    const SmartPtr<Object> pressed = pressedObject_;
    if (eventHandled || (*this)["onMouseDown"].callMethodWithObject(pressed.get()).isTrue()) return true;
    const bool handled = over->getController()->onMouseDown();
    highlightGroup(over.get(), 2);
    return handled;
}

bool BaseLevel::onMouseLeftUp(MouseMessageData* mouse) { return mouse && handleMouseUp(*mouse); }

bool BaseLevel::onMouseRightDown(MouseMessageData* mouse) {
    if (mouse && isShown(gameLayer_.get())) updateMouseOver(mouse->x, mouse->y);
    return false;
}

bool BaseLevel::onKeyDown(KeyboardMessageData* key) {
    if (key && (key->keyCode == KeyCode::Return || key->keyCode == KeyCode::Space) && story_.isActive())
        handleMouseUp(MouseMessageData(kNowhere, kNowhere, 0, false, -1));
    return false;
}

bool BaseLevel::handleMouseUp(const MouseMessageData& mouse) {
    const float x = mouse.x, y = mouse.y;
    bool handled = false;
    // Every running task hears of the click, also after one has used it. A
    // task may end or start others meanwhile: the copy keeps them alive.
    if (taskSystem_) {
        const std::vector<std::shared_ptr<Task>> tasks = taskSystem_->getRunningTasks();
        for (const auto& task : tasks)
            if (task && task->click(x, y)) handled = true;
    }
    if (!isShown(gameLayer_.get())) return handled;

    // The click goes to the pressed group wherever the cursor is now; a
    // release without a press clicks the object under the cursor.
    const std::shared_ptr<Event> event = getCurrentEvent();
    if (!handled) {
        if (!pressedObject_ && mouseOverObject_) pressedObject_ = groupFirst(mouseOverObject_.get());
        const SmartPtr<Object> pressed = pressedObject_;
        if (pressed && pressed->clickable()) {
            handled = event && event->onClick(pressed.get());
            if (!handled) handled = (*this)["onClick"].callMethodWithObject(pressed.get()).isTrue();
            if (!handled) handled = pressed->getController()->onClick();
        }
    }
    if (!handled) {
        const SmartPtr<Object> over = mouseOverObject_;
        if (over) {
            const SmartPtr<Object> first = groupFirst(over.get());
            handled = (*this)["onMouseUp"].callMethodWithObject(first.get()).isTrue();
            if (!handled) handled = over->getController()->onMouseUp();
        } else {
            handled = (*this)["onMouseUp"].callMethodWithObject(nullptr).isTrue();
        }
    }
    if (!handled && event) handled = event->onMouseUp(x, y);

    updateObjectUnderCursor(x, y);
    const SmartPtr<Object> pressed = pressedObject_;
    pressedObject_ = nullptr;
    // The pressed object leads its group, while the object under the
    // cursor may be any member: the group stays highlighted while any of
    // it is under the cursor.
    if (pressed) {
        const bool over = mouseOverObject_ && mouseOverObject_->getController() == pressed->getController();
        highlightGroup(pressed.get(), over ? 1 : 0);
    }
    return handled;
}

bool BaseLevel::isInputEnabled() { return canPlay() && inputUnderOpenDialogs(); }

bool BaseLevel::allowsInputUnder(Dialog* dialog) {
    const utf8string& name = dialog->getName();
    return name == "quests" || name == "inventory" || name == "shift_close";
}

bool BaseLevel::inputUnderOpenDialogs() {
    bool hintOpen = false;
    Application* app = Application::instance;
    Scene* scene = app && app->getSceneManager() ? app->getSceneManager()->getCurrentScene() : nullptr;
    if (scene) {
        for (const auto& dialog : scene->getDialogs()) {
            if (!dialog) continue;
            if (dialog->getName() == "DIALOG_HINT")
                hintOpen = true;
            else if (!allowsInputUnder(dialog.get()))
                return false;
        }
    }
    // The hint dialog keeps input enabled while the level is paused.
    return hintOpen || !isSuspended();
}

// --- minigames freezing the play ------------------------------------------------------

void BaseLevel::setLayersPaused(bool paused) {
    for (int index : {kGameLayer, kGridLayer, kSystemLayer})
        if (LevelLayer* layer = getLayer(index)) layer->setSuspended(paused);
}

void BaseLevel::minigameOpened() {
    ++openMinigames_;
    setLayersPaused(true);
}

void BaseLevel::minigameClosed() {
    if (openMinigames_ <= 0) return;
    if (--openMinigames_ == 0) setLayersPaused(false);
}

// --- selection -------------------------------------------------------------------------------

void BaseLevel::deselectObject() {
    if (!selectedObject_) return;
    deselectGroup(selectedObject_.get());
    selectedObject_ = nullptr;
}

void BaseLevel::clearSelectedObject() {
    if (!selectedObject_) return;
    const SmartPtr<Object> object = selectedObject_;
    selectedObject_ = nullptr;
    object->getController()->setClickable(true);
    deselectGroup(object.get());
}

// --- walking checks ----------------------------------------------------------------------------

bool BaseLevel::canWalkFromTo(const LuaVar& from, const LuaVar& to) {
    // Without a grid there is nothing to search.
    if (!grid_) return false;
    PointF destination = Target(to).getPosition();
    destination.x = std::nearbyint(destination.x);
    destination.y = std::nearbyint(destination.y);
    const PointF start = Target(from).getPosition();
    Path path;
    return gridPathFinder().findPath(this, Target(start.x, start.y), Target(destination.x, destination.y), path, 0);
}

PathFinderAStar& BaseLevel::gridPathFinder() {
    if (!gridPathFinder_)
        gridPathFinder_ = std::make_unique<PathFinderAStar>(gridPathTuringPenalty_);
    else
        gridPathFinder_->setTurnPenalty(gridPathTuringPenalty_);
    return *gridPathFinder_;
}

bool BaseLevel::canWalkTo(const LuaVar& to) {
    const LuaVar spot = (*this)["residentSpot"];
    return !spot.isTrue() || canWalkFromTo(spot, to);
}
