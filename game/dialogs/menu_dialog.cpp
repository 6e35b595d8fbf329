/*
 * Slides a side menu in from the left: a panel with a column of buttons, a close button, a papered
 * backdrop and, when a button asks for one, a page opened beside the panel. Callers add the column
 * with addMapButtons or addGameButtons; then layout spaces it and onShow builds the backdrop and
 * starts the slide. The dialog's x decides how much shows: at panelWidth_ - getWidth() only the
 * panel is on screen, and slideTo moves it further right to make room for the page. slideTarget_,
 * subDialog_ and buttons_ are shared by the slide, layout, tick and commands. While it stands over
 * the map overlay, it fades the overlay's welcome, runs the credits or plays the final story.
 */
#include "game/dialogs/menu_dialog.h"

#include <algorithm>
#include <cmath>

#include "files/data_manager.h"
#include "game/dialogs/shift_scene.h"
#include "game/dialogs/yes_no_dialog.h"
#include "game/progress/player.h"
#include "game/sprites/app_services.h"
#include "geometry/random.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_position.h"
#include "modifiers/modifier_transform.h"
#include "resources/resource_manager.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "script/script_globals.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "widgets/scroll_panel.h"
#include "widgets/switch.h"
#include "window/game_window.h"
#include "window/platform_utils.h"

using Kesh::utf8string;

namespace {

// The close button's place in the menu, and the strips that continue the
// panel's background to the left.
constexpr float kCloseX = 2030.0f, kCloseY = 65.0f, kCloseMargin = 8.0f;
// The least number of strips laid left of the side backdrop in onShow.
constexpr int kStrips = 24;
// The least room between two buttons of the column.
constexpr float kColumnGap = 16.0f;
// How long a closing page fades to alpha 0 before it leaves the scene.
constexpr int kSubDialogFadeMs = 300;
// The overlay's welcome: its plate ("middle") with the greeting and the
// controls on it. While the menu stands over the overlay they fade out:
// the panel would cut the plate and its letters, which reach past its
// edge. They fade back in as the menu closes.
constexpr int kControlsFadeMs = 300;
const char* const kOverlayWelcome[] = {"menu", "play", "player_name", "change_player", "middle"};
// The credits: the heroine ("ilvara"), whom the column's lines would pass
// over, and the map's own button that shows through the overlay fade out
// too, and back in as the credits close; the logo travels into the
// credits' panel.
constexpr int kLogoTravelMs = 2000;
const char* const kOverlayCreditsControls[] = {"ilvara"};
const char* const kMapControls[] = {"endless"};
// The callout beside "like".
constexpr int kCalloutDelayMs = 500, kCalloutScaleMs = 270, kCalloutFadeMs = 300;

// The image of that name; empty without a resource manager or the image.
std::shared_ptr<Kesh::Image> image(const char* name) {
    Kesh::Application* a = Kesh::Application::instance;
    return a && a->getResourceManager() ? a->getResourceManager()->getImage(name) : nullptr;
}

// A copy of setups[name]; an empty table when it is missing.
Kesh::LuaVar setupCopy(const char* name) {
    // Copies the entry, so each button is set up from its own table. Without a Lua state the
    // answer is a nil LuaVar.
    const Kesh::LuaVar setups = Kesh::scriptGlobal("setups");
    const Kesh::LuaVar entry = setups.isTable() ? setups.get(name) : Kesh::LuaVar();
    if (entry.isTable()) return entry.clone();
    Kesh::Application* a = Kesh::Application::instance;
    return a && a->getLuaState() ? a->getLuaState()->getGlobals().newTable() : Kesh::LuaVar();
}

// The window's height as DialogEx reports it, used for both the column and the page fit.
float screenHeight() { return DialogEx::screenSize().y; }

// The incentive text: one of three, drawn from the game's random numbers.
Kesh::utf8string incentiveText() {
    // nextInt(1, 4) picks the suffix, so the id is FACEBOOK_INCENTIVE_ plus that number.
    return Kesh::appText("FACEBOOK_INCENTIVE_" + utf8string::fromInt(Kesh::Random::game().nextInt(1, 4)));
}

// The nodes of those names under root that exist fade to alpha, side by
// side.
template <size_t N>
void fadeNodes(Kesh::GameNode& root, const char* const (&names)[N], float alpha, const Kesh::ModifierPtr& animation) {
    // A name that is missing, or whose node is not a Sprite, is skipped without error. Every fade
    // joins the same animation.
    for (const char* name : names)
        if (auto* node = dynamic_cast<Kesh::Sprite*>(root.findChild(name, true)))
            animation->add(Kesh::ModifierAlpha::create(node, alpha, kControlsFadeMs));
}

// The credits' controls of the overlay and of the map fade to alpha.
void fadeCreditsControls(Kesh::Scene& scene, Kesh::Dialog& overlay, float alpha, const Kesh::ModifierPtr& animation) {
    fadeNodes(overlay, kOverlayCreditsControls, alpha, animation);
    fadeNodes(scene, kMapControls, alpha, animation);
}

// The overlay's welcome fades to alpha, when the scene holds the overlay.
void fadeWelcome(float alpha) {
    // With no scene animation nothing fades, and the welcome keeps its current alpha.
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    Kesh::Dialog* overlay = scene ? scene->findDialog("map_overlay") : nullptr;
    if (!overlay) return;
    if (Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string()))
        fadeNodes(*overlay, kOverlayWelcome, alpha, animation);
}

}  // namespace

// The menu is modal only if the map overlay is in the scene when it is built.
MenuDialog::MenuDialog() {
    setLuaClass("MenuDialog");
    setDoDarkenBackground(false);
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    setModal(scene && scene->findDialog("map_overlay"));
}

MenuDialog::~MenuDialog() = default;

// --- the column ---------------------------------------------------------------------

Kesh::Button* MenuDialog::addButton(const utf8string& name, bool asSwitch) {
    // Switches share group 1, and tick unchecks them all while no page is open. Only names
    // starting with "like" get the Facebook picture. The text id comes from the name, e.g.
    // "howtoplay" gives "BUTTON_HOWTOPLAY". The order of the calls is the column's order from the
    // top.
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

// The pages beside the panel are always offered: a page the game has no
// blueprint for opens nothing, and its switch unchecks at the next frame.
void MenuDialog::addMapButtons() {
    // Five buttons at least (three switches, credits, exit), up to seven with the music and
    // more-games buttons.
    for (const char* name : {"howtoplay", "settings", "whoiswho"}) addButton(name, true);
    addButton("credits", false);
    if (gamePlayedThrough()) addButton("playmusic", false);
    if (Kesh::scriptGlobal("doMoreGames").isTrue()) addButton("moregames", true);
    addButton("exit", false);
}

// The callout must come after "like" is added, since addFacebookCallout looks that button up and
// returns without it. It is left out once the player's properties hold a true hasClickedFacebook.
void MenuDialog::addGameButtons() {
    addButton("map", false);
    addButton("try_again", false);
    for (const char* name : {"howtoplay", "settings", "whoiswho"}) addButton(name, true);
    if (!Kesh::isFacebookEnabled()) return;
    addButton("like", false);
    const Player* player = getCurrentPlayer();
    const Kesh::LuaVar table = player ? player->getLuaTable() : Kesh::LuaVar();
    const Kesh::LuaVar properties = table.isTable() ? table.rawGetField("properties") : Kesh::LuaVar();
    if (!properties.isTable() || !properties.rawGetField("hasClickedFacebook").isTrue()) addFacebookCallout();
}

void MenuDialog::addFacebookCallout() {
    Kesh::GameNode* like = findChild("like", true);
    if (!like) return;
    // The callout is a child of "like", so it moves with the button; its offset is in the button's
    // units.
    Kesh::SmartPtr<Kesh::Sprite> callout(new Kesh::Sprite(179, -20, image("fbbox:map_overlay")));
    callout->setName("fb_callout");
    callout->setAnchorMode(Kesh::AnchorLeft);
    callout->setFlipX(true);
    like->addChild(callout.get());

    Kesh::Application* a = Kesh::Application::instance;
    Kesh::SmartPtr<Kesh::Label> text(new Kesh::Label(
        270, 0, a && a->getResourceManager() ? a->getResourceManager()->getFont("corbel_small:default") : nullptr, 330, 0));
    text->setWrapStyle(1);
    text->setFontSize(28);
    text->setLayerAlpha(0.0f, 1);
    text->setLayerAlpha(1.0f, 2);
    text->setAnchorMode(Kesh::AnchorCenter);
    text->setLayerColor(Kesh::Color(1, 1, 1, 1), 0);
    text->setLayerColor(Kesh::Color(1, 0, 0, 0), 2);
    text->setLineHeight(32);
    text->setText(incentiveText());
    callout->addChild(text.get());

    // It starts at scale 0 and grows after a 500 ms delay, because the chained add runs the grow
    // after the delay ends. Without a scene animation it stays at scale 0.
    callout->setScale(0.0f);
    if (Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string())) {
        auto grow = Kesh::ModifierScale::create(callout.get(), 1.0f, kCalloutScaleMs);
        grow->setCurve(Kesh::easeOver);
        animation->add(Kesh::ModifierDelay::create(kCalloutDelayMs))->add(grow);
    }
}

// Every button is centred on the panel's middle, x = getWidth() - panelWidth_/2. They are spread
// evenly from top over span, which is the height less 200 above and 250 below. When span is too
// short for the buttons plus 16-unit gaps, span widens to fit and top moves up by half the
// shortfall, so the column stays centred. Example: height 768 gives span 318; with 7 buttons 80
// high, least is 96*6 = 576, top becomes 71, and the buttons stand 96 apart from 71 to 647.
void MenuDialog::layout() {
    DialogEx::layout();
    const int n = buttons_.size();
    const float height = screenHeight();
    const float x = getWidth() - panelWidth_ * 0.5f;
    float top = 200.0f, span = height - 200.0f - 250.0f;
    if (n > 1) {
        const float least = (buttons_[0]->getHeight() + kColumnGap) * float(n - 1);
        if (span < least) {
            top += (span - least) * 0.5f;
            span = least;
        }
    }
    for (int i = 0; i < n; ++i) {
        // A lone button goes to the middle of the span; this also avoids dividing by n - 1 = 0.
        const float y = n == 1 ? top + span * 0.5f : top + i * span / (n - 1);
        buttons_[i]->setPosition(Kesh::PointF(x, y));
    }
    placeSubDialog();
    // The page is placed now and once more on the next tick.
    placeAtNextTick_ = true;
}

// --- showing, sliding, closing ----------------------------------------------------------

void MenuDialog::onShow() {
    DialogEx::onShow();
    // The side image sits against the dialog's right edge, and the strips follow it leftwards as
    // its children.
    if (auto side = image("background_side:menu")) {
        Kesh::SmartPtr<Kesh::Sprite> background(new Kesh::Sprite(0, 0, side));
        background->setX(localRight() - background->getWidth());
        if (auto strip = image("background_strip:menu")) {
            // At least 24, and as many as reach the menu's left edge, so
            // that the paper lies under the widest page beside the panel.
            const float stripWidth = Kesh::SmartPtr<Kesh::Sprite>(new Kesh::Sprite(0, 0, strip))->getWidth();
            // Example: a side at x 1600 with strips 64 wide needs ceil(25) = 25 strips, one more
            // than the least. A strip of width 0 or less falls back to 24.
            const int strips =
                stripWidth > 0 ? std::max(kStrips, int(std::ceil(background->getX() / stripWidth))) : kStrips;
            for (int k = 1; k <= strips; ++k) {
                Kesh::SmartPtr<Kesh::Sprite> piece(new Kesh::Sprite(0, 0, strip));
                piece->setX(-k * piece->getWidth());
                background->addChild(piece.get());
            }
        }
        // Put before the layer's first child, the backdrop is drawn first. With no component layer
        // it is not attached.
        if (Kesh::Layer* layer = getComponentLayer()) {
            if (Kesh::GameNode* first = layer->getFirstChild())
                Kesh::GameNode::insertBefore(first, background.get());
            else
                layer->addChild(background.get());
        }
        background->setObsolete(false);
    }
    addCloseButton();
    fadeWelcome(0.0f);
    // open is negative: only the rightmost panelWidth_ of the dialog is on screen.
    const float open = panelWidth_ - getWidth();
    if (showInstantly_) {
        setX(open);
        slideTarget_ = open;
    } else {
        setX(-getWidth());
        // slideTarget_ must match the start, or slideTo would see the open position as new only by
        // chance and could return early.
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

// A repeated target returns at once, so the same slide is not started twice. Without a scene
// animation the dialog jumps there. The weak reference lets the finishing call do nothing if the
// menu is gone.
void MenuDialog::slideTo(float x) {
    if (x == slideTarget_) return;
    slideTarget_ = x;
    Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string());
    if (!animation) {
        setX(x);
        return;
    }
    auto slide = Kesh::ModifierPositionLine::create(this, x, DialogEx::fadeTime());
    slide->setCurve(Kesh::easeOut);
    Kesh::WeakRef<MenuDialog> self(this);
    animation->add(slide)->add(Kesh::ModifierFunction::create(this, [self] {
        if (Kesh::SmartPtr<MenuDialog> menu = self.lock()) menu->onShowAnimationFinished();
    }));
}

void MenuDialog::slideOpen() { slideTo(panelWidth_ - getWidth()); }

// isCloseRunning stops a second close. hold keeps the menu alive while DialogEx::close, the page
// close and the welcome fade run.
void MenuDialog::close() {
    if (isCloseRunning()) return;
    Kesh::SmartPtr<MenuDialog> hold(this);
    DialogEx::close();
    closeSubDialog();
    fadeWelcome(1.0f);
}

// Input goes off before the slide, so the column takes no clicks while it leaves. The strong
// reference in the end call keeps the menu alive until it removes itself.
void MenuDialog::startHideAnimation() {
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
    // Nothing happens if the scene already has a dialog of that name, so pressing the open page's
    // switch again does not reopen it.
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    if (!scene || scene->findDialog(name)) return;
    closeSubDialog();
    subDialog_ = scene->createDialogByName(name);
    if (!subDialog_) return;
    // The page's own scale is kept, so each later fit starts from it and not from an earlier fit.
    subDialogScale_ = subDialog_->scaleY;
    scene->addDialog(subDialog_);
    addComponent(subDialog_.get(), true);
    placeSubDialog();
}

// Example: close 100 wide gives closeRight 2030 + 50 + 8 = 2088. With getWidth 2100 and
// panelWidth_ 600 the panel starts at 1500, so 588 of it must show. A screen 1366 wide leaves 778.
// A 900 x 700 page fits the height of 768 at 1, but the width gives fit 0.864. It goes to x 1500 -
// 777.6 = 722.4, and slideTo(-722.4) puts its left edge at the screen's left.
void MenuDialog::placeSubDialog() {
    if (!subDialog_) return;
    // The page takes the window's height at most, and at most the width
    // left of the panel once the panel stands where its close button is
    // whole on the screen, a margin from its right edge.
    const float height = screenHeight(), own = subDialog_->getHeight() * subDialogScale_;
    const Kesh::Button* closeButton = getChild<Kesh::Button>("close");
    const float closeRight = kCloseX + (closeButton ? closeButton->getWidth() * 0.5f : 0.0f) + kCloseMargin;
    const float width = DialogEx::screenSize().x - (closeRight - (getWidth() - panelWidth_));
    const float ownWidth = subDialog_->getWidth() * subDialogScale_;
    float fit = 1.0f;
    if (own > height && own > 0) fit = height / own;
    // The width test comes second, so the smaller of the two fits wins.
    if (ownWidth * fit > width && ownWidth > 0 && width > 0) fit = width / ownWidth;
    subDialog_->setScale(subDialogScale_ * fit);
    // A page drawn scaled takes the room it is drawn in.
    subDialog_->setX(getWidth() - panelWidth_ - subDialog_->getScaledWidth());
    subDialog_->setY((height - subDialog_->getScaledHeight()) * 0.5f);
    slideTo(-subDialog_->getX());
}

// subDialog_ is cleared first, so tick and a new openSubDialog already see no page. The lambda's
// copy keeps the page alive through its fade until it leaves the scene.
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

// While no page is open every switch is unchecked each tick. This is how a switch whose page
// failed to open, or whose page closed, pops back.
void MenuDialog::tick(int dt) {
    DialogEx::tick(dt);
    if (placeAtNextTick_) {
        placeAtNextTick_ = false;
        placeSubDialog();
    }
    if (subDialog_) return;
    for (const auto& button : buttons_)
        if (auto* toggle = dynamic_cast<Kesh::Switch*>(button.get())) toggle->setChecked(false);
}

// --- commands ------------------------------------------------------------------------------

void MenuDialog::askThenLeave(const char* textId, std::function<void(iShiftScene&)> leave) {
    // The yes handler looks up the scene only when pressed, and acts only if that scene is an
    // iShiftScene. Without a scene nothing is asked.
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
    // hold keeps the menu alive while a command closes it or changes scenes.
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
        likeClicked();
    } else if (command == "credits") {
        showCredits();
    } else if (command == "credits_end") {
        endCredits();
    } else if (command == "moregames") {
        if (Kesh::Application* a = Kesh::Application::instance) a->openLink("moreGamesURL", "cross_sell", utf8string());
    } else if (command == "exit") {
        if (Kesh::Scene* scene = DialogEx::appCurrentScene()) scene->onQuitRequest();
    }
}

void MenuDialog::likeClicked() {
    // The player's properties get hasClickedFacebook = true, with the table made if missing, so
    // addGameButtons leaves the callout out next time.
    if (Kesh::Application* a = Kesh::Application::instance) a->openLink("facebookLikeURL", "like", "qx2");
    if (Player* player = getCurrentPlayer()) {
        Kesh::LuaVar table = player->getLuaTable();
        if (table.isTable()) {
            if (!table.rawGetField("properties").isTable()) table["properties"].setNewTable();
            Kesh::LuaVar properties = table.rawGetField("properties");
            properties["hasClickedFacebook"] = true;
        }
    }
    // The callout fades once.
    auto* callout = getChild<Kesh::Sprite>("fb_callout");
    // Tag 1 marks a callout that has already faded, so later clicks start no second fade.
    if (!callout || callout->getTag() != 0) return;
    if (Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string()))
        animation->add(Kesh::ModifierAlpha::create(callout, 0.0f, kCalloutFadeMs));
    callout->setTag(1);
}

// --- the credits -----------------------------------------------------------------------------

void MenuDialog::showCredits() {
    // Only the map overlay's menu runs the credits: once the record shift is done the final story
    // plays, otherwise the credits open. The close button is hidden in every case and reappears in
    // endCredits.
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    Kesh::Dialog* overlay = scene ? scene->findDialog("map_overlay") : nullptr;
    if (overlay) {
        const Player* player = getCurrentPlayer();
        if (player && player->isShiftCompleted(Player::kRecordEpisodes, Player::kRecordShifts))
            playFinalStory();
        else
            openCredits(*scene, *overlay);
    }
    if (auto* close = getChild<Kesh::Button>("close")) close->setAlpha(0.0f);
}

void MenuDialog::playFinalStory() {
    // Without a player or a scene manager nothing changes. Otherwise the player is set to the
    // record shift, the ending animation is queued, and the next scene is made for the queued
    // level type.
    Player* player = getCurrentPlayer();
    Kesh::SceneManager* scenes = DialogEx::appSceneManager();
    if (!player || !scenes) return;
    player->setEpisodeAndShiftId(Player::kRecordEpisodes, Player::kRecordShifts, false);
    if (AppServices* game = AppServices::current()) game->setSkipping(false);
    player->queueAnimation("script/animations/ep6_anim.lua", "ep6_10_end_wing");
    scenes->setTransition("defaultTransition");
    if (Kesh::Scene* next = scenes->createScene(player->getQueuedLevelType(), utf8string()))
        scenes->setNextScene(Kesh::SmartPtr<Kesh::Scene>(next));
}

void MenuDialog::openCredits(Kesh::Scene& scene, Kesh::Dialog& overlay) {
    // The menu slides fully off to the left while the credits run.
    Kesh::SmartPtr<Kesh::Dialog> credits(scene.createDialogByName("credits"));
    slideTo(-getWidth());
    if (credits) {
        // The column stands in the middle of the screen; the overlay's
        // heroine fades out with the controls, so that no line passes over
        // her.
        credits->setX(screenSize().x * 0.5f);
        scene.addDialog(credits);
    }
    Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string());
    if (animation) fadeCreditsControls(scene, overlay, 0.0f, animation);

    // A copy of the map's logo travels into the credits' panel.
    auto* logo = dynamic_cast<Kesh::Sprite*>(overlay.findChild("logo", true));
    auto* labels = credits ? dynamic_cast<Kesh::ScrollPanel*>(credits->findChild("labels", true)) : nullptr;
    if (logo && logo->getParent() && labels && labels->getScrollArea()) {
        // The copy is added beside the logo first, so reparentKeepingPosition can carry its screen
        // position into the scroll area. The original is then hidden.
        Kesh::SmartPtr<Kesh::Sprite> copy(new Kesh::Sprite(*logo));
        logo->getParent()->addChild(copy.get());
        Kesh::GameNode::reparentKeepingPosition(labels->getScrollArea(), copy.get());
        logo->setAlpha(0.0f);
        if (animation) {
            // Both moves run at once over 2 s, to x 0 and y 0.8 of the screen height in the scroll
            // area's units.
            auto across = Kesh::ModifierPositionLine::create(copy.get(), 0.0f, kLogoTravelMs);
            auto down = Kesh::ModifierPositionLine::createVertical(copy.get(), 0.8f * screenHeight(), kLogoTravelMs);
            across->setCurve(Kesh::easeInOut);
            down->setCurve(Kesh::easeInOut);
            animation->add(across);
            animation->add(down);
        }
    }
    // The menu may be gone when the credits close.
    if (credits) {
        // Closing the credits sends credits_end through a weak reference, so a menu already gone
        // ignores it.
        Kesh::WeakRef<MenuDialog> self(this);
        Kesh::setLuaFunction(credits->luaMember("onClose"), [self](Kesh::LuaVar) {
            if (Kesh::SmartPtr<MenuDialog> menu = self.lock()) menu->handleCommand("credits_end", nullptr);
        });
    }
}

void MenuDialog::endCredits() {
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    Kesh::Dialog* overlay = scene ? scene->findDialog("map_overlay") : nullptr;
    if (overlay) {
        // This undoes openCredits: the logo shows again, the controls fade back in, the panel
        // slides open, and the overlay replays its show zoom.
        if (auto* logo = dynamic_cast<Kesh::Sprite*>(overlay->findChild("logo", true))) logo->setAlpha(1.0f);
        if (Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string()))
            fadeCreditsControls(*scene, *overlay, 1.0f, animation);
        slideOpen();
        if (auto* dialog = dynamic_cast<DialogEx*>(overlay)) dialog->startShowAnimation();
    }
    if (auto* close = getChild<Kesh::Button>("close")) close->setAlpha(1.0f);
}

void MenuDialog::registerLuaClass(Kesh::LuaState* state) {
    // Registered under "MenuDialog" with "DialogEx" as its base.
    Kesh::registerDerivedLuaClass<DialogEx>(state, "MenuDialog", "DialogEx");
}
