/*
 * Adds to the engine's dialog the game's show and hide fades, closing, closing on a click outside,
 * keyboard answers, fitting to the screen and the Lua properties. onShow makes a "DialogEx.Show"
 * group and startShowAnimation fills it; the end of that fade calls onShowAnimationFinished, which
 * switches the input back on. close runs the engine's close and then playHideAnimation, which
 * fades the dialog out in a "DialogEx.Hide" group and removes it from its scene.
 * showHideAnimation_ holds whichever group runs now, so a later show, a hide or the destructor can
 * stop it. layout keeps appliedFit_ equal to the fit factor already inside the scale.
 */
#include "game/dialogs/dialog_ex.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "files/data_manager.h"
#include "game/progress/player.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "nodes/cheat_manager.h"
#include "scenes/scene.h"
#include "widgets/button.h"
#include "window/input_messages.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/script_globals.h"
#include "window/game_window.h"

namespace {

constexpr int kShowFadeMs = 300;
constexpr float kFitMargin = 8.0f;

}  // namespace

DialogEx::DialogEx() : Kesh::Dialog(appSceneManager()) {
    setLuaClass("DialogEx");
    setAutoSize(false);
    resize(2048, 1536);
}

DialogEx::~DialogEx() {
    if (showHideAnimation_) {
        showHideAnimation_->setObsolete(true);
        showHideAnimation_.reset();
    }
    Kesh::Application* app = Kesh::Application::instance;
    if (app && app->getCheatManager()) app->getCheatManager()->removeCheats(this);
}

Kesh::SceneManager* DialogEx::appSceneManager() {
    Kesh::Application* app = Kesh::Application::instance;
    return app ? app->getSceneManager().get() : nullptr;
}

Kesh::Scene* DialogEx::appCurrentScene() {
    Kesh::SceneManager* scenes = appSceneManager();
    return scenes ? scenes->getCurrentScene() : nullptr;
}

Kesh::PlayerManager* DialogEx::appPlayerManager() {
    Kesh::Application* app = Kesh::Application::instance;
    return app ? app->getPlayerManager().get() : nullptr;
}

bool DialogEx::hasText(const Kesh::utf8string& id) {
    Kesh::Application* a = Kesh::Application::instance;
    return a && a->getDataManager() && a->getDataManager()->hasText(id);
}

Kesh::PointF DialogEx::screenSize() {
    Kesh::Application* a = Kesh::Application::instance;
    Kesh::GameWindow* window = a ? a->getWindow().get() : nullptr;
    return window ? Kesh::PointF(window->getUnitWidth(), window->getUnitHeight()) : Kesh::PointF(1024, 768);
}

bool DialogEx::gamePlayedThrough() {
    const Player* player = getCurrentPlayer();
    if (!player) return false;
    const int episode = player->getUnlockedEpisode(), shift = player->getUnlockedShift();
    // With kRecordEpisodes E and kRecordShifts S, episode E and shift S+1 count as played through,
    // episode E and shift S do not, and any episode above E counts whatever its shift.
    return episode > Player::kRecordEpisodes || (episode == Player::kRecordEpisodes && shift > Player::kRecordShifts);
}

// --- showing ------------------------------------------------------------------------------

void DialogEx::onShow() {
    if (playShowHideSound_) {
        if (std::shared_ptr<Kesh::Sound> sound = Kesh::ModifierSound::findSound("dialog_show:sound"))
            sound->play(1.0f, 0.0f, 1.0f, false);
    }
    if (doDarkenBackground_) coverColor_ = Kesh::Color(0.5f, 0.0f, 0.0f, 0.0f);
    // The group is made first because startShowAnimation does nothing without one.
    if (animateShowHide_) {
        showHideAnimation_ = Kesh::newSceneAnimation("DialogEx.Show");
        startShowAnimation();
    }
}

Kesh::ModifierPtr DialogEx::startShowAnimation() {
    // Without a scene to animate in, the dialog shows as it is.
    if (!showHideAnimation_) return nullptr;
    // The input stays off until the fade's end calls onShowAnimationFinished.
    setInputActive(false);
    setAlpha(0.0f);
    Kesh::ModifierPtr fade = showHideAnimation_->add(Kesh::ModifierAlpha::create(this, 1.0f, kShowFadeMs));
    Kesh::WeakRef<DialogEx> self(this);
    // The callback runs after the fade and holds only a weak reference, so it does nothing once
    // the dialog is gone.
    return fade->add(Kesh::ModifierFunction::create(this, [self] {
        if (Kesh::SmartPtr<DialogEx> dialog = self.lock()) dialog->onShowAnimationFinished();
    }));
}

void DialogEx::beginShowAnimation() {
    // Only a running show group is stopped; any other group held in the field is just replaced.
    if (showHideAnimation_ && showHideAnimation_->getName() == "DialogEx.Show") showHideAnimation_->setObsolete(true);
    showHideAnimation_ = Kesh::newSceneAnimation("DialogEx.Show");
    startShowAnimation();
}

void DialogEx::onShowAnimationFinished() {
    setInputActive(true);
    showHideAnimation_.reset();
}

// --- closing ------------------------------------------------------------------------------

void DialogEx::close() {
    // A second close while one runs does nothing.
    if (isCloseRunning()) return;
    // The reference keeps the dialog alive while the engine's close and its hooks run.
    Kesh::SmartPtr<DialogEx> hold(this);
    // The state is read before the engine's close so that the choice below depends on whether the
    // dialog was open when close was called.
    const Kesh::DialogState was = getDialogState();
    Kesh::Dialog::close();
    // An open dialog with animateShowHide fades out; one never shown, or without the flag, leaves
    // its scene at once.
    if (was == Kesh::DialogState::Open && animateShowHide_) {
        setDialogState(Kesh::DialogState::Closing);
        startHideAnimation();
    } else {
        removeFromScene();
    }
}

// A null animation lets playHideAnimation make a new scene animation.
void DialogEx::startHideAnimation() { playHideAnimation(nullptr); }

int DialogEx::fadeTime() {
    const double ms = Kesh::scriptGlobal("dialogFadeTime").toNumber();
    // "250.7" gives 250, -5 gives 0, and NaN fails the comparison and gives 0.
    if (!(ms > 0)) return 0;  // NaN too
    // Values at or above INT_MAX are clamped before the cast, because casting a double that large
    // to int is undefined; 1e12 gives INT_MAX.
    return ms >= double(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

Kesh::ModifierPtr DialogEx::playHideAnimation(Kesh::ModifierPtr animation) {
    setInputActive(false);
    // A fade-in still running would switch the input on again when it
    // ends: it stops here.
    if (showHideAnimation_ && showHideAnimation_->getName() == "DialogEx.Show") showHideAnimation_->setObsolete(true);
    if (!animation) animation = Kesh::newSceneAnimation(Kesh::utf8string());
    // Without a scene animation there is nothing to fade in, so the dialog leaves its scene at
    // once.
    if (!animation) {
        showHideAnimation_.reset();
        removeFromScene();
        return nullptr;
    }
    Kesh::ModifierPtr group = animation->addGroup("DialogEx.Hide");
    // The group is kept so that a later beginShowAnimation or the destructor can stop it.
    showHideAnimation_ = group;
    // The fade time is read at each hide, so a change of the script global takes effect on the
    // next close.
    Kesh::ModifierPtr fade = group->add(Kesh::ModifierAlpha::create(this, 0.0f, fadeTime()));
    Kesh::WeakRef<DialogEx> self(this);
    // Added to the fade, this runs after it, so the dialog leaves its scene only once it is
    // transparent.
    Kesh::ModifierPtr leave = fade->add(Kesh::ModifierFunction::create(this, [self] {
        if (Kesh::SmartPtr<DialogEx> dialog = self.lock()) dialog->removeFromScene();
    }));
    // Added to the group, not to the fade, the sound plays beside the fade rather than after it.
    if (playShowHideSound_) group->add(Kesh::ModifierSound::createByName("dialog_hide:sound", 1.0f, 0.0f, 1.0f, 0));
    return leave;
}

// --- setup ------------------------------------------------------------------------------------

void DialogEx::setup(const Kesh::LuaVar& table) {
    // The engine's setup runs first, so the "onClose" set below replaces whatever it stored.
    Kesh::Dialog::setup(table);
    const Kesh::LuaVar onClose = table.get("onClose");
    if (onClose.isString()) {
        luaMember("__onCloseString") = onClose;
        // The code text runs once, here at setup, with the dialog as self; what it returns is what
        // later closes call.
        luaMember("onClose") = luaTable.runCodeWithSelf(onClose.toString());
    } else if (onClose.isCallable()) {
        luaMember("onClose") = onClose;
    }
}

// --- input ------------------------------------------------------------------------------------

bool DialogEx::onMouseMove(Kesh::MouseMessageData* mouse) {
    if (popup_ && mouse) setModal(isInside(mouse->x, mouse->y));
    return Kesh::Dialog::onMouseMove(mouse);
}

bool DialogEx::onMouseLeftDown(Kesh::MouseMessageData* mouse) {
    // The press is recorded so that the release can tell a click outside from a drag that only
    // ends outside.
    if (mouse) pressedOutside_ = !isInside(mouse->x, mouse->y);
    return Kesh::Dialog::onMouseLeftDown(mouse);
}

bool DialogEx::onMouseLeftUp(Kesh::MouseMessageData* mouse) {
    // The reference keeps the dialog alive, because close may take it out of its scene.
    Kesh::SmartPtr<DialogEx> hold(this);
    // A press outside and a release outside close a popup, then fall through to the engine; a
    // dialog with closeOnClickOutside that is not a popup returns true. A press inside and a
    // release outside close nothing.
    if (mouse && pressedOutside_ && (popup_ || closeOnClickOutside_) && !isInside(mouse->x, mouse->y)) {
        close();
        if (closeOnClickOutside_ && !popup_) return true;
    }
    // The flag is cleared so that the next release is not judged by this press.
    pressedOutside_ = false;
    return Kesh::Dialog::onMouseLeftUp(mouse);
}

namespace {

// The dialog's buttons of those names, below it anywhere, that are shown
// and enabled.
std::vector<Kesh::Button*> pressableButtons(Kesh::GameNode* dialog, std::initializer_list<const char*> names) {
    std::vector<Kesh::Button*> found;
    for (const char* name : names) {
        // The search reaches all descendants, and the cast skips children of those names that are
        // not buttons; results keep the order of names, so front() is the first name found.
        auto* button = dynamic_cast<Kesh::Button*>(dialog->findChild(name, true));
        if (button && button->isVisible() && button->isEnabled()) found.push_back(button);
    }
    return found;
}

}  // namespace

bool DialogEx::onKeyDown(Kesh::KeyboardMessageData* key) {
    Kesh::SmartPtr<DialogEx> hold(this);
    // A dialog that is closing, hidden or has its input off, as during its fade-in, leaves the key
    // to the engine.
    if (!key || getDialogState() != Kesh::DialogState::Open || !isVisible() || !isSelfInputActive())
        return Kesh::Dialog::onKeyDown(key);
    Kesh::Button* press = nullptr;
    if (key->keyCode == Kesh::KeyCode::Escape) {
        const std::vector<Kesh::Button*> backs =
            pressableButtons(this, {"button_no", "BUTTON_CANCEL", "close", "button_close", "BUTTON_CLOSE"});
        const std::vector<Kesh::Button*> answers = pressableButtons(this, {"button_yes", "button_ok", "BUTTON_OK"});
        // A dialog with only "button_ok" presses it on Escape; one with both "button_yes" and
        // "button_ok" and no back button presses nothing.
        if (!backs.empty())
            press = backs.front();
        else if (answers.size() == 1)
            press = answers.front();
    } else if (key->keyCode == Kesh::KeyCode::Return) {
        const std::vector<Kesh::Button*> answers = pressableButtons(this, {"button_yes", "button_ok"});
        if (!answers.empty()) press = answers.front();
    }
    if (!press) return Kesh::Dialog::onKeyDown(key);
    // The click is handled at the button's own position.
    press->handleClick(press->getX(), press->getY());
    return true;
}

// --- fitting the screen ------------------------------------------------------------------------

float DialogEx::fitScale() const {
    if (!fitToScreen_) return 1.0f;
    // The scale apart from the fit: a scale of 0.5 holding a fit of 0.5 gives 1.
    const float own = appliedFit_ > 0 ? std::fabs(scaleY) / appliedFit_ : 1.0f;
    const float height = getHeight() * (own > 0 ? own : 1.0f), width = getWidth() * (own > 0 ? own : 1.0f);
    // A dialog drawn smaller keeps a margin to the screen's edges.
    const Kesh::PointF screen = screenSize();
    const float room = screen.y - 2 * kFitMargin;
    float fit = 1.0f;
    // A dialog 1536 units high at scale 1 on a screen 768 high has 752 units of room and gets a
    // fit of 752/1536, about 0.49; if it is 2048 wide on a 1024 wide screen, the width gives 0.5
    // and the smaller 0.49 is kept.
    if (height > screen.y && room > 0) fit = room / height;
    if (width > screen.x && screen.x > 0) fit = std::min(fit, screen.x / width);
    return fit;
}

void DialogEx::layout() {
    Kesh::Dialog::layout();
    if (!fitToScreen_) return;
    // With the pivot in the middle, a change of scale shrinks the dialog about its centre.
    setPivotPosition(getWidth() * 0.5f, getHeight() * 0.5f);
    const float fit = fitScale();
    if (fit != appliedFit_) {
        // The scale is divided by the old fit and multiplied by the new one, so only the fit part
        // changes: 0.5 holding a fit of 0.5, with a new fit of 0.8, becomes 0.8.
        setScale(Kesh::PointF(scaleX * fit / appliedFit_, scaleY * fit / appliedFit_));
        appliedFit_ = fit;
    }
    // The dialog's middle goes to the middle of the screen's height, shifted by its anchor's y.
    if (!isAutoCenter()) setY((screenSize().y - getHeight()) * 0.5f + anchor.point.y);
}

void DialogEx::setInputActive(bool value) {
    Kesh::Dialog::setInputActive(value);
    if (!value && popup_) setModal(false);
}

// --- script class -------------------------------------------------------------------------------

void DialogEx::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<Kesh::Dialog>(state, "DialogEx", "Dialog");
    auto animateShowHide = [](DialogEx* self) { return self->getAnimateShowHide(); };
    auto setAnimateShowHide = [](DialogEx* self, bool value) { self->setAnimateShowHide(value); };
    Kesh::LuaClassBinder<DialogEx>(state, cls)
        .getter("doDarkenBackground", [](DialogEx* self) { return self->getDoDarkenBackground(); })
        .setter("doDarkenBackground", [](DialogEx* self, bool value) { self->setDoDarkenBackground(value); })
        .getter("playShowHideSound", [](DialogEx* self) { return self->getPlayShowHideSound(); })
        .setter("playShowHideSound", [](DialogEx* self, bool value) { self->setPlayShowHideSound(value); })
        .getter("popup", [](DialogEx* self) { return self->isPopup(); })
        .setter("popup", [](DialogEx* self, bool value) { self->setPopup(value); })
        .getter("closeOnClickOutside", [](DialogEx* self) { return self->getCloseOnClickOutside(); })
        .setter("closeOnClickOutside", [](DialogEx* self, bool value) { self->setCloseOnClickOutside(value); })
        .getter("fitToScreen", [](DialogEx* self) { return self->getFitToScreen(); })
        .setter("fitToScreen", [](DialogEx* self, bool value) { self->setFitToScreen(value); })
        .getter("doShowAnimation", animateShowHide)
        .setter("doShowAnimation", setAnimateShowHide)
        .getter("doHideAnimation", animateShowHide)
        .setter("doHideAnimation", setAnimateShowHide);
}
