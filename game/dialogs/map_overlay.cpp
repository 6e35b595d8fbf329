/*
 * Runs the map's overlay dialog: each show sets up the like button and its incentive, adds partner
 * logos from the script table "partnerLogos", fits itself to the screen and greets the current
 * player. The show animation fades in "background" and zooms "ilvara" down from twice its size,
 * then turns input on; the hide animation reverses both and removes the overlay, and onClose
 * closes the main menu and sends "close_overlay" to the scene. layout keeps the backdrop as wide
 * as the screen while "middle" keeps its own size. Each tick closes an open "levelStart" dialog,
 * and handleCommand answers the overlay's buttons.
 */
#include "game/dialogs/map_overlay.h"

#include <climits>

#include "core/debug_output.h"
#include "files/data_manager.h"
#include "game/dialogs/menu_dialog.h"
#include "game/progress/player.h"
#include "geometry/random.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_transform.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/script_globals.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "window/game_window.h"
#include "window/platform_utils.h"

using Kesh::utf8string;

namespace {

// The screen's height in units that the overlay is laid out for.
constexpr float kDesignHeight = 768.0f;

const char* const kMainMenu = "main_menu";
constexpr int kIncentivePopMs = 200;
constexpr float kIncentivePopScale = 1.3f;
// The scale "ilvara" starts the show at and ends the hide at.
constexpr float kZoomedOut = 2.0f;

template <typename T>
T* childOf(Kesh::GameNode* root, const char* name) {
    // Searches the whole subtree; null when the root is null, the name is missing or the node has
    // another type.
    return root ? dynamic_cast<T*>(root->findChild(name, true)) : nullptr;
}

}  // namespace

MapOverlay::MapOverlay() {
    setLuaClass("MapOverlay");
    setPlayShowHideSound(false);
}

MapOverlay::~MapOverlay() { likeButton_ = nullptr; }

int MapOverlay::transitionDuration() const {
    const Kesh::LuaVar value = luaMember("transitionDuration");
    if (!value.isNumber()) return 0;
    const double ms = value.toNumber();
    if (!(ms > 0)) return 0;  // NaN too
    return ms >= double(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

// --- showing ------------------------------------------------------------------------------

void MapOverlay::onShow() {
    setPlayShowHideSound(false);
    DialogEx::onShow();
    likeButton_ = childOf<Kesh::Button>(this, "like");
    if (likeButton_) {
        // Without Facebook the button is hidden and disabled, and no incentive is drawn.
        const bool facebook = Kesh::isFacebookEnabled();
        likeButton_->setVisible(facebook);
        likeButton_->setEnabled(facebook);
        if (facebook) {
            drawIncentive();
            auto* backing = childOf<Kesh::Sprite>(likeButton_.get(), "incentive_bg");
            Kesh::ModifierPtr animation = backing ? Kesh::newSceneAnimation(utf8string()) : nullptr;
            if (animation) {
                // drawIncentive has just set the backing to scale 0; this pop grows it to
                // kIncentivePopScale over kIncentivePopMs.
                auto pop = Kesh::ModifierScale::create(backing, kIncentivePopScale, kIncentivePopMs);
                pop->setCurve(Kesh::easeOver);
                animation->add(pop);
            }
        }
    }
    addPartnerLogos();
    // The scale and position are set before the show animation runs.
    placeOnScreen();
    auto* greeting = childOf<Kesh::Label>(this, "player_name");
    if (const Player* player = getCurrentPlayer(); greeting && player)
        greeting->setText(utf8string::formatText("WELCOME_BACK_FMT", player->getName().c_str()));
}

void MapOverlay::drawIncentive() {
    if (!likeButton_) return;
    if (auto* text = childOf<Kesh::Label>(likeButton_.get(), "incentive"))
        text->setText(Kesh::appText("FACEBOOK_INCENTIVE_" + utf8string::fromInt(Kesh::Random::game().nextInt(1, 4))));
    // Scale 0 hides the backing until a pop or settle animation grows it.
    if (auto* backing = childOf<Kesh::Sprite>(likeButton_.get(), "incentive_bg")) backing->setScale(0.0f);
}

void MapOverlay::addPartnerLogos() {
    const Kesh::LuaVar logos = Kesh::scriptGlobal("partnerLogos");
    if (!logos.isTable()) return;
    // Logos go under the node "logo"; with no such node or no object factory none are added.
    Kesh::GameNode* holder = findChild("logo", true);
    Kesh::Application* a = Kesh::Application::instance;
    if (!holder || !a || !a->getObjectFactory()) {
        Kesh::debugPrintf("MapOverlay: the overlay has no node \"logo\"; the partner logos are left out.\n");
        return;
    }
    // Each table entry is built by the object factory; entries that are not tables or build no
    // object are skipped with a debug message, the others are added in iteration order.
    for (auto it = logos.begin(); !it.atEnd(); ++it) {
        Kesh::SmartPtr<Kesh::GameNode> logo =
            it.value.isTable() ? a->getObjectFactory()->createFromTable<Kesh::GameNode>(it.value) : nullptr;
        if (logo)
            holder->addChildShared(logo);
        else
            Kesh::debugPrintf("MapOverlay: an entry of \"partnerLogos\" makes no object (it needs a \"class\"); "
                              "it is left out.\n");
    }
}

Kesh::ModifierPtr MapOverlay::startShowAnimation() {
    const int duration = transitionDuration();
    auto* background = childOf<Kesh::Sprite>(this, "background");
    auto* heroine = childOf<Kesh::Sprite>(this, "ilvara");
    // The start state: overlay opaque, backdrop transparent, "ilvara" opaque at kZoomedOut; the
    // steps below move the backdrop and "ilvara" from here.
    setAlpha(1.0f);
    if (background) background->setAlpha(0.0f);
    if (heroine) {
        heroine->setScale(kZoomedOut);
        heroine->setAlpha(1.0f);
    }
    Kesh::WeakRef<MapOverlay> self(this);
    auto inputOn = Kesh::ModifierFunction::create(this, [self] {
        if (Kesh::SmartPtr<MapOverlay> overlay = self.lock()) overlay->onShowAnimationFinished();
    });
    // In the show group when there is one, so that a new start stops it.
    Kesh::ModifierPtr animation = getShowHideAnimation();
    if (!animation) animation = Kesh::newSceneAnimation(utf8string());
    // With no animation at all input comes on at once and the caller gets null.
    if (!animation) {
        setInputActive(true);
        return nullptr;
    }
    // The backdrop fade sits beside the zoom chain; inputOn hangs after the zoom, so input waits
    // for the zoom, or for a delay of equal length.
    if (background) animation->add(Kesh::ModifierAlpha::create(background, 1.0f, duration));
    // Without the heroine the input comes on once the duration has passed.
    Kesh::ModifierPtr zoom;
    if (heroine) {
        auto scale = Kesh::ModifierScale::create(heroine, 1.0f, duration);
        scale->setCurve(Kesh::easeOut);
        zoom = scale;
    } else {
        zoom = Kesh::ModifierDelay::create(duration);
    }
    animation->add(zoom)->add(inputOn);
    // The settle hangs under inputOn, so the backing grows from 0 to 1.0 only once input is on.
    if (likeButton_ && Kesh::isFacebookEnabled()) {
        drawIncentive();
        if (auto* backing = childOf<Kesh::Sprite>(likeButton_.get(), "incentive_bg")) {
            auto settle = Kesh::ModifierScale::create(backing, 1.0f, kIncentivePopMs);
            settle->setCurve(Kesh::easeOver);
            inputOn->add(settle);
        }
    }
    // Returns the input step, not the whole group.
    return inputOn;
}

// --- closing ------------------------------------------------------------------------------

void MapOverlay::startHideAnimation() {
    const int duration = transitionDuration();
    auto* background = childOf<Kesh::Sprite>(this, "background");
    auto* heroine = childOf<Kesh::Sprite>(this, "ilvara");
    // Input goes off first, so no button acts during the hide.
    setInputActive(false);
    Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string());
    // Without a scene animation the overlay is removed at once.
    if (!animation) {
        removeFromScene();
        return;
    }
    if (background) animation->add(Kesh::ModifierAlpha::create(background, 0.0f, duration));
    Kesh::ModifierPtr zoom;
    if (heroine) {
        auto scale = Kesh::ModifierScale::create(heroine, kZoomedOut, duration);
        scale->setCurve(Kesh::easeIn);
        zoom = scale;
    } else {
        zoom = Kesh::ModifierDelay::create(duration);
    }
    // A strong reference, unlike the show's weak one, keeps the overlay alive until the detached
    // step removes it.
    Kesh::SmartPtr<MapOverlay> self(this);
    animation->add(zoom)->add(Kesh::ModifierFunction::createDetached([self] { self->removeFromScene(); }));
}

// Every close, with its hide transition or without, gives the map its
// controls back.
void MapOverlay::onClose() {
    setInputActive(false);
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    // With no current scene the map gets no "close_overlay".
    if (!scene) return;
    // An open main menu closes with the overlay rather than outliving it.
    if (Kesh::Dialog* menu = scene->findDialog(kMainMenu)) menu->close();
    scene->handleCommand("close_overlay", this);
}

// --- layout and frames ----------------------------------------------------------------------

void MapOverlay::placeOnScreen() {
    const Kesh::PointF screen = screenSize();
    // Laid out for a 4:3 screen: on a wider one, which is less high, it is
    // drawn smaller about its middle, which stands at the middle of the
    // screen.
    const float height = kDesignHeight;
    // Example: a 1280 by 720 screen gives fit 720 / 768 = 0.9375, pivot (640, 384) and y 360 - 384
    // = -24; a screen 768 or more high keeps scale 1.
    const float fit = screen.y < height ? screen.y / height : 1.0f;
    setPivotPosition(screen.x / 2, height / 2);
    setScale(fit);
    setY(screen.y / 2 - height / 2);
}

void MapOverlay::layout() {
    placeOnScreen();
    const Kesh::PointF screen = screenSize();
    auto* background = childOf<Kesh::Sprite>(this, "background");
    const float width = background ? background->getWidth() : 0.0f;
    // Without a backdrop, or with zero width, only placeOnScreen applies.
    if (width <= 0) return;
    // The backdrop spans the screen's width whatever the overlay's scale.
    const float scale = screen.x / (width * scaleX);
    background->setPosition(Kesh::PointF(screen.x / 2, pivot.point.y));
    background->setScale(scale);
    // The plate keeps its own size and its place in the overlay's units: its
    // offset from the backdrop's middle shrinks by as much as the backdrop
    // grows beyond its 4:3 stretch, which is where the blueprint puts it.
    if (auto* middle = childOf<Kesh::Sprite>(this, "middle")) {
        // The blueprint position is taken once, at the first layout; later layouts scale from it,
        // not from their own last result.
        if (!middleHomeKnown_) {
            middleHome_ = middle->getPosition();
            middleHomeKnown_ = true;
        }
        const float home = screen.x / width;
        // With the numbers above home is 1.25, so the position is multiplied by 1.25 / 1.333 =
        // 0.9375 and the scale is 1 / 1.333 = 0.75.
        middle->setPosition(Kesh::PointF(middleHome_.x * home / scale, middleHome_.y * home / scale));
        middle->setScale(1.0f / scale);
    }
}

void MapOverlay::tick(int dt) {
    DialogEx::tick(dt);
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    Kesh::Dialog* levelStart = scene ? scene->findDialog("levelStart") : nullptr;
    // Checked at every tick, so a "levelStart" dialog cannot stay open while the overlay ticks.
    if (levelStart && levelStart->getDialogState() != Kesh::DialogState::Closing &&
        levelStart->getDialogState() != Kesh::DialogState::Closed)
        levelStart->close();
}

void MapOverlay::handleCommand(const utf8string& command, Kesh::GameNode* sender) {
    (void)sender;
    // hold keeps the overlay alive through close and dialog creation, which may drop other
    // references to it.
    Kesh::SmartPtr<MapOverlay> hold(this);
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    // Any command other than these four is ignored.
    if (command == "play") {
        close();
    } else if (command == "menu") {
        // No scene, or a main menu already open: nothing is made, so repeated "menu" commands open
        // one menu.
        if (!scene || scene->findDialog(kMainMenu)) return;
        Kesh::Dialog* made = scene->createDialogByName(kMainMenu);
        if (auto* menu = dynamic_cast<MenuDialog*>(made)) {
            menu->addMapButtons();
            // menuInPlace_ decides whether the menu is shown without its show animation.
            menu->setShowInstantly(menuInPlace_);
        }
        // A dialog that is not a MenuDialog is still added, without the map buttons.
        if (made) scene->addDialog(Kesh::SmartPtr<Kesh::Dialog>(made));
    } else if (command == "change_player") {
        if (Kesh::Dialog* list = scene ? scene->createDialogByName("player_select") : nullptr)
            scene->addDialog(Kesh::SmartPtr<Kesh::Dialog>(list));
    } else if (command == "like") {
        if (Kesh::Application* app = Kesh::Application::instance) app->openLink("facebookLikeURL", "like", "qx2");
    }
}

void MapOverlay::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "MapOverlay", "DialogEx");
}
