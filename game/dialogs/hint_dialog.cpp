/*
 * Shows a hint's tip window beside the node it points at, and controls which mouse events reach
 * the level and where a click closes the hint. setDescription fills the texts and wires the OK
 * button. layout then sizes the window to its text and calls place, which picks the corner that
 * faces the target and, when the window fits that way, turns that frame corner into an arrow.
 * onShow records the hint and may pause the current level. close records the hint again, saves the
 * profiles and runs onClosed; onHide releases the level that this dialog paused. The mouse
 * handlers use the description's flags, through passMouseToTargets and isClickable, to decide what
 * the hint swallows, what it lets through and when a button release closes it.
 */
#include "game/dialogs/hint_dialog.h"

#include "application/player_manager.h"
#include "files/data_manager.h"
#include "game/world/level/base_level.h"
#include "geometry/anchor.h"
#include "media/sound/modifier_sound.h"
#include "scenes/abstract_painter.h"
#include "window/platform_utils.h"
#include "game/progress/player.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "window/game_window.h"
#include "window/input_messages.h"

namespace {

// The tip of the frame's arrow lies this far inside the window's corner.
constexpr float kArrowInset = 18.0f;
// How much of the window may run off the screen beside the arrow's corner.
constexpr float kMarginX = 140.0f;
constexpr float kMarginY = 70.0f;
// The room the OK button takes beyond its own height.
constexpr float kButtonGap = 30.0f;

// Returns the localized text for id, or id itself when there is no application or data manager.
Kesh::utf8string text(const Kesh::utf8string& id) {
    Kesh::Application* app = Kesh::Application::instance;
    return app && app->getDataManager() ? app->getDataManager()->getText(id) : id;
}

// Does nothing when the sound is not found.
void playCloseSound() {
    if (std::shared_ptr<Kesh::Sound> sound = Kesh::ModifierSound::findSound("hint_close:sound"))
        sound->play(1.0f, 0.0f, 1.0f, false);
}

// The anchor's corner facing a window whose arrow is in that quadrant.
int anchorModeOfQuadrant(int quadrant) {
    // Quadrant 0 has the arrow at the window's top-left, so the window lies below and right of the
    // target and faces the target's bottom-right corner. Quadrant 1 therefore maps to
    // AnchorBottomLeft. place keeps the quadrant within 0 to 3 before calling this.
    static const int kModes[4] = {Kesh::AnchorBottomRight, Kesh::AnchorBottomLeft, Kesh::AnchorTopRight,
                                  Kesh::AnchorTopLeft};
    return kModes[quadrant];
}

}  // namespace

// Both tables are indexed by quadrant in the order place computes: 0 top-left, 1 top-right, 2
// bottom-left, 3 bottom-right (being below adds 2, being right adds 1).
const char* const HintDialog::kArrowImages[4] = {"border_hint_top_left_arrow", "border_hint_top_right_arrow",
                                                 "border_hint_bot_left_arrow", "border_hint_bot_right_arrow"};
const int HintDialog::kArrowPieces[4] = {Kesh::AbstractPainter::TopLeft, Kesh::AbstractPainter::TopRight,
                                         Kesh::AbstractPainter::BottomLeft, Kesh::AbstractPainter::BottomRight};

HintDialog::HintDialog() : cursorRequest_(Kesh::CursorKind::Hand, this) {
    setLuaClass("HintDialog");
    // The name the level knows it by: under it the level keeps its input.
    setName(kName);
    // It plays its own sounds and leaves what it points at in plain sight.
    setPlayShowHideSound(false);
    setDoDarkenBackground(false);
    setModal(false);
}

// A dialog destroyed without being hidden would otherwise leave its hand-cursor request standing.
HintDialog::~HintDialog() {
    if (cursorRequest_.isActive()) cursorRequest_.setActive(false);
}

// Once onHide clears paused_, this returns null even if the level still exists; it also returns
// null when the level is gone.
BaseLevel* HintDialog::getPausedLevel() const { return paused_ ? pausedLevel_.lock().get() : nullptr; }

// A null description is stored as it is, and the button and labels are left untouched. The OK
// button's handler holds only a weak reference, so a click that arrives after the dialog is gone
// does nothing.
void HintDialog::setDescription(const std::shared_ptr<HintDialogDescription>& description) {
    description_ = description;
    if (!description_) return;
    if (auto* ok = getChild<Kesh::Button>("button_ok")) {
        Kesh::WeakRef<HintDialog> self(this);
        Kesh::setLuaFunction(ok->getOnClick(), [self](Kesh::LuaVar) {
            if (Kesh::SmartPtr<HintDialog> dialog = self.lock()) dialog->close();
        });
    }
    if (auto* header = getChild<Kesh::Label>("TIP_HEADER"))
        header->setText(text(hasFlag(HintDialogDescription::kHintTip) ? "HINT_TIP" : "HINT_INSTRUCTION"));
    if (auto* tip = getChild<Kesh::Label>("TIP_TEXT")) tip->setText(text(description_->name));
    // A target the player has picked is put down: the hint is about it.
    if (BaseLevel* level = BaseLevel::getCurrent()) {
        // Targets are weak: dead ones are skipped, and only the level's current selection is
        // compared against them.
        for (const auto& ref : description_->targets) {
            Kesh::SmartPtr<Kesh::GameNode> target = ref.lock();
            if (target && level->getSelectedObject() == target.get()) level->clearSelectedObject();
        }
    }
    // The fixed cover colour is set only with this flag; otherwise coverColor_ keeps its default.
    if (hasFlag(HintDialogDescription::kDarkenBackground)) coverColor_ = Kesh::Color(0.5f, 0.0f, 0.0f, 0.0f);
}

// Called from both onShow and close, so the hint is marked even if the dialog is closed before it
// shows.
void HintDialog::recordShown() const {
    Player* player = getCurrentPlayer();
    if (player && description_) player->markHintShown(description_->name);
}

// The button is shown only for tips. layout runs again because the button's visibility changes the
// window's height, and with it the window's place.
void HintDialog::onShow() {
    DialogEx::onShow();
    if (auto* ok = getChild<Kesh::Button>("button_ok")) {
        ok->setVisible(hasFlag(HintDialogDescription::kHintTip));
        layout();
    }
    recordShown();
    BaseLevel* level = BaseLevel::getCurrent();
    // The paused_ check stops a second show from pausing the level twice. The level is held weakly
    // so that onHide can release it even after the current level has changed.
    if (level && description_ && !hasFlag(HintDialogDescription::kNoPause) && !paused_) {
        level->incPaused();
        pausedLevel_ = level;
        paused_ = true;
    }
}

// isCloseRunning stops a second close from playing the sound again or running onClosed twice. hold
// keeps the dialog alive through DialogEx::close and onClosed.
void HintDialog::close() {
    if (isCloseRunning()) return;
    Kesh::SmartPtr<HintDialog> hold(this);
    recordShown();
    // The hint learned is kept: the profiles are written at once, so that a
    // game that ends before the shift does not show it again.
    Kesh::Application* app = Kesh::Application::instance;
    if (app && app->getPlayerManager()) app->getPlayerManager()->save();
    // A hint that paused its level sounds its close when it is hidden; one
    // over a level it leaves running makes no sound.
    const bool quietLevel = BaseLevel::getCurrent() && hasFlag(HintDialogDescription::kNoPause);
    // When this dialog paused the level, onHide plays the sound instead. With no current level the
    // sound plays here even when kNoPause is set.
    if (!paused_ && !quietLevel) playCloseSound();
    DialogEx::close();
    if (description_ && description_->onClosed) description_->onClosed();
}

// paused_ is cleared before the release, so a repeated hide neither plays the sound again nor
// decrements the pause count twice.
void HintDialog::onHide() {
    DialogEx::onHide();
    cursorRequest_.setActive(false);
    if (!paused_) return;
    paused_ = false;
    playCloseSound();
    if (Kesh::SmartPtr<BaseLevel> level = pausedLevel_.lock()) level->decPaused();
    pausedLevel_ = nullptr;
}

// The cursor is read from the platform on every tick, so the hand cursor follows even when no
// mouse events arrive.
void HintDialog::tick(int dt) {
    DialogEx::tick(dt);
    if (!description_) return;
    Kesh::Application* app = Kesh::Application::instance;
    if (app && app->getWindow()) {
        const Kesh::PointF cursor = Kesh::getCursorPosition(app->getWindow().get());
        cursorRequest_.setActive(isClickable(cursor.x, cursor.y));
    }
    if (!hasFlag(HintDialogDescription::kTickTargets)) return;
    for (const auto& ref : description_->targets)
        if (Kesh::SmartPtr<Kesh::GameNode> target = ref.lock()) target->callOnTick(dt);
}

void HintDialog::resetInputState() { cursorRequest_.setActive(false); }

// --- layout and place -------------------------------------------------------------------------------

void HintDialog::layout() {
    // The base layout runs first. Then the text's width is set; this can change its height, and
    // that height decides the window's height.
    DialogEx::layout();
    auto* tip = getChild<Kesh::Label>("TIP_TEXT");
    // Made from its blueprint, before it knows its hint: nothing to fit yet.
    if (!description_ || !tip) return;
    auto* header = getChild<Kesh::Label>("TIP_HEADER");
    auto* ok = getChild<Kesh::Button>("button_ok");
    const float middle = getWidth() / 2;
    for (Kesh::GameNode* node : {static_cast<Kesh::GameNode*>(header), static_cast<Kesh::GameNode*>(tip),
                                 static_cast<Kesh::GameNode*>(ok)})
        if (node) node->setX(middle);
    const float textWidth = getWidth() - kTextMargin;
    // The text width is clamped to at least 1: a window 200 wide gives -60, so 1 is used.
    tip->setMaxWidth(textWidth > 1 ? textWidth : 1);
    const float buttonAllowance = ok && ok->isVisible() ? ok->getHeight() + kButtonGap : 0;
    // Example: a text 100 high at scaleY 1 with a visible button 60 high gives 100 + 350 + 90 =
    // 540, and the button's y becomes 540 - 180 = 360.
    resize(getWidth(), tip->getHeight() * tip->scaleY + kBaseHeight + buttonAllowance);
    if (ok) ok->setY(getHeight() - kOkButtonFromBottom);
    place();
}

// Resets each painter piece by position, from the Lua setup's painter.images list in order. place
// calls this before it sets a new arrow, so an arrow from an earlier place does not stay on the
// wrong corner.
void HintDialog::restorePainterImages() {
    const std::shared_ptr<Kesh::AbstractPainter>& painter = getPainter();
    if (!painter) return;
    const Kesh::LuaVar setup = luaMember("painter");
    const Kesh::LuaVar images = setup.isTable() ? setup.rawGetField("images") : Kesh::LuaVar();
    if (!images.isTrue()) return;
    int index = 0;
    for (const auto& entry : images) painter->setImageName(index++, entry.value.asString());
}

void HintDialog::place() {
    Kesh::SmartPtr<Kesh::GameNode> reference = description_->referenceNode.lock();
    // Points are worked out in the reference node's space, or in the parent's when the reference
    // is gone. Without a window, the view is taken as 1024 by 768.
    Kesh::GameNode* space = reference ? reference.get() : getParent();
    Kesh::SmartPtr<Kesh::GameNode> anchorNode = description_->anchorNode.lock();
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::GameWindow* window = app ? app->getWindow().get() : nullptr;
    const float viewWidth = window ? window->getUnitWidth() : 1024.0f;
    const float viewHeight = window ? window->getUnitHeight() : 768.0f;
    Kesh::AnchorPoint& anchor = description_->anchor;

    Kesh::PointF topLeft;
    // With no anchor node, the anchor is resolved against the whole view and topLeft stays at the
    // origin, so the target is anchor.point itself.
    if (anchorNode && space) {
        topLeft = Kesh::GameNode::convertPoint(anchorNode->localTopLeft(), anchorNode.get(), space);
    } else if (!anchorNode) {
        Kesh::resolveAnchor(anchor, viewWidth, viewHeight);
    }
    int& quadrant = description_->quadrant;
    // quadrant and anchor refer into the description, so what is worked out here is kept for later
    // layouts. Example: topLeft (700, 500) in a 1024 by 768 view is right and below, so the
    // quadrant is 2 + 1 = 3.
    if (quadrant < 0 || quadrant > 3) {
        const bool right = topLeft.x >= viewWidth / 2;
        const bool below = topLeft.y >= viewHeight / 2;
        quadrant = (below ? 2 : 0) + (right ? 1 : 0);
    }
    // The arrow points at the anchor's point of the node's box, by default
    // the box's corner facing the window.
    if (auto* sprite = dynamic_cast<Kesh::Sprite*>(anchorNode.get()); sprite && space) {
        const Kesh::PointF local = sprite->localTopLeft();
        const Kesh::PointF far = Kesh::GameNode::convertPoint(
            Kesh::PointF(local.x + sprite->getWidth(), local.y + sprite->getHeight()), sprite, space);
        // The anchor mode is worked out, and kept, only while it still asks for the quadrant's
        // corner. The point is then resolved over the sprite's box size, measured in space.
        if (anchor.mode == HintDialogDescription::kAnchorByQuadrant) anchor.mode = anchorModeOfQuadrant(quadrant);
        Kesh::resolveAnchor(anchor, far.x - topLeft.x, far.y - topLeft.y);
    }
    const Kesh::PointF target(topLeft.x + anchor.point.x, topLeft.y + anchor.point.y);
    restorePainterImages();

    // The window fits when, but for a margin, it stays on the screen on the
    // side away from its arrow (measured on the screen, the reference node
    // may be scaled).
    const float width = getWidth() - kArrowInset;
    const float height = getHeight() - kArrowInset;
    const bool left = quadrant == 0 || quadrant == 2;
    const bool top = quadrant == 0 || quadrant == 1;
    // reach is the far edge of the window, minus the allowed margin, on the side away from the
    // arrow. Example: a window 400 wide with its arrow on the left and target.x 800 gives width
    // 382 and reachX 800 + 242 = 1042. That exceeds 1024, so the window does not fit.
    const float reachX = target.x + (left ? 1 : -1) * (width - kMarginX);
    const float reachY = target.y + (top ? 1 : -1) * (height - kMarginY);
    const Kesh::PointF reach = space ? space->localToScreen(reachX, reachY) : Kesh::PointF(reachX, reachY);
    const bool fits = (left ? reach.x <= viewWidth : reach.x >= 0) && (top ? reach.y <= viewHeight : reach.y >= 0);
    Kesh::PointF origin = target;
    // When it fits, the window is shifted so the arrow's tip, kArrowInset inside the corner, lands
    // on the target. Otherwise the window's origin sits at the target and the corner keeps the
    // image restorePainterImages gave it.
    if (fits) {
        origin.x -= left ? kArrowInset : width;
        origin.y -= top ? kArrowInset : height;
        if (const std::shared_ptr<Kesh::AbstractPainter>& painter = getPainter())
            painter->setImageName(kArrowPieces[quadrant], kArrowImages[quadrant]);
    }
    setPosition(origin);
}

// --- mouse ------------------------------------------------------------------------------------------

Kesh::SmartPtr<Kesh::GameNode> HintDialog::clickNode() const {
    // Null when there is no description or when the click node is gone.
    return description_ ? description_->clickNode.lock() : Kesh::SmartPtr<Kesh::GameNode>();
}

bool HintDialog::overTarget(float x, float y) const {
    if (!description_) return false;
    for (const auto& ref : description_->targets) {
        Kesh::SmartPtr<Kesh::GameNode> target = ref.lock();
        if (target && target->isInside(x, y)) return true;
    }
    return false;
}

// Without either flag, no point counts as inside.
bool HintDialog::isInside(float x, float y) {
    if (hasFlag(HintDialogDescription::kSelfIsInside) && Kesh::Sprite::isInside(x, y)) return true;
    return hasFlag(HintDialogDescription::kTargetsAreInside) && overTarget(x, y);
}

// The checks run in order: anywhere, then the hint (through isInside, so its own flags apply),
// then the click node. A live click node replaces the targets entirely.
bool HintDialog::isClickable(float x, float y) {
    if (hasFlag(HintDialogDescription::kClickAnywhere)) return true;
    if (hasFlag(HintDialogDescription::kClickOnHint) && isInside(x, y)) return true;
    if (!hasFlag(HintDialogDescription::kClickOnTargets)) return false;
    if (Kesh::SmartPtr<Kesh::GameNode> node = clickNode()) return node->isInside(x, y);
    return overTarget(x, y);
}

// Returns true when the event should be swallowed. Without kBlockInput nothing is swallowed. With
// it, the event passes through only over the click node, or, when there is no click node and
// kPassToTargets is set, over a target. Each of these nodes that listens for input hears a move at
// the point, whatever the event was. With neither a click node nor kPassToTargets, everything is
// blocked.
bool HintDialog::passMouseToTargets(Kesh::MouseMessageData* mouse) {
    if (!mouse || !hasFlag(HintDialogDescription::kBlockInput)) return false;
    bool handled = true;
    auto pass = [mouse, &handled](Kesh::GameNode* node) {
        if (auto* listener = dynamic_cast<Kesh::iInputListener*>(node)) {
            Kesh::MouseMessageData move(mouse->x, mouse->y, mouse->buttons, false, mouse->origin);
            listener->onMouseMove(&move);
        }
        if (node->isInside(mouse->x, mouse->y)) handled = false;
    };
    if (Kesh::SmartPtr<Kesh::GameNode> node = clickNode()) {
        pass(node.get());
    } else if (hasFlag(HintDialogDescription::kPassToTargets)) {
        for (const auto& ref : description_->targets)
            if (Kesh::SmartPtr<Kesh::GameNode> target = ref.lock()) pass(target.get());
    }
    return handled;
}

bool HintDialog::onMouseMove(Kesh::MouseMessageData* mouse) {
    const bool handled = passMouseToTargets(mouse);
    if (mouse) cursorRequest_.setActive(isClickable(mouse->x, mouse->y));
    // Nothing in the level stays under a cursor the hint has taken.
    if (BaseLevel* level = handled ? BaseLevel::getCurrent() : nullptr) {
        Kesh::MouseMessageData away(99999.0f, 99999.0f, 0, false, mouse->origin);
        level->onMouseMove(&away);
    }
    return handled;
}

bool HintDialog::onMouseLeftDown(Kesh::MouseMessageData* mouse) {
    const bool handled = passMouseToTargets(mouse);
    if (mouse) cursorRequest_.setActive(isClickable(mouse->x, mouse->y));
    return handled;
}

bool HintDialog::onMouseLeftUp(Kesh::MouseMessageData* mouse) {
    // hold keeps the dialog alive while close runs from inside its own handler. The hint closes
    // only while it is fully open and the release is on a clickable point.
    Kesh::SmartPtr<HintDialog> hold(this);
    const bool handled = passMouseToTargets(mouse);
    if (mouse && getDialogState() == Kesh::DialogState::Open && isClickable(mouse->x, mouse->y)) close();
    cursorRequest_.setActive(false);
    return handled;
}

void HintDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "HintDialog", "DialogEx");
}
