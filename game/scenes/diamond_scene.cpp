/*
 * Runs the diamond room, where presents are bought with diamonds. onFirstActivate queues and loads
 * the room, shows the count, and either replays each bought present's upgrade animation or sets up
 * each unbought present's offer. A click reaches selectPresent, which opens a yes/no question
 * whose yes calls buyPresent. That checks and charges the price, replaces the present with a fresh
 * object from the level's list, animates the swap, and saves. selectedPresent_ is shared: a
 * selection sets it, and it is cleared when the question hides or a purchase animates.
 */
#include "game/scenes/diamond_scene.h"

#include <algorithm>
#include <climits>

#include <lua.hpp>

#include "core/debug_output.h"
#include "files/data_manager.h"
#include "game/dialogs/yes_no_dialog.h"
#include "game/progress/player.h"
#include "game/progress/presents.h"
#include "game/sprites/app_services.h"
#include "game/world/level/roaming_level.h"
#include "media/particles/modifier_particles.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_delay.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "sprites/label.h"
#include "window/game_window.h"

using Kesh::utf8string;

namespace {

constexpr const char* kParticles = "effects:particles";

}  // namespace

DiamondScene::DiamondScene() { setLuaClass("DiamondScene"); }

template <typename T>
T* DiamondScene::requireNode(Kesh::GameNode* root, const char* name) const {
    T* node = root ? findLive<T>(root, name) : nullptr;
    if (!node) Kesh::outputDebugText(utf8string("The diamond room has no node \"") + name + "\"; that step is skipped.");
    return node;
}

DiamondObject* DiamondScene::findPresent(int index) const {
    if (!level_) return nullptr;
    // A present the level made lives in its game layer; the room's own
    // presents are the level's children.
    if (Kesh::GameNode* layer = level_->getGameLayer())
        if (auto* present = findLive<DiamondObject>(layer, Presents::presentName(index))) return present;
    // Because the game layer is searched first, a present the level made wins over a child of the
    // level with the same name.
    return findLive<DiamondObject>(level_.get(), Presents::presentName(index));
}

void DiamondScene::onFirstActivate() {
    clearStorySkipping();
    Player* player = getCurrentPlayer();
    if (player) {
        player->queueAnimation(utf8string(), utf8string());
        player->queueLevel(false, kRoom, utf8string(), utf8string(), utf8string());
    }
    loadRoom();
    showCount();
    // Presents are numbered 1..kPresentCount. A bought present only replays its Lua upgrade
    // animation, called with its name. An unbought present found in the level gets its offer.
    // Without a profile, every present found is offered.
    for (int n = 1; n <= kPresentCount; ++n) {
        const utf8string name = Presents::presentName(n);
        if (player && player->hasUpgrade(name)) {
            luaMember("animateUpgrade").callMethodIfCallable(Kesh::LuaVar(getLuaTable().getState(), name));
        } else if (DiamondObject* present = findPresent(n)) {
            present->setupOffer(n);
        }
    }
    showAllClearWhenDone();
    Kesh::GameNode* allClear = requireNode<Kesh::GameNode>(this, "all_clear");
    // all_clear is moved to directly after the level among its siblings, unless it is already
    // there.
    if (level_ && allClear && level_->getNextSibling() != allClear) Kesh::GameNode::insertAfter(level_.get(), allClear);
}

void DiamondScene::showCount() {
    Player* player = getCurrentPlayer();
    // Without a profile the label shows 0. The number is grouped with the platform's symbol, so
    // 12345 reads "12,345" when that symbol is a comma.
    if (auto* label = requireNode<Kesh::Label>(this, "diamonds"))
        label->setText(utf8string::fromIntGrouped(player ? player->getCount(Presents::kCurrency) : 0,
                                                  Kesh::getDigitGroupingSymbol()));
}

void DiamondScene::showAllClearWhenDone() {
    Player* player = getCurrentPlayer();
    // The info is hidden and all_clear made fully opaque only once every present is bought. With
    // any present left, or without a profile, nothing changes here.
    if (!player) return;
    for (int n = 1; n <= kPresentCount; ++n)
        if (!player->hasUpgrade(Presents::presentName(n))) return;
    if (auto* info = requireNode<Kesh::GameNode>(this, "diamonds_info")) info->setVisible(false);
    if (auto* allClear = requireNode<Kesh::Sprite>(this, "all_clear")) allClear->setAlpha(1.0f);
}

void DiamondScene::layout() {
    RoamingScene::layout();
    Kesh::Application* app = Kesh::Application::instance;
    // Without a window the base width is used, which gives a scale of 1.
    const float width = app && app->getWindow() ? app->getWindow()->getUnitWidth() : SceneEx::kWidth;
    if (level_ && level_->getHud()) {
        Kesh::Sprite* hud = level_->getHud();
        // At a window 1.25 times kWidth wide, the info is scaled by 1.25, the map node sits 20
        // units left of the right edge, and all_clear is placed at half the width.
        if (auto* info = findLive<Kesh::Sprite>(hud, "diamonds_info")) info->setScale(width / SceneEx::kWidth);
        if (auto* map = findLive<Kesh::GameNode>(hud, "map")) map->setX(width - 20);
    }
    if (auto* allClear = findLive<Kesh::GameNode>(this, "all_clear")) allClear->setX(width / 2);
}

void DiamondScene::selectPresent(DiamondObject* present) {
    // Selecting the present that is already selected does nothing, so another click while its
    // question is open opens no second question.
    if (present == getSelectedPresent()) return;
    if (DiamondObject* previous = getSelectedPresent()) previous->setSelected(false);
    selectedPresent_ = present;
    // A null present only clears the selection.
    if (!present) return;
    present->setSelected(true);

    YesNoDialog* question = YesNoDialog::createYesNo(kQuestion, utf8string(), this);
    if (!question) return;
    const int index = present->getPresentIndex();
    // The question names the present and its price.
    question->setTexts(Presents::buyQuestion(index), Kesh::appText(utf8string(kQuestion) + "_HEADER"));
    // The callbacks hold weak references, so if the scene or dialog is gone before the answer, the
    // handler does nothing rather than touch a destroyed object.
    Kesh::WeakRef<DiamondScene> self(this);
    Kesh::WeakRef<YesNoDialog> asked(question);
    if (question->getYesButton()) {
        // Only a question with a yes button gets the purchase handler. The dialog is passed so
        // buyPresent can remove it first.
        Kesh::setLuaFunction(question->yes(), [self, asked, index]() {
            Kesh::SmartPtr<DiamondScene> scene = self.lock();
            Kesh::SmartPtr<YesNoDialog> dialog = asked.lock();
            if (scene) scene->buyPresent(dialog.get(), index);
        });
    }
    // However the question goes away, the present it asked about is no
    // longer selected, so that it can be asked about again.
    Kesh::WeakRef<DiamondObject> subject(present);
    Kesh::setLuaFunction(question->luaMember("onHide"), [self, subject]() {
        Kesh::SmartPtr<DiamondScene> scene = self.lock();
        Kesh::SmartPtr<DiamondObject> asked = subject.lock();
        // The selection is cleared only while it is still this present, so a selection made in the
        // meantime is kept.
        if (!scene || !asked || scene->getSelectedPresent() != asked.get()) return;
        asked->setSelected(false);
        scene->selectedPresent_ = nullptr;
    });
    addDialog(Kesh::SmartPtr<Kesh::Dialog>(question));
}

// Everything is checked again at answer time. With no profile, an already owned present or too few
// diamonds, the profile is left unchanged, though the dialog has already been removed.
void DiamondScene::buyPresent(Kesh::Dialog* dialog, int index) {
    if (dialog) removeDialog(dialog);
    Player* player = getCurrentPlayer();
    const utf8string name = Presents::presentName(index);
    if (!player || player->hasUpgrade(name)) return;
    const int price = Presents::priceOf(index);
    const int diamonds = player->getCount(Presents::kCurrency);
    if (diamonds < price) return;

    player->buyUpgrade(name);
    // A price from the script may be negative: the count stays in range.
    const long long left = static_cast<long long>(diamonds) - price;
    // For example, 100 diamonds and a price of -2147483648 give 2147483748, which is clamped to
    // INT_MAX.
    player->setCount(Presents::kCurrency,
                     static_cast<int>(std::clamp<long long>(left, INT_MIN, INT_MAX)));
    showCount();
    showAllClearWhenDone();
    // Every present is deselected and its affordability refreshed, since the lower count may put
    // others out of reach. The bought present returns early from updateAffordability.
    for (int n = 1; n <= kPresentCount; ++n) {
        if (DiamondObject* present = findPresent(n)) {
            present->setSelected(false);
            present->updateAffordability();
        }
    }
    if (DiamondObject* bought = findPresent(index)) {
        // The bought present is swapped and animated only when the level's object list yields a
        // new present with its name.
        if (DiamondObject* boughtForm = makeBoughtForm(bought)) animatePurchase(bought, boughtForm);
    }
    Kesh::Application* app = Kesh::Application::instance;
    // The purchase is saved straight away, after the animation has been set up.
    if (app && app->getPlayerManager()) app->getPlayerManager()->save();
}

// Finds the first table entry in the level's Lua "objects" whose name equals the present's and
// adds it to the level again; entries of another name are skipped. If no entry matches, or the
// made object is not a DiamondObject, the answer is null, and a made object that is not a present
// is marked obsolete. The new present's setupOffer finds it bought, so it builds no tag.
DiamondObject* DiamondScene::makeBoughtForm(DiamondObject* present) {
    const Kesh::LuaVar objects = level_ ? level_->luaMember("objects").toLuaVar() : Kesh::LuaVar();
    if (!objects.isTable()) return nullptr;
    for (auto it = objects.begin(); !it.atEnd(); ++it) {
        if (!it.value.isTable() || !(it.value.get("name") == present->getName())) continue;
        SpriteExt* made = level_->add(it.value);
        auto* boughtForm = dynamic_cast<DiamondObject*>(made);
        if (!boughtForm) {
            if (made) made->setObsolete(true);
            Kesh::outputDebugText("The diamond room's object \"" + present->getName() +
                                  "\" makes no present when bought; it is not replaced.");
            return nullptr;
        }
        boughtForm->setupOffer(present->getPresentIndex());
        return boughtForm;
    }
    return nullptr;
}

// The new present starts invisible. The animation chains the purchase sound; flashing particles on
// the old present, alongside its fade to 0 over 200 and a 100 delay; the new present's fade-in
// over 100 with score-star particles; then a 2000 delay, after which the old present is marked
// obsolete. The selection is cleared first.
void DiamondScene::animatePurchase(DiamondObject* oldPresent, DiamondObject* newPresent) {
    selectedPresent_ = nullptr;
    newPresent->setAlpha(0.0f);
    Kesh::ModifierPtr animation = newAnimation(utf8string());
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    auto library = resources ? resources->getParticleLibrary(kParticles) : nullptr;
    if (animation) {
        Kesh::ModifierPtr sound =
            animation->add(Kesh::ModifierSound::createByName("new_appliance_bling_bling:sound", 1.0f, 0.0f, 1.0f, 0));
        Kesh::ModifierPtr flash = sound->add(Kesh::makeModifierParticles(
            oldPresent, library, "flashing", oldPresent->getLocalCenterX(), oldPresent->getLocalCenterY(), 4.0f));
        flash->also(Kesh::ModifierAlpha::create(oldPresent, 0.0f, 200));
        Kesh::ModifierPtr pause = flash->also(Kesh::ModifierDelay::create(100));
        Kesh::ModifierPtr fadeIn = pause->add(Kesh::ModifierAlpha::create(newPresent, 0.0f, 1.0f, 100));
        Kesh::ModifierPtr stars =
            fadeIn->also(Kesh::makeModifierParticles(newPresent, library, "3star_score_reached_fullscreen",
                                                     newPresent->getLocalCenterX(), newPresent->getLocalCenterY(), 5.0f));
        stars->add(Kesh::ModifierDelay::create(2000))->add(Kesh::makeModifierObsolete(oldPresent));
    }
    if (BaseLevel* level = BaseLevel::getCurrent()) {
        Kesh::LuaState* state = getLuaTable().getState();
        Kesh::LuaTableRef animateBuy = level->luaMember("animateBuy");
        // A callable animateBuy on the current level gets the level as self, the text key
        // "TEXT_BRISENNE_" plus the new present's name, and the new present. The guard restores
        // the stack afterwards.
        if (animateBuy.isCallable()) {
            lua_State* L = state->getInterpreter();
            Kesh::LuaStackGuard guard(L);
            const int base = lua_gettop(L);
            animateBuy.toLuaVar().pushOn(L);
            level->getLuaTable().pushOn(L);
            Kesh::LuaVar(state, "TEXT_BRISENNE_" + newPresent->getName()).pushOn(L);
            newPresent->getLuaTable().pushOn(L);
            animateBuy.toLuaVar().callWithPushedArgs(3, base);
        }
    }
    const Kesh::LuaVar group = newPresent->luaMember("upgradeGroup");
    luaMember("animateUpgrade").callMethodIfCallable(
        Kesh::LuaVar(getLuaTable().getState(), group.isString() ? group.toString() : utf8string()));
}

void DiamondScene::handleCommand(const utf8string& command, Kesh::GameNode* sender) {
    (void)sender;
    // Only the "map" command is handled: it clears story skipping and goes to the map.
    if (command != "map") return;
    clearStorySkipping();
    goToMap();
}

void DiamondScene::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<RoamingScene>(state, "DiamondScene", "RoamingScene");
}
