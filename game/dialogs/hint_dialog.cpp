#include "game/dialogs/hint_dialog.h"

#include "files/data_manager.h"
#include "game/progress/player.h"
#include "game/sprites/sprite_ext.h"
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

Kesh::utf8string text(const Kesh::utf8string& id) {
    Kesh::Application* app = Kesh::Application::instance;
    return app && app->getDataManager() ? app->getDataManager()->getText(id) : id;
}

}  // namespace

HintDialog::HintDialog() {
    setLuaClass("HintDialog");
    // It plays its own sounds and leaves what it points at in plain sight.
    setPlayShowHideSound(false);
    setDoDarkenBackground(false);
    setModal(false);
}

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
    if (auto* tip = getChild<Kesh::Label>("TIP_TEXT")) tip->setText(text(description_->dialogId));
}

void HintDialog::recordShown() const {
    Player* player = getCurrentPlayer();
    if (player && description_) player->markHintShown(description_->dialogId);
}

void HintDialog::onShow() {
    DialogEx::onShow();
    if (auto* ok = getChild<Kesh::Button>("button_ok")) ok->setVisible(hasFlag(HintDialogDescription::kHintTip));
    recordShown();
}

void HintDialog::close() {
    Kesh::SmartPtr<HintDialog> hold(this);
    recordShown();
    playSound("hint_close:sound", 1.0f, 0.0f, 1.0f);
    DialogEx::close();
    if (description_ && description_->onClose) description_->onClose();
}

void HintDialog::tick(int dt) {
    DialogEx::tick(dt);
    if (!hasFlag(HintDialogDescription::kTickTargets)) return;
    for (const auto& ref : description_->targets)
        if (Kesh::SmartPtr<Kesh::GameNode> target = ref.lock()) target->callOnTick(dt);
}

// --- place ------------------------------------------------------------------------------------------

void HintDialog::layout() {
    DialogEx::layout();
    if (description_) place();
}

void HintDialog::place() {
    Kesh::SmartPtr<Kesh::GameNode> reference = description_->parent.lock();
    Kesh::GameNode* space = reference ? reference.get() : getParent();
    Kesh::SmartPtr<Kesh::GameNode> anchor = description_->object.lock();
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::GameWindow* window = app ? app->getWindow().get() : nullptr;
    const float viewWidth = window ? window->getUnitWidth() : 1024.0f;
    const float viewHeight = window ? window->getUnitHeight() : 768.0f;

    Kesh::PointF target;
    if (anchor && space) target = Kesh::GameNode::convertPoint(anchor->localTopLeft(), anchor.get(), space);
    int& corner = description_->layout;
    if (corner < 0 || corner > 3) {
        const bool right = target.x >= viewWidth / 2;
        const bool below = target.y >= viewHeight / 2;
        corner = (below ? 2 : 0) + (right ? 1 : 0);
    }
    // The arrow's corner points at the facing corner of the anchor's box.
    if (auto* sprite = dynamic_cast<Kesh::Sprite*>(anchor.get()); sprite && space) {
        const Kesh::PointF topLeft = sprite->localTopLeft();
        const Kesh::PointF far = Kesh::GameNode::convertPoint(
            Kesh::PointF(topLeft.x + sprite->getWidth(), topLeft.y + sprite->getHeight()), sprite, space);
        if (corner == 0 || corner == 2) target.x = far.x;
        if (corner == 0 || corner == 1) target.y = far.y;
    }

    // The window fits when, but for a margin, it stays on the screen on the
    // side away from its arrow (measured on the screen, the reference node
    // may be scaled).
    const float width = getWidth() - kArrowInset;
    const float height = getHeight() - kArrowInset;
    const bool left = corner == 0 || corner == 2;
    const bool top = corner == 0 || corner == 1;
    const float reachX = target.x + (left ? 1 : -1) * (width - kMarginX);
    const float reachY = target.y + (top ? 1 : -1) * (height - kMarginY);
    const Kesh::PointF reach = space ? space->localToScreen(reachX, reachY) : Kesh::PointF(reachX, reachY);
    const bool fits = (left ? reach.x <= viewWidth : reach.x >= 0) && (top ? reach.y <= viewHeight : reach.y >= 0);
    Kesh::PointF origin = target;
    if (fits) {
        origin.x -= left ? kArrowInset : width;
        origin.y -= top ? kArrowInset : height;
    }
    setPosition(origin);
}

// --- mouse ------------------------------------------------------------------------------------------

bool HintDialog::overTarget(float x, float y) const {
    if (!description_) return false;
    for (const auto& ref : description_->targets) {
        Kesh::SmartPtr<Kesh::GameNode> target = ref.lock();
        if (target && target->isInside(x, y)) return true;
    }
    return false;
}

bool HintDialog::isInside(float x, float y) {
    if (hasFlag(HintDialogDescription::kSelfIsInside) && Kesh::Sprite::isInside(x, y)) return true;
    return hasFlag(HintDialogDescription::kTargetsAreInside) && overTarget(x, y);
}

bool HintDialog::isClickable(float x, float y) {
    if (hasFlag(HintDialogDescription::kClickAnywhere)) return true;
    if (hasFlag(HintDialogDescription::kClickOnHint) && isInside(x, y)) return true;
    return hasFlag(HintDialogDescription::kClickOnTargets) && overTarget(x, y);
}

bool HintDialog::passMouseToTargets(Kesh::MouseMessageData* mouse) {
    if (!mouse || !hasFlag(HintDialogDescription::kBlockInput)) return false;
    if (!hasFlag(HintDialogDescription::kPassToTargets)) return true;
    bool handled = true;
    for (const auto& ref : description_->targets) {
        Kesh::SmartPtr<Kesh::GameNode> target = ref.lock();
        if (!target) continue;
        if (auto* listener = dynamic_cast<Kesh::iInputListener*>(target.get())) {
            Kesh::MouseMessageData move(mouse->x, mouse->y, mouse->buttons, false, mouse->origin);
            listener->onMouseMove(&move);
        }
        if (target->isInside(mouse->x, mouse->y)) handled = false;
    }
    return handled;
}

bool HintDialog::onMouseMove(Kesh::MouseMessageData* mouse) { return passMouseToTargets(mouse); }

bool HintDialog::onMouseLeftDown(Kesh::MouseMessageData* mouse) { return passMouseToTargets(mouse); }

bool HintDialog::onMouseLeftUp(Kesh::MouseMessageData* mouse) {
    Kesh::SmartPtr<HintDialog> hold(this);
    const bool handled = passMouseToTargets(mouse);
    if (mouse && getDialogState() == Kesh::DialogState::Open && isClickable(mouse->x, mouse->y)) close();
    return handled;
}

void HintDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "HintDialog", "DialogEx");
}
