#pragma once
// MapScene: the episode map between shifts, Lua class "MapScene" on
// "SceneEx", created by that name through the game's class registry (the
// scene blueprint "map").
//
// Its carousel "scroll" holds one page per episode (an EpisodeSprite), each
// with the fifteen days of its episode. Picking an unlocked day selects its
// shift in the profile and opens the level start ("levelStart"), which
// sends "start_game" to lead into the shift; story buttons replay story
// scenes after a yes/no question. The corner buttons "trophy", "diamond"
// and "menu" lead to the trophy room, the diamond room and the overlay
// ("map_overlay"); the titles under "titlebar" cross-fade with the
// carousel. Every activation builds the pages, shows the badges of what can
// be collected, presents the profile's progress and may ask once for an
// e-mail address ("request_email").
//
// The blueprint is expected to provide the nodes above; a missing node or
// dialog skips its step with a line on the debug output.

#include <functional>
#include <memory>
#include <vector>

#include "core/object_model.h"
#include "game/scenes/scene_ex.h"
#include "modifiers/modifier.h"
#include "script/object_factory.h"

namespace Kesh {
class Button;
class Dialog;
class Image;
class ModifierBlink;
class ResourceManager;
class Sound;
class Sprite;
class Switch;
}  // namespace Kesh

class EpisodeSprite;
class MapOverlay;
class SwipeSprite;

class MapScene : public SceneEx {
public:
    static constexpr int kEpisodes = 6;
    static constexpr int kShifts = 15;

    MapScene();
    ~MapScene() override;

    // Whether the map opens its overlay without animation when it is shown
    // (the splash and a change of player ask for it).
    bool getShowOverlayOnActivate() const { return showOverlayOnActivate_; }
    void setShowOverlayOnActivate(bool value) { showOverlayOnActivate_ = value; }
    // Has the map's pictures decoded on the resource manager's worker
    // thread (the splash asks before the map is made): the episodes'
    // backgrounds, the map's own section ("map_scene") and its corner
    // buttons, overlay and arrows.
    static void decodePicturesAhead();

    // "close_request_email", "start_game..." (any text that begins so),
    // "trophy", "moments", "diamond", "endless", "menu", "close_overlay",
    // "player_changed", "new_player"; anything else is ignored.
    void handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) override;
    // A page's background decoded ahead (see showNextBackground), the
    // titles' cross-fade, the hint countdown and the e-mail field's focus.
    void tick(int dt) override;
    // Sizes the map to the window, fits the pages to its width (to the
    // height of a screen less high than 4:3, whole in its middle) and lines
    // the corner buttons up from the right edge.
    void layout() override;
    // Return opens the level start of the checked day, or starts the shift
    // when that is open; Escape closes an open level start. Never reports
    // the key as handled.
    bool onKeyDown(Kesh::KeyboardMessageData* key) override;
    // The scene's level start ("levelStart") that is open, not one fading
    // out; null when there is none.
    static Kesh::Dialog* openLevelStart(Kesh::Scene* scene);
    // The window activated again: the days are brought up to date.
    void onMessage(const Kesh::Message& message) override;

    // A day of a page clicked: an unlocked one is selected, queued and gets
    // its level start; the selected day stays checked either way.
    void onDayClick(Kesh::Sprite* page, Kesh::Switch* day);
    // A story button of a page clicked: for an unlocked shift, asks whether
    // to replay the story.
    void onStoryClick(Kesh::Sprite* page, Kesh::Button* button);
    // Plays the story of the button (its "animFile", else the episode's
    // animation list, and its "anim").
    void startStory(int episode, Kesh::Button* button);
    // Every day shows its glow exactly while it is checked.
    void onCheckedChanged();
    // Another page: the level start closes and the day hints go.
    void onPageChanged();
    void removeDayHints();
    void showOverlay(bool animated);
    void closeOverlay();
    // The corner buttons, the carousel's arrows and its swiping.
    void setButtonsEnabled(bool enabled);
    // Brings the days up to date without moving the carousel.
    void refreshDays();

    // The e-mail request dialog, set up and placed at the top centre.
    void openEmailRequest();
    // Whether the text passes the address check: a character, "@", at least
    // one character, ".", at least two characters.
    static bool isEmailAddress(const Kesh::utf8string& text);
    // "ok" of the dialog enabled exactly when its "input_email" holds an
    // address.
    void onEmailTextChanged(Kesh::Dialog* dialog);
    // With "ok" enabled: the profile records the address as given, is
    // saved, the mailing-list page opens with it, and the dialog closes.
    void submitEmail(Kesh::Dialog* dialog);

    SwipeSprite* getCarousel() const { return carousel_.get(); }
    EpisodeSprite* getEpisode(int episode) const;
    MapOverlay* getOverlay() const { return overlay_.get(); }
    const std::shared_ptr<Kesh::ModifierBlink>& getBlink() const { return blink_; }
    int getTrophiesToCollect() const { return trophiesToCollect_; }
    int getHintCountdown() const { return hintCountdownMs_; }

    // --- the challenge introduction and the endless minigame (map_scene_hints.cpp) -----
    // While day 3 of episode 1 is unlocked and the hint "CHALLENGE_MAP_START"
    // has not been shown: the hint dialog "hint" points at that day, which
    // is checked on the first page, and the buttons and the carousel stay
    // disabled until the hint ends.
    void showChallengeIntroduction();
    // The minigame "RandomGame" opened over the map.
    void openEndlessGame();

    // --- the progress presentation (map_scene_progress.cpp) ---------------------------
    // Brings every day up to date with the profile and presents what is new,
    // hung after root; with jumpToSelected the carousel first shows the
    // selected episode.
    void updateDays(const Kesh::ModifierPtr& root, bool jumpToSelected);

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    // The carousel, its item container moved behind it, and six empty pages.
    void onFirstActivate() override;
    // Music, glow blink, the pages built, badges, progress, episode
    // animations and the e-mail request.
    void onShow() override;
    // The episodes' backgrounds (large pictures), then the pictures of the
    // map's own section ("map_scene"), decoded one a step and held until
    // the pages have taken them.
    bool prepareStep() override;
    // decodePicturesAhead, as a transition to the map starts.
    void decodeAhead() override;

private:
    // Asks for the particle effects and the sounds that the days' progress
    // plays to be loaded ahead (ResourceManager::loadAhead).
    static void loadProgressAhead(Kesh::ResourceManager& resources);
    // Those of the progress's sounds that are loaded: held through the
    // scene's start, which lets every sound go, they are the sounds the
    // progress finds when it loads them again.
    static std::vector<std::shared_ptr<Kesh::Sound>> loadedProgressSounds(Kesh::ResourceManager& resources);
    // The episode titles cross-fade with the pages as the carousel moves:
    // each is opaque over its own page at rest (always: even when the
    // pages have not moved since the last look).
    void updateTitles(bool always);
    // The node of that name in the map; null, with a line on the debug
    // output naming the step left out, when it is missing.
    Kesh::GameNode* requireNode(const char* name, const char* step) const;
    // The dialog made from the blueprint and added to the map; null, with a
    // line on the debug output, when the blueprint makes none.
    Kesh::Dialog* openMapDialog(const char* blueprint, bool show = true);
    // The day switch of an episode's page (1..6, 1..15); null when there is
    // none.
    Kesh::Switch* daySwitch(int episode, int shift) const;
    // Checks the day of the profile's selected episode and shift.
    void checkSelectedDay();
    // The number on a corner button's badge, and its sparkles when asked.
    void showBadge(const char* button, int count, bool sparkle);
    // The badge of the presents the diamonds buy, sparkling while the hint
    // "FIRST_DIAMONDS_PARTICLES" has not been shown.
    void showDiamondBadge();
    // Makes the scene of that blueprint the next one, through the
    // transition when one is named.
    void goToScene(const Kesh::utf8string& blueprint, const char* transition);
    // Stores the page's callbacks into its Lua table.
    void connectPage(EpisodeSprite* page);
    // From the visit's fourth frame on, once the shown page has its
    // background, the background of one page more that has none, nearest
    // the shown page first (one a frame, so that no frame decodes more than
    // one of these large pictures); when every page has its own, what
    // prepareStep held is let go.
    void showNextBackground();
    // Fades the corner buttons and the title bar to alpha on a new
    // animation of the map; then runs after.
    void fadeCornerButtons(float alpha, std::function<void()> after);

    Kesh::SmartPtr<MapOverlay> overlay_;
    Kesh::SmartPtr<SwipeSprite> carousel_;
    Kesh::SmartPtr<EpisodeSprite> episodes_[kEpisodes];
    bool showOverlayOnActivate_ = false;
    int hintCountdownMs_ = -1;
    int trophiesToCollect_ = 0;
    // How far above the screen's bottom the endless minigame's button stands
    // (as its blueprint places it on a screen of 768 units); -1 until the
    // first layout reads it.
    float endlessBottomGap_ = -1;
    // The carousel arrows' y on a screen of 768 units; -1 until the first
    // layout reads it.
    float arrowsHomeY_ = -1;
    std::shared_ptr<Kesh::ModifierBlink> blink_;
    // The pictures prepareStep has decoded, held until every page has
    // taken its background, and how many episodes and pictures of the
    // map's section it has been through.
    std::vector<std::shared_ptr<Kesh::Image>> preparedImages_;
    int preparedEpisodes_ = 0;
    int preparedPictures_ = 0;
    // The frames (ticks) of the visit so far, counted up to the first that
    // decodes a background ahead.
    int framesShown_ = 0;
};
