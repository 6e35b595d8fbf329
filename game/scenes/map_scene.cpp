/*
 * Shows the episode map as a carousel of EpisodeSprite pages, one per episode, each holding a
 * switch per day and story buttons. onFirstActivate makes the pages once; onShow wires each page's
 * Lua callbacks to this scene, builds the pages, shows the corner badges, starts the blink the day
 * glows share and may open the e-mail request. Clicking an unlocked day queues that shift in the
 * profile and opens the "levelStart" dialog, while story buttons ask first and then queue an
 * animation and move to the queued level type's scene. Each tick cross-fades the episode titles
 * with the carousel's position and shows one page background that is still missing. prepareStep
 * holds decoded pictures until showNextBackground finds every page has its own.
 */
#include "game/scenes/map_scene.h"

#include <cmath>
#include <string>

#include <lua.hpp>

#include "application/engine_application.h"
#include "application/player_manager.h"
#include "core/debug_output.h"
#include "files/data_manager.h"
#include "files/url.h"
#include "game/dialogs/level_start_dialog.h"
#include "game/dialogs/map_overlay.h"
#include "game/dialogs/yes_no_dialog.h"
#include "game/progress/player.h"
#include "game/scenes/episode_sprite.h"
#include "game/sprites/app_services.h"
#include "game/sprites/bigger_button.h"
#include "game/sprites/swipe_sprite.h"
#include "media/particles/modifier_particles.h"
#include "media/sound/sound_manager.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "resources/image_resource.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "widgets/input_label.h"
#include "widgets/switch.h"
#include "window/game_window.h"
#include "window/input_messages.h"
#include "window/platform_utils.h"

using Kesh::utf8string;

namespace {

// The pages are laid out for a screen this wide and high.
constexpr float kPageWidth = 2048.0f;
// Used by layout to centre the pages vertically: on a 1024 by 768 screen the scale is 0.5 and the
// page's top sits at (768 - 1536 * 0.5) / 2 = 0.
constexpr float kPageHeight = 1536.0f;
// The length of each alpha fade that fadeCornerButtons starts.
constexpr int kCornerFadeMs = 600;
// The pause between the overlay being added and its own show animation starting.
constexpr int kOverlayDelayMs = 200;
// The gap between a corner button and the window's edge or its neighbour.
constexpr float kCornerMargin = 8;
// The screen's height that the scene's blueprint places things on.
constexpr float kDesignHeight = 768;

// Both the blueprint onDayClick makes the dialog from and the name openLevelStart looks for among
// a scene's open dialogs.
const char* const kLevelStart = "levelStart";
// The frames of a visit before the backgrounds of pages not shown are
// decoded ahead.
constexpr int kFramesBeforeAhead = 3;
// The resource section of the map's own pictures.
const char* const kMapSection = "map_scene";
// The blueprint openEmailRequest opens and the dialog name tick looks up to keep its field
// focused.
const char* const kEmailDialog = "request_email";
// The diamond badge sparkles until this hint is recorded elsewhere.
const char* const kFirstDiamondsHint = "FIRST_DIAMONDS_PARTICLES";

// Saves the profiles through the player manager, and does nothing when there is no application or
// no manager.
void saveProfiles() {
    Kesh::Application* app = Kesh::Application::instance;
    if (app && app->getPlayerManager()) app->getPlayerManager()->save();
}

// The native object behind a Lua value when it is a T.
template <typename T>
T* objectOf(const Kesh::LuaVar& value) {
    // Yields null when the value holds no native node or holds one of another type.
    Kesh::GameNode* node = nullptr;
    value.getCppObject(node);
    return dynamic_cast<T*>(node);
}

// The profile's "properties" table (made when missing).
Kesh::LuaVar profileProperties(Player& player) {
    // Answers an empty value when the profile has no Lua table, so every caller checks isTable
    // before writing.
    Kesh::LuaVar table = player.getLuaTable();
    if (!table.isTable()) return Kesh::LuaVar();
    Kesh::LuaVar properties = table.rawGetField("properties");
    if (!properties.isTable()) {
        // The new table is read back so that the value returned refers to the table stored in the
        // profile, and writes through it reach the profile.
        table["properties"].setNewTable();
        properties = table.rawGetField("properties");
    }
    return properties;
}

}  // namespace

// Sets the Lua class name so that script lookups on this scene find the class registered by
// registerLuaClass.
MapScene::MapScene() { setLuaClass("MapScene"); }

// Stops listening to the application before the held nodes are released.
MapScene::~MapScene() {
    if (Kesh::Application* app = Kesh::Application::instance) app->removeListener(this);
    overlay_ = nullptr;
    carousel_ = nullptr;
    for (auto& episode : episodes_) episode = nullptr;
}

// Episodes are numbered from 1: episode 1 is episodes_[0], and 0 or anything above kEpisodes
// answers null.
EpisodeSprite* MapScene::getEpisode(int episode) const {
    return episode >= 1 && episode <= kEpisodes ? episodes_[episode - 1].get() : nullptr;
}

// --- helpers -------------------------------------------------------------------------

Kesh::GameNode* MapScene::requireNode(const char* name, const char* step) const {
    // The log names the step that is skipped; every caller must handle the null it answers.
    Kesh::GameNode* node = findChild(name, true);
    if (!node) Kesh::debugPrintf("MapScene: the map has no node \"%s\"; %s is left out.\n", name, step);
    return node;
}

// With show false the caller receives the dialog still unlisted, so it can configure it and add it
// itself, as showOverlay and openEmailRequest do.
Kesh::Dialog* MapScene::openMapDialog(const char* blueprint, bool show) {
    Kesh::Dialog* dialog = createDialogByName(blueprint);
    if (!dialog) {
        Kesh::debugPrintf("MapScene: no dialog could be made from the blueprint \"%s\"; it does not open.\n",
                          blueprint);
        return nullptr;
    }
    if (show) addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
    return dialog;
}

Kesh::Switch* MapScene::daySwitch(int episode, int shift) const {
    EpisodeSprite* page = getEpisode(episode);
    return page ? page->getDay(shift) : nullptr;
}

// Checks the switch of the day the profile has queued, using the shift the queue resolves its id
// to.
void MapScene::checkSelectedDay() {
    Player* player = getCurrentPlayer();
    if (!player) return;
    const ShiftQueue& queue = player->getShiftQueue();
    if (Kesh::Switch* day = daySwitch(queue.episodeId, queue.resolvedShift(queue.shiftId))) day->setChecked(true);
}

// The transition is set before the scene is made; when createScene fails no next scene is set.
void MapScene::goToScene(const utf8string& blueprint, const char* transition) {
    Kesh::SceneManager* scenes = getSceneManager();
    if (!scenes) return;
    if (transition) scenes->setTransition(transition);
    if (Kesh::Scene* next = scenes->createScene(blueprint, utf8string()))
        scenes->setNextScene(Kesh::SmartPtr<Kesh::Scene>(next));
}

// --- first activation and layout --------------------------------------------------------

void MapScene::onFirstActivate() {
    SceneEx::onFirstActivate();
    // Without the "scroll" node no pages are made, and every later step that needs carousel_ or a
    // page skips itself.
    carousel_ = dynamic_cast<SwipeSprite*>(requireNode("scroll", "the carousel of episodes"));
    if (!carousel_) return;
    Kesh::WeakRef<MapScene> self(this);
    // The carousel holds only a weak reference, so a page change after the scene is gone does
    // nothing.
    carousel_->activeItemChanged = [self](int, bool) {
        if (Kesh::SmartPtr<MapScene> map = self.lock()) map->onPageChanged();
    };
    // The pages are drawn behind the carousel's own arrows and dots.
    if (Kesh::Sprite* items = carousel_->getItemParent()) Kesh::GameNode::insertBefore(carousel_.get(), items);
    // Each page is tagged with its episode number, which onDayClick and onStoryClick read back as
    // the episode.
    for (int e = 1; e <= kEpisodes; ++e) {
        Kesh::SmartPtr<EpisodeSprite> page(new EpisodeSprite());
        page->setTag(e);
        episodes_[e - 1] = page;
        carousel_->addItem(page.get());
    }
}

// Fits the carousel's pages, arrows and the corner and endless buttons to the window's unit size,
// or to kWidth by kHeight when there is no window.
void MapScene::layout() {
    Kesh::GameWindow* w = SceneEx::gameWindow();
    const float width = w ? w->getUnitWidth() : kWidth;
    const float height = w ? w->getUnitHeight() : kHeight;
    resize(width, height);
    if (carousel_) {
        // A page fills the width of a 4:3 screen; on a less high one it is
        // drawn smaller, whole and in the middle, as the overlay over it is,
        // so that what the overlay shows stands beside the days there too.
        // The pages lie a screen's width apart, so that the next one's edge
        // does not show beside the shown one.
        const float fit = height < kDesignHeight ? height / kDesignHeight : 1.0f;
        const float scale = width / kPageWidth * fit;
        if (Kesh::Sprite* items = carousel_->getItemParent()) {
            items->setScale(scale);
            items->setY((height - kPageHeight * scale) / 2);
        }
        // The arrows stand beside the page's middle row.
        if (BiggerButton* left = carousel_->getLeftButton()) {
            // The arrows' blueprint height is recorded once (a negative value means not yet
            // recorded), so repeated layouts scale from it rather than from an already moved
            // value.
            if (arrowsHomeY_ < 0) arrowsHomeY_ = left->getY();
            // Example: a recorded y of 384 with fit 0.78 on a 600 high screen gives 384 * 0.78 +
            // (600 - 768 * 0.78) / 2 = 300, the middle again.
            carousel_->setButtonsY(arrowsHomeY_ * fit + (height - kDesignHeight * fit) / 2);
        }
        carousel_->setSceneWidth(width);
        // The spacing is given in page units: width 1024 at scale 0.5 gives 2048 units, which is
        // one screen width apart on screen.
        carousel_->setItemSpacing(width / scale);
        carousel_->setChildWidth(kPageWidth);
        carousel_->setVisibleLeftX(0);
        carousel_->setVisibleRightX(width);
        carousel_->updateLayout();
    }
    // The corner buttons stand whole in the top right corner, the diamond
    // room's left of the trophy room's.
    auto* trophy = dynamic_cast<Kesh::Sprite*>(findChild("trophy", true));
    // The trophy is placed at the right edge minus the margin, and the diamond is placed relative
    // to the trophy's left edge, or to the right edge when there is no trophy.
    if (trophy) trophy->setPosition(Kesh::PointF(width - kCornerMargin, kCornerMargin));
    if (auto* diamond = dynamic_cast<Kesh::Sprite*>(findChild("diamond", true)))
        diamond->setPosition(
            Kesh::PointF(trophy ? trophy->getLeft() - kCornerMargin : width - kCornerMargin, kCornerMargin));
    // The endless minigame's button keeps its distance from the bottom.
    if (Kesh::GameNode* endless = findChild("endless", true)) {
        // The gap is measured once from the 768 high design: a button at y 700 keeps a gap of 68,
        // so on a 600 high screen it sits at 532.
        if (endlessBottomGap_ < 0) endlessBottomGap_ = kDesignHeight - endless->getY();
        endless->setY(height - endlessBottomGap_);
    }
}

// --- activation ------------------------------------------------------------------------------

void MapScene::connectPage(EpisodeSprite* page) {
    // Each callback is the page's: the clicked day or button comes as the
    // Lua argument.
    Kesh::WeakRef<MapScene> self(this);
    // Both the scene and the page are held weakly, so Lua closures on the page keep neither of
    // them alive.
    Kesh::WeakRef<EpisodeSprite> owner(page);
    Kesh::setLuaFunction(page->luaMember("onDayClick"), [self, owner](Kesh::LuaVar day) {
        Kesh::SmartPtr<MapScene> map = self.lock();
        Kesh::SmartPtr<EpisodeSprite> page = owner.lock();
        if (map && page) map->onDayClick(page.get(), objectOf<Kesh::Switch>(day));
    });
    Kesh::setLuaFunction(page->luaMember("onStoryClick"), [self, owner](Kesh::LuaVar button) {
        Kesh::SmartPtr<MapScene> map = self.lock();
        Kesh::SmartPtr<EpisodeSprite> page = owner.lock();
        if (map && page) map->onStoryClick(page.get(), objectOf<Kesh::Button>(button));
    });
    Kesh::setLuaFunction(page->luaMember("onCheckedChanged"), [self](Kesh::LuaVar) {
        if (Kesh::SmartPtr<MapScene> map = self.lock()) map->onCheckedChanged();
    });
}

void MapScene::showBadge(const char* name, int count, bool sparkle) {
    // A count below 1 leaves the badge as the blueprint has it and starts no sparkle.
    if (count < 1) return;
    auto* button = dynamic_cast<Kesh::Sprite*>(requireNode(name, "its badge"));
    if (!button) return;
    if (Kesh::GameNode* badge = button->findChild("collectables_left", true)) badge->setVisible(true);
    auto* text = dynamic_cast<Kesh::Label*>(button->findChild("collectables_left_text", true));
    if (text) {
        text->setVisible(true);
        text->setText(utf8string(std::to_string(count)));
    }
    if (!sparkle) return;
    Kesh::ResourceManager* res = SceneEx::resourceManager();
    auto library = res ? res->getParticleLibrary("effects:particles") : nullptr;
    Kesh::ModifierPtr animation = newAnimation(utf8string());
    if (!library || !animation) return;
    const float w = button->getWidth();
    const float h = button->getHeight();
    // Two sparkle rings are placed a quarter and three quarters of the width left of the button's
    // origin, at half its height, each with repeat count -1.
    for (float x : {-w / 4, -3 * w / 4}) {
        auto ring = std::make_shared<Kesh::ModifierParticles>(library, "sparkle_ring", x, h / 2, 2.0f, 1000);
        ring->setClient(button);
        animation->add(ring->withRepeat(-1));
    }
    // A single "got_expert" burst is started between the two rings.
    animation->add(Kesh::makeModifierParticles(button, library, "got_expert", -w / 2, h / 2, 2.0f));
}

void MapScene::showDiamondBadge() {
    Player* player = getCurrentPlayer();
    if (!player) return;
    // The badge counts the presents the player can afford, and it sparkles only while the
    // first-diamonds hint can still be shown.
    showBadge("diamond", player->countAffordablePresents(), player->canShowHint(kFirstDiamondsHint));
}

void MapScene::onShow() {
    Kesh::ResourceManager* res = SceneEx::resourceManager();
    // The progress's sounds loaded ahead outlast the start's letting go of
    // every sound, for updateDays below.
    const std::vector<std::shared_ptr<Kesh::Sound>> progressSounds =
        res ? loadedProgressSounds(*res) : std::vector<std::shared_ptr<Kesh::Sound>>();
    SceneEx::onShow();
    if (showOverlayOnActivate_) showOverlay(false);

    Kesh::Application* app = Kesh::Application::instance;
    if (app && app->getSoundManager() && res) {
        if (auto theme = res->getStreamingAudio("MUSIC_theme:music"))
            app->getSoundManager()->playMusic(1000, 700, theme, 300, 1.0f);
    }

    // The glows of the days join this blink while the pages are built, so
    // that they all pulse together.
    blink_ = std::make_shared<Kesh::ModifierBlink>(0.0f, 1.0f, 300, 300, 0, 0, -1, Kesh::easeInOut);
    if (modifierRoot_) modifierRoot_->add(blink_);
    luaMember("blinkMod").assignObject(blink_.get());

    // Each page's background waits until the page is drawn or its turn
    // comes in tick (what prepareStep decoded is held until then).
    for (auto& page : episodes_) {
        if (!page) continue;
        connectPage(page.get());
        page->build(this);
    }

    Player* player = getCurrentPlayer();
    // The trophy badge shows the count from countCollectedTrophies and stays hidden at zero.
    trophiesToCollect_ = player ? player->countCollectedTrophies() : 0;
    showBadge("trophy", trophiesToCollect_, true);
    showDiamondBadge();

    // The day update is chained after a 500 ms delay inside the presentation animation.
    if (Kesh::ModifierPtr presentation = newAnimation(utf8string())) {
        Kesh::ModifierPtr delay = Kesh::ModifierDelay::create(500);
        presentation->add(delay);
        updateDays(delay, true);
    }
    // The page shown from the first frame on has its own title.
    updateTitles(true);
    showChallengeIntroduction();

    const Kesh::LuaVar animateEpisode = luaMember("animateEpisode");
    // Calls the Lua function once per page with the scene's table, the page's table and the
    // episode number. The stack height is recorded first so the call can work from that base.
    for (int e = 1; e <= kEpisodes && animateEpisode.isCallable(); ++e) {
        if (!episodes_[e - 1]) continue;
        lua_State* L = animateEpisode.interpreter();
        const int base = lua_gettop(L);
        animateEpisode.pushOn(L);
        luaTable.pushOn(L);
        episodes_[e - 1]->getLuaTable().pushOn(L);
        lua_pushinteger(L, e);
        animateEpisode.callWithPushedArgs(3, base);
    }

    if (!player || !app || !app->getLuaState()) return;
    const Kesh::LuaVar upsell = app->getGlobal("doEmailUpsell");
    // Only an explicit boolean false stops the request; a missing or non-boolean global lets it
    // through.
    if (upsell.isBoolean() && !upsell.toBool()) return;
    if (!app->getDataManager() || !app->getDataManager()->hasText("REQUEST_EMAIL")) return;
    const Kesh::LuaVar properties = profileProperties(*player);
    // The request opens only while the profile's "request_email" is true and no address has been
    // entered.
    if (!properties.isTable() || !properties.get("request_email").isTrue()) return;
    if (properties.get("request_email_entered").isTrue()) return;
    openEmailRequest();
}

// Runs each tick; after the first kFramesBeforeAhead frames it shows at most one missing
// background per frame.
void MapScene::showNextBackground() {
    // The first frames (the page's first drawing, the overlay's) are left
    // their own work.
    if (framesShown_ < kFramesBeforeAhead) {
        ++framesShown_;
        return;
    }
    EpisodeSprite* shown = carousel_ ? getEpisode(carousel_->getActiveItem() + 1) : nullptr;
    // The shown page's own comes first, in the frame that draws it.
    if (!shown || !shown->hasBackground()) return;
    const int active = shown->getEpisode();
    for (int distance = 1; distance < kEpisodes; ++distance) {
        // Pages are tried nearest first, the right one before the left: with page 3 shown the
        // order is 4, 2, 5, 1, 6 and so on, and any number outside 1..kEpisodes is skipped.
        for (int episode : {active + distance, active - distance}) {
            EpisodeSprite* page = getEpisode(episode);
            if (page && !page->hasBackground()) {
                page->showBackground();
                return;
            }
        }
    }
    // Every page holds its own now (and the days theirs).
    preparedImages_.clear();
    preparedEpisodes_ = 0;
    preparedPictures_ = 0;
}

void MapScene::decodeAhead() { decodePicturesAhead(); }

void MapScene::decodePicturesAhead() {
    Kesh::ResourceManager* res = SceneEx::resourceManager();
    if (!res) return;
    for (int episode = 1; episode <= kEpisodes; ++episode) res->decodeImageAhead(EpisodeSprite::backgroundName(episode));
    // Besides the backgrounds, these resource sections are decoded ahead as a whole.
    for (const char* section : {kMapSection, "map", "map_overlay", "swipe"}) res->decodeAhead(section);
    // Then what the map's first frame loads besides: the days' fonts, and
    // the effects and sounds of the progress it shows.
    EpisodeSprite::loadFontsAhead(*res);
    loadProgressAhead(*res);
}

// Answers true while work is left and false once every picture has been visited or the map's
// section is missing.
bool MapScene::prepareStep() {
    Kesh::ResourceManager* res = SceneEx::resourceManager();
    if (!res) return false;
    // The backgrounds first, one a step: each is a picture of the map's
    // whole size. One that is not listed is left to the page, which names
    // it.
    if (preparedEpisodes_ < kEpisodes) {
        // The pre-increment visits backgrounds 1 to kEpisodes, one per call, and the call counts
        // as a step even when the picture is not found.
        if (std::shared_ptr<Kesh::Image> image = res->findImage(EpisodeSprite::backgroundName(++preparedEpisodes_)))
            preparedImages_.push_back(std::move(image));
        return true;
    }
    // Then the pictures of the map's own section (the days' looks, stars,
    // glows and icons, the story buttons), one a step.
    const auto section = res->getSections().find(utf8string(kMapSection));
    if (section == res->getSections().end() || !section->second) return false;
    const auto& pictures = section->second->getResources();
    // Non-image resources and pictures not found are skipped within the same call, so each call
    // holds at most one picture.
    while (preparedPictures_ < pictures.size()) {
        const std::shared_ptr<Kesh::ResourceObject>& picture = pictures[preparedPictures_++];
        if (!dynamic_cast<Kesh::ImageResource*>(picture.get())) continue;
        // Pictures are looked up as "<id>:<section>".
        if (std::shared_ptr<Kesh::Image> image = res->findImage(picture->getId() + ":" + kMapSection)) {
            preparedImages_.push_back(std::move(image));
            break;
        }
    }
    return preparedPictures_ < pictures.size();
}

// --- days and stories ----------------------------------------------------------------------

void MapScene::onDayClick(Kesh::Sprite* page, Kesh::Switch* day) {
    Player* player = getCurrentPlayer();
    if (!page || !day || !player) return;
    const int episode = page->getTag();
    const int shift = day->getTag();
    // A locked day opens nothing, but the hints are still removed and the queued day checked again
    // below.
    if (player->isShiftUnlocked(episode, shift)) {
        player->setEpisodeAndShiftId(episode, shift, true);

        // A start dialog already open on the map for another day is closed first.
        if (Kesh::Dialog* open = openLevelStart(this)) {
            if (objectOf<Kesh::Switch>(open->luaMember("source")) != day) open->close();
        }
        Kesh::SceneManager* scenes = getSceneManager();
        // The dialog opens on the scene manager's current scene, which may be another scene than
        // this one. It is skipped when that scene already has an open start dialog for this same
        // day.
        Kesh::Scene* current = scenes ? scenes->getCurrentScene() : this;
        if (current) {
            Kesh::Dialog* levelStart = openLevelStart(current);
            if (!levelStart || objectOf<Kesh::Switch>(levelStart->luaMember("source")) != day) {
                if (Kesh::Dialog* made = current->createDialogByName(kLevelStart)) {
                    made->luaMember("source").assignObject(day);
                    made->layout();
                    current->addDialog(Kesh::SmartPtr<Kesh::Dialog>(made));
                }
            }
        }
    }
    // Even for a locked day, the queued day's switch is set checked again.
    removeDayHints();
    checkSelectedDay();
}

// Over every page, each day's glow is shown only while its switch is checked.
void MapScene::onCheckedChanged() {
    for (auto& page : episodes_) {
        if (!page) continue;
        for (int s = 1; s <= kShifts; ++s) {
            DaySprite* day = page->getDay(s);
            if (day && day->getGlow()) day->getGlow()->setVisible(day->isChecked());
        }
    }
}

void MapScene::onStoryClick(Kesh::Sprite* page, Kesh::Button* button) {
    Player* player = getCurrentPlayer();
    if (!page || !button || !player) return;
    const int episode = page->getTag();
    // The button's tag is the shift number, and a locked shift asks nothing.
    if (!player->isShiftUnlocked(episode, button->getTag())) return;
    YesNoDialog* question = YesNoDialog::createYesNo("DIALOG_START_STORY", utf8string(), this);
    if (!question) {
        Kesh::debugPrintf("MapScene: no dialog could be made from the blueprint \"yes_no\"; the story does not start.\n");
        return;
    }
    Kesh::WeakRef<MapScene> self(this);
    // The button is held strongly by the yes callback so that startStory still receives it.
    Kesh::SmartPtr<Kesh::Button> story(button);
    Kesh::setLuaFunction(question->yes(), [self, episode, story](Kesh::LuaVar) {
        if (Kesh::SmartPtr<MapScene> map = self.lock()) map->startStory(episode, story.get());
    });
    addDialog(Kesh::SmartPtr<Kesh::Dialog>(question));
}

void MapScene::startStory(int episode, Kesh::Button* button) {
    Player* player = getCurrentPlayer();
    if (!player || !button) return;
    // Unlike onDayClick, this passes false as the third argument.
    player->setEpisodeAndShiftId(episode, button->getTag(), false);
    const ShiftQueue& queue = player->getShiftQueue();
    Kesh::LuaVar file = button->luaMember("animFile");
    // A button's own "animFile" takes the place of the episode's animation script.
    const utf8string list = file.isTrue() ? file.asString() : episodeAnimationScriptPath(queue.episodeId);
    clearStorySkipping();
    player->queueAnimation(list, Kesh::LuaVar(button->luaMember("anim")).asString());
    goToScene(player->getShiftQueue().queuedLevelType, "defaultTransition");
}

// --- keys, pages, hints -------------------------------------------------------------------------

bool MapScene::onKeyDown(Kesh::KeyboardMessageData* key) {
    // Always answers false, so the key also goes on to whatever handles it next.
    if (!key) return false;
    Kesh::Dialog* levelStart = openLevelStart(this);
    if (key->keyCode == Kesh::KeyCode::Escape) {
        // Escape only closes an open start dialog.
        if (levelStart) levelStart->close();
        return false;
    }
    if (key->keyCode != Kesh::KeyCode::Return) return false;
    // With no start dialog open, Return clicks every checked day on every page. hold keeps the
    // page alive while onDayClick runs.
    if (!levelStart) {
        for (auto& page : episodes_) {
            if (!page) continue;
            Kesh::SmartPtr<EpisodeSprite> hold(page);
            for (int s = 1; s <= kShifts; ++s) {
                DaySprite* day = page->getDay(s);
                if (day && day->isChecked()) onDayClick(page.get(), day);
            }
        }
    } else if (auto* dialog = dynamic_cast<LevelStartDialog*>(levelStart)) {
        // With the start dialog open, Return presses its play action when it is a
        // LevelStartDialog.
        dialog->onPlay();
    }
    return false;
}

// Only a dialog named kLevelStart that is in the Open state counts; a closing one is ignored.
Kesh::Dialog* MapScene::openLevelStart(Kesh::Scene* scene) {
    if (!scene) return nullptr;
    for (const auto& dialog : scene->getDialogs())
        if (dialog->getName() == kLevelStart && dialog->getDialogState() == Kesh::DialogState::Open)
            return dialog.get();
    return nullptr;
}

void MapScene::onPageChanged() {
    if (Kesh::Dialog* levelStart = openLevelStart(this)) levelStart->close();
    removeDayHints();
}

void MapScene::removeDayHints() {
    // -1 stops the countdown in tick. The challenge hint is removed only when the story hint
    // exists.
    hintCountdownMs_ = -1;
    if (Kesh::GameNode* story = findChild("storyDay", true)) {
        if (Kesh::GameNode* challenge = findChild("challengeDay", true)) challenge->setObsolete(true);
        story->setObsolete(true);
    }
}

// --- overlay and corner buttons -------------------------------------------------------------------

void MapScene::fadeCornerButtons(float alpha, std::function<void()> after) {
    Kesh::ModifierPtr animation = newAnimation(utf8string());
    if (!animation) return;
    // The episode's title fades with them: the overlay's sky lies over it.
    for (const char* name : {"menu", "diamond", "trophy", "titlebar"}) {
        if (Kesh::GameNode* node = requireNode(name, "its fade"))
            animation->add(Kesh::ModifierAlpha::create(node, alpha, kCornerFadeMs));
    }
    animation->atEnd(Kesh::ModifierFunction::createDetached(std::move(after)));
}

void MapScene::showOverlay(bool animated) {
    auto* overlay = dynamic_cast<MapOverlay*>(openMapDialog("map_overlay", false));
    if (!overlay) return;
    overlay_ = overlay;
    // Without animation the menu is set in place at once and the corner buttons are hidden
    // immediately, with input left on.
    if (!animated) overlay->setMenuInPlace(true);
    addDialog(Kesh::SmartPtr<Kesh::Dialog>(overlay));
    layout();

    // Under the overlay the map's corner buttons and title are not seen:
    // the menu's button lies under the overlay's logo on a 4:3 screen only.
    if (!animated) {
        for (const char* name : {"trophy", "diamond", "menu", "titlebar"})
            if (auto* node = dynamic_cast<Kesh::Sprite*>(requireNode(name, "hiding it under the overlay")))
                node->setAlpha(0.0f);
        return;
    }
    // While animating, the carousel, the scene and the overlay take no input; the scene's input
    // returns when the corner fade ends.
    if (carousel_) carousel_->setInputActive(false);
    setInputActive(false);
    overlay->setInputActive(false);
    Kesh::WeakRef<MapScene> self(this);
    fadeCornerButtons(0.0f, [self] {
        if (Kesh::SmartPtr<MapScene> map = self.lock()) map->setInputActive(true);
    });
    overlay->setAlpha(0.0f);
    Kesh::ModifierPtr animation = newAnimation(utf8string());
    if (!animation) return;
    // After a moment the overlay's own show animation starts, seen from its
    // start; the overlay takes input when it ends.
    Kesh::SmartPtr<MapOverlay> shown(overlay);
    animation->add(Kesh::ModifierDelay::create(kOverlayDelayMs))
        ->atEnd(Kesh::ModifierFunction::createDetached([shown] {
            // The show animation starts only if the overlay is still open after the delay.
            if (shown->getDialogState() == Kesh::DialogState::Open) shown->beginShowAnimation();
        }));
}

// Input on the carousel and the scene comes back only once the corner buttons have faded in again.
void MapScene::closeOverlay() {
    overlay_ = nullptr;
    setInputActive(false);
    layout();
    Kesh::WeakRef<MapScene> self(this);
    fadeCornerButtons(1.0f, [self] {
        Kesh::SmartPtr<MapScene> map = self.lock();
        if (!map) return;
        if (map->carousel_) map->carousel_->setInputActive(true);
        map->setInputActive(true);
    });
}

// Turns the corner buttons, the carousel's arrows and swiping on or off together.
void MapScene::setButtonsEnabled(bool enabled) {
    for (const char* name : {"trophy", "diamond", "menu"})
        if (auto* button = dynamic_cast<Kesh::Button*>(findChild(name, true))) button->setEnabled(enabled);
    if (!carousel_) return;
    for (const char* name : {"left", "right"})
        if (auto* arrow = dynamic_cast<Kesh::Button*>(carousel_->findChild(name, true))) arrow->setEnabled(enabled);
    carousel_->setMaySwipe(enabled);
}

// --- commands and messages ----------------------------------------------------------------------------

void MapScene::handleCommand(const utf8string& command, Kesh::GameNode* sender) {
    if (command == "close_request_email") {
        if (Player* player = getCurrentPlayer()) {
            Kesh::LuaVar properties = profileProperties(*player);
            // Setting "request_email" false keeps onShow from opening the request again.
            if (properties.isTable()) properties["request_email"] = false;
        }
        saveProfiles();
        if (auto* dialog = dynamic_cast<Kesh::Dialog*>(sender)) dialog->close();
    } else if (command.startsWith("start_game")) {
        clearStorySkipping();
        Player* player = getCurrentPlayer();
        goToScene(player ? player->getShiftQueue().queuedLevelType : utf8string("game"), "defaultTransition");
    } else if (command == "trophy") {
        goToScene("trophies", "defaultTransition");
    } else if (command == "moments") {
        openMapDialog("memorable_moments");
        if (sender) {
            // Opening the moments dialog hides the badge on the button that sent the command.
            for (const char* name : {"collectables_left", "collectables_left_text"})
                if (Kesh::GameNode* badge = sender->findChild(name, true)) badge->setVisible(false);
        }
    } else if (command == "diamond") {
        goToScene("diamond", "defaultTransition");
    } else if (command == "endless") {
        openEndlessGame();
    } else if (command == "menu") {
        showOverlay(true);
    } else if (command == "close_overlay") {
        closeOverlay();
    } else if (command == "player_changed") {
        Kesh::SceneManager* scenes = getSceneManager();
        // A new map scene is made that shows the overlay when it is activated; no transition is
        // set for it here.
        Kesh::Scene* next = scenes ? scenes->createScene("map", utf8string()) : nullptr;
        if (auto* map = dynamic_cast<MapScene*>(next)) map->setShowOverlayOnActivate(true);
        if (next) scenes->setNextScene(Kesh::SmartPtr<Kesh::Scene>(next));
    } else if (command == "new_player") {
        goToScene("map", "defaultTransition");
    }
}

void MapScene::onMessage(const Kesh::Message& message) {
    if (message.getId() != Kesh::MessageId::ActiveChanged) return;
    auto active = message.getData<bool>();
    // Only an ActiveChanged message whose value is true refreshes the days; becoming inactive does
    // nothing.
    if (active && active->getValue()) refreshDays();
}

void MapScene::refreshDays() {
    if (Kesh::ModifierPtr animation = newAnimation(utf8string())) updateDays(animation, false);
}

// --- frame update ----------------------------------------------------------------------------------------

void MapScene::tick(int dt) {
    SceneEx::tick(dt);
    showNextBackground();
    updateTitles(false);
    // The hint countdown runs only while it is positive.
    if (hintCountdownMs_ > 0) hintCountdownMs_ -= dt;
    if (Kesh::Dialog* email = findDialog(kEmailDialog)) {
        // Focus is put back on the address field every tick while the e-mail dialog exists.
        auto* input = email->getChild<Kesh::InputLabel>("input_email");
        if (input && !input->isFocused()) input->setFocused(true);
    }
}

// Each title's alpha is 1 - |x - rest| * 1.5 / distance: a title half a page away gets 0.25, and
// one two thirds of a page away gets 0.
void MapScene::updateTitles(bool always) {
    Kesh::Sprite* items = carousel_ ? carousel_->getItemParent() : nullptr;
    EpisodeSprite* active = items ? getEpisode(carousel_->getActiveItem() + 1) : nullptr;
    if (active) {
        const float x = items->getX();
        Kesh::LuaVar oldX = active->luaMember("oldX");
        // The page's stored "oldX" skips the work while the carousel has not moved, unless always
        // is set.
        if (always || !oldX.isNumber() || static_cast<float>(oldX.toNumber()) != x) {
            const float distance = std::fabs(carousel_->restPosition(1) - carousel_->restPosition(0));
            // When the first two rest positions coincide there is no distance to divide by, and
            // the titles are left alone.
            Kesh::GameNode* titlebar = distance > 0 ? requireNode("titlebar", "the titles' cross-fade") : nullptr;
            for (int i = 1; titlebar && i <= kEpisodes; ++i) {
                auto* title = dynamic_cast<Kesh::Sprite*>(titlebar->findChild("title" + utf8string(std::to_string(i)), true));
                if (title)
                    title->setAlpha(1.0f - std::fabs(x - carousel_->restPosition(i - 1)) * 1.5f / distance);
            }
            active->luaMember("oldX") = x;
        }
    }
}

// --- the e-mail request -------------------------------------------------------------------------------------

bool MapScene::isEmailAddress(const utf8string& text) {
    // Looks at the first "@" past the first character, then at the first "." at least two places
    // after it, and accepts when two or more characters follow that dot.
    const std::vector<int> chars = text.codePoints();
    const int length = static_cast<int>(chars.size());
    for (int i = 1; i < length; ++i) {
        if (chars[i] != '@') continue;
        for (int d = i + 2; d < length; ++d)
            if (chars[d] == '.') return d < length - 2;
        return false;
    }
    return false;
}

void MapScene::openEmailRequest() {
    Kesh::Dialog* dialog = openMapDialog(kEmailDialog, false);
    if (!dialog) return;
    Kesh::WeakRef<MapScene> self(this);
    // held keeps the dialog alive inside every callback below, and it is the handle the dialog is
    // finally added with.
    Kesh::SmartPtr<Kesh::Dialog> held(dialog);
    if (auto* ok = dialog->getChild<Kesh::Button>("ok")) {
        Kesh::setLuaFunction(ok->getOnClick(), [self, held](Kesh::LuaVar) {
            if (Kesh::SmartPtr<MapScene> map = self.lock()) map->submitEmail(held.get());
        });
        // "ok" stays disabled until onEmailTextChanged finds an address in the field.
        ok->setEnabled(false);
    } else {
        Kesh::debugPrintf("MapScene: the e-mail request has no button \"ok\"; no address can be sent.\n");
    }
    if (auto* close = dialog->getChild<Kesh::Button>("close")) {
        Kesh::setLuaFunction(close->getOnClick(), [self, held](Kesh::LuaVar) {
            // The close button goes through the same command as elsewhere, with the dialog as
            // sender, so that command closes it.
            if (Kesh::SmartPtr<MapScene> map = self.lock()) map->handleCommand("close_request_email", held.get());
        });
    }
    if (auto* input = dialog->getChild<Kesh::InputLabel>("input_email")) {
        auto changed = [self, held](Kesh::LuaVar) {
            if (Kesh::SmartPtr<MapScene> map = self.lock()) map->onEmailTextChanged(held.get());
        };
        auto submit = [self, held](Kesh::LuaVar) {
            if (Kesh::SmartPtr<MapScene> map = self.lock()) map->submitEmail(held.get());
        };
        Kesh::setLuaFunction(input->luaMember("textChanged"), changed);
        Kesh::setLuaFunction(input->luaMember("onReturn"), submit);
        input->setFocused(true);
    } else {
        Kesh::debugPrintf("MapScene: the e-mail request has no field \"input_email\"; no address can be typed.\n");
    }
    Kesh::GameWindow* w = SceneEx::gameWindow();
    dialog->setAutoCenter(false);
    // Auto-centring is turned off and the dialog is placed centred horizontally at the top.
    dialog->setPosition(Kesh::PointF(((w ? w->getUnitWidth() : getWidth()) - dialog->getWidth()) / 2, 0));
    addDialog(held);
}

void MapScene::onEmailTextChanged(Kesh::Dialog* dialog) {
    auto* ok = dialog ? dialog->getChild<Kesh::Button>("ok") : nullptr;
    auto* input = dialog ? dialog->getChild<Kesh::InputLabel>("input_email") : nullptr;
    // The button follows the field: it is enabled only while isEmailAddress accepts the text.
    if (ok) ok->setEnabled(input && isEmailAddress(input->getText()));
}

void MapScene::submitEmail(Kesh::Dialog* dialog) {
    auto* ok = dialog ? dialog->getChild<Kesh::Button>("ok") : nullptr;
    auto* input = dialog ? dialog->getChild<Kesh::InputLabel>("input_email") : nullptr;
    // Return on the field also lands here, and it does nothing while "ok" is disabled.
    if (!ok || !ok->isEnabled() || !input) return;
    Kesh::SmartPtr<Kesh::Dialog> hold(dialog);
    if (Player* player = getCurrentPlayer()) {
        Kesh::LuaVar properties = profileProperties(*player);
        if (properties.isTable()) {
            // Marking the address as entered and the request as done keeps onShow from asking
            // again.
            properties["request_email_entered"] = true;
            properties["request_email"] = false;
        }
    }
    saveProfiles();
    if (auto* app = dynamic_cast<Kesh::EngineApplication*>(Kesh::Application::instance)) {
        Kesh::Url link = app->buildLink("requestEmailURL", "request_email", utf8string());
        // The typed address goes into the "email" query parameter of the link built for the
        // request.
        link.query["email"] = input->getText();
        Kesh::shellOpen(SceneEx::gameWindow(), link.toString(), utf8string(), utf8string());
    }
    // hold keeps the dialog alive through its own close.
    dialog->close();
}

// Registers MapScene as a Lua class derived from "SceneEx".
void MapScene::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SceneEx>(state, "MapScene", "SceneEx");
}
