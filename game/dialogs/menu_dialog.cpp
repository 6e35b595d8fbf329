#include "game/dialogs/menu_dialog.h"

#include <algorithm>

#include "game/dialogs/shift_scene.h"
#include "game/dialogs/yes_no_dialog.h"
#include "game/progress/player.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_position.h"
#include "resources/resource_manager.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "script/script_globals.h"
#include "widgets/button.h"
#include "widgets/switch.h"
#include "window/game_window.h"
#include "window/platform_utils.h"

using Kesh::utf8string;

namespace {

// The close button's place in the menu, and the strips that continue the
// panel's background to the left.
constexpr float kCloseX = 2030.0f, kCloseY = 65.0f;
constexpr int kStrips = 24;
constexpr int kSubDialogFadeMs = 300;

// The image of that name; empty without a resource manager or the image.
std::shared_ptr<Kesh::Image> image(const char* name) {
    Kesh::Application* a = Kesh::Application::instance;
    return a && a->getResourceManager() ? a->getResourceManager()->getImage(name) : nullptr;
}

// A copy of setups[name]; an empty table when it is missing.
Kesh::LuaVar setupCopy(const char* name) {
    const Kesh::LuaVar setups = Kesh::scriptGlobal("setups");
    const Kesh::LuaVar entry = setups.isTable() ? setups.get(name) : Kesh::LuaVar();
    if (entry.isTable()) return entry.clone();
    Kesh::Application* a = Kesh::Application::instance;
    return a && a->getLuaState() ? a->getLuaState()->getGlobals().newTable() : Kesh::LuaVar();
}

float screenHeight() {
    Kesh::Application* a = Kesh::Application::instance;
    return a && a->getWindow() ? a->getWindow()->getUnitHeight() : 768.0f;
}

// The whole game is played: past the last shift of the last episode.
bool gameFinished() {
    const Player* player = getCurrentPlayer();
    if (!player) return false;
    const int episode = player->getUnlockedEpisode(), shift = player->getUnlockedShift();
    return episode > Player::kRecordEpisodes || (episode == Player::kRecordEpisodes && shift > Player::kRecordShifts);
}

}  // namespace

MenuDialog::MenuDialog() {
    setLuaClass("MenuDialog");
    setDoDarkenBackground(false);
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    setModal(scene && scene->findDialog("map_overlay"));
}

MenuDialog::~MenuDialog() = default;

bool MenuDialog::hasBlueprint(const utf8string& name) {
    const Kesh::LuaVar dialogs = Kesh::scriptGlobal("dialogs");
    return dialogs.isTable() && dialogs.get(name.c_str()).isTable();
}

// --- the column ---------------------------------------------------------------------

Kesh::Button* MenuDialog::addButton(const utf8string& name, bool asSwitch) {
    Kesh::SmartPtr<Kesh::Button> button;
    if (asSwitch) {
        Kesh::SmartPtr<Kesh::Switch> made(new Kesh::Switch());
        made->setGroup(1);
        made->setup(setupCopy("txt_swtch"));
        button = made.get();
    } else {
        button = new Kesh::Button();
        button->setup(setupCopy("txt_btn"));
    }
    if (auto picture = image(name.startsWith("like") ? "button_facebook:menu" : "button_wide:default"))
        button->setImage(picture);
    button->setTextId("BUTTON_" + name.toUpperAscii());
    button->setName(name);
    button->setAnchorMode(Kesh::AnchorCenter);
    addComponent(button.get(), true);
    buttons_.pushBack(button);
    return button.get();
}

void MenuDialog::addMapButtons() {
    for (const char* name : {"howtoplay", "settings", "whoiswho"})
        if (hasBlueprint(name)) addButton(name, true);
    if (gameFinished() && hasBlueprint("playmusic")) addButton("playmusic", false);
    if (Kesh::scriptGlobal("doMoreGames").isTrue()) addButton("moregames", true);
    addButton("exit", false);
}

void MenuDialog::addGameButtons() {
    addButton("map", false);
    addButton("try_again", false);
    for (const char* name : {"howtoplay", "settings", "whoiswho"})
        if (hasBlueprint(name)) addButton(name, true);
    if (Kesh::isFacebookEnabled()) addButton("like", false);
}

void MenuDialog::layout() {
    DialogEx::layout();
    const int n = buttons_.size();
    const float height = screenHeight();
    const float x = getWidth() - panelWidth_ * 0.5f;
    const float span = height - 200.0f - 250.0f;
    for (int i = 0; i < n; ++i) {
        const float y = n == 1 ? 200.0f + span * 0.5f : 200.0f + i * span / (n - 1);
        buttons_[i]->setPosition(Kesh::PointF(x, y));
    }
}

// --- showing, sliding, closing ----------------------------------------------------------

void MenuDialog::onShow() {
    DialogEx::onShow();
    if (auto side = image("background_side:menu")) {
        Kesh::SmartPtr<Kesh::Sprite> background(new Kesh::Sprite(0, 0, side));
        background->setX(localRight() - background->getWidth());
        if (auto strip = image("background_strip:menu")) {
            for (int k = 1; k <= kStrips; ++k) {
                Kesh::SmartPtr<Kesh::Sprite> piece(new Kesh::Sprite(0, 0, strip));
                piece->setX(-k * piece->getWidth());
                background->addChild(piece.get());
            }
        }
        if (Kesh::Layer* layer = getComponentLayer()) {
            if (Kesh::GameNode* first = layer->getFirstChild())
                Kesh::GameNode::insertBefore(first, background.get());
            else
                layer->addChild(background.get());
        }
        background->setObsolete(false);
    }
    addCloseButton();
    const float open = panelWidth_ - getWidth();
    if (showInstantly_) {
        setX(open);
        slideTarget_ = open;
    } else {
        setX(-getWidth());
        slideTarget_ = -getWidth();
        slideTo(open);
    }
}

void MenuDialog::addCloseButton() {
    Kesh::SmartPtr<Kesh::Button> close(new Kesh::Button(image("button_menu-close:menu")));
    close->setPosition(Kesh::PointF(kCloseX, kCloseY));
    close->setAnchorMode(Kesh::AnchorCenter);
    close->setName("close");
    Kesh::LuaVar setups = Kesh::scriptGlobal("setups");
    Kesh::LuaVar setup = setups.isTable() ? setups.get("btn") : Kesh::LuaVar();
    if (setup.isTable()) close->setup(setup.resolveSetup());
    addComponent(close.get(), true);
}

void MenuDialog::slideTo(float x) {
    if (x == slideTarget_) return;
    slideTarget_ = x;
    Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string());
    if (!animation) {
        setX(x);
        return;
    }
    // Whole milliseconds; anything else, or less than 0, slides at once.
    const Kesh::LuaVar time = Kesh::scriptGlobal("dialogFadeTime");
    auto slide = Kesh::ModifierPositionLine::create(this, x, time.isNumber() ? std::max(time.toInt(), 0) : 0);
    slide->setCurve(Kesh::easeOut);
    animation->add(slide);
}

void MenuDialog::slideOpen() { slideTo(panelWidth_ - getWidth()); }

void MenuDialog::close() {
    if (getDialogState() != Kesh::DialogState::Open) {
        DialogEx::close();
        closeSubDialog();
        return;
    }
    Kesh::Dialog::close();
    closeSubDialog();
    setInputActive(false);
    Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string());
    if (!animation) {
        removeFromScene();
        return;
    }
    auto slide = Kesh::ModifierPositionLine::create(this, -getWidth(), kSlideOutMs);
    slide->setCurve(Kesh::easeIn);
    Kesh::SmartPtr<MenuDialog> self(this);
    animation->add(slide)->atEnd(Kesh::ModifierFunction::createDetached([self] { self->removeFromScene(); }));
}

// --- the dialog beside the panel -----------------------------------------------------------

void MenuDialog::openSubDialog(const utf8string& name) {
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    if (!scene || scene->findDialog(name)) return;
    closeSubDialog();
    subDialog_ = scene->createDialogByName(name);
    if (!subDialog_) return;
    scene->addDialog(subDialog_);
    addComponent(subDialog_.get(), true);
    subDialog_->setX(getWidth() - panelWidth_ - subDialog_->getWidth());
    subDialog_->setY((screenHeight() - subDialog_->getHeight()) * 0.5f);
    slideTo(-subDialog_->getX());
}

void MenuDialog::closeSubDialog() {
    if (!subDialog_) return;
    Kesh::SmartPtr<Kesh::Dialog> dialog = subDialog_;
    subDialog_ = nullptr;
    dialog->setInputActive(false);
    Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string());
    if (!animation) {
        dialog->removeFromScene();
        return;
    }
    animation->add(Kesh::ModifierAlpha::create(dialog.get(), 0.0f, kSubDialogFadeMs))
        ->atEnd(Kesh::ModifierFunction::createDetached([dialog] { dialog->removeFromScene(); }));
}

void MenuDialog::tick(int dt) {
    DialogEx::tick(dt);
    if (subDialog_) return;
    for (const auto& button : buttons_)
        if (auto* toggle = dynamic_cast<Kesh::Switch*>(button.get())) toggle->setChecked(false);
}

// --- commands ------------------------------------------------------------------------------

void MenuDialog::askThenLeave(const char* textId, std::function<void(iShiftScene&)> leave) {
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    YesNoDialog* question = scene ? YesNoDialog::createYesNo(textId, utf8string(), scene) : nullptr;
    if (!question) return;
    Kesh::setLuaFunction(question->yes(), [leave](Kesh::LuaVar) {
        if (auto* shift = dynamic_cast<iShiftScene*>(DialogEx::appCurrentScene())) leave(*shift);
    });
    scene->addDialog(Kesh::SmartPtr<Kesh::Dialog>(question));
}

void MenuDialog::handleCommand(const utf8string& command, Kesh::GameNode* sender) {
    (void)sender;
    Kesh::SmartPtr<MenuDialog> hold(this);
    if (command == "close") {
        close();
    } else if (command == "settings" || command == "howtoplay" || command == "whoiswho" || command == "patients" ||
               command == "playmusic") {
        openSubDialog(command);
    } else if (command == "map") {
        askThenLeave("GOTO_MAP", [](iShiftScene& scene) { scene.goToMap(false); });
    } else if (command == "try_again") {
        askThenLeave("RETRY_LEVEL", [](iShiftScene& scene) { scene.restartShift(); });
    } else if (command == "like") {
        if (Kesh::Application* a = Kesh::Application::instance) a->openLink("facebookLikeURL", "like", "qx2");
        if (Player* player = getCurrentPlayer()) {
            Kesh::LuaVar table = player->getLuaTable();
            if (table.isTable()) {
                if (!table.rawGetField("properties").isTable()) table["properties"].setNewTable();
                Kesh::LuaVar properties = table.rawGetField("properties");
                properties["hasClickedFacebook"] = true;
            }
        }
    } else if (command == "moregames") {
        if (Kesh::Application* a = Kesh::Application::instance) a->openLink("moreGamesURL", "cross_sell", utf8string());
    } else if (command == "exit") {
        if (Kesh::Scene* scene = DialogEx::appCurrentScene()) scene->onQuitRequest();
    }
}

void MenuDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "MenuDialog", "DialogEx");
}
