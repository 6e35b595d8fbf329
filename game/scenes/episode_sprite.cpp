/*
 * Builds one episode's map page. build reads the scripts' globals and the map scene's Lua tables,
 * then for each of the fifteen shifts creates a DaySprite with its icons, stars, number label and
 * glow, and adds the day's story buttons and its pin to the parent page. Days and pins are kept in
 * arrays at index shift minus one, so getDay and getPin reach them by shift. The background is set
 * later, by showBackground on the first draw, and backgroundPending_ marks it as still owed. The
 * helpers below turn a missing application, resource manager, script state or Lua value into nil
 * or null, so build leaves things out rather than failing.
 */
#include "game/scenes/episode_sprite.h"

#include "core/debug_output.h"
#include "game/progress/player.h"
#include "game/progress/shift_calendar.h"
#include "game/scenes/scene_ex.h"
#include "modifiers/modifier_blink.h"
#include "resources/resource_manager.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_geometry.h"
#include "script/lua_state.h"
#include "widgets/button.h"

namespace {

using Kesh::utf8string;

// Gives nil for anything but a table, so lookups can be chained, as in field(field(globals,
// "setups"), "day_button"), without a check at each step.
Kesh::LuaVar field(const Kesh::LuaVar& table, const char* key) {
    return table.isTable() ? table.get(key) : Kesh::LuaVar();
}

// The same for Lua's 1-based integer keys, as used by the per-episode and per-shift lists.
Kesh::LuaVar element(const Kesh::LuaVar& table, int index) {
    return table.isTable() ? table.get(index) : Kesh::LuaVar();
}

// A number of a {x, y, rotation} list; 0 when it is missing.
float listNumber(const Kesh::LuaVar& list, int index) {
    // Starts at 0, so a list that is not a table gives 0 for every index.
    float value = 0;
    if (list.isTable()) list.getFloat(index, value);
    return value;
}

// The fonts of the story days' numbers and of the challenge days'.
const char* const kNumberFont = "corbel:default";
const char* const kSmallNumberFont = "corbel_small:default";

// Null when there is no application or resource manager; the label is then made with a null font.
std::shared_ptr<Kesh::Font> mapFont(const utf8string& key) {
    Kesh::Application* app = Kesh::Application::instance;
    const auto& resources = app ? app->getResourceManager() : nullptr;
    return resources ? resources->getFont(key) : nullptr;
}

// The Lua table of the scene the map is shown as (or is about to be).
Kesh::LuaVar currentSceneTable() {
    Kesh::Application* app = Kesh::Application::instance;
    const auto& scenes = app ? app->getSceneManager() : nullptr;
    Kesh::Scene* scene = scenes ? scenes->getCurrentScene() : nullptr;
    return scene ? scene->getLuaTable() : Kesh::LuaVar();
}

// Anchored at its centre, so (x, y) is the centre of the sprite within its day, and (0, 0) puts
// the icons and glow at the day's centre.
Kesh::SmartPtr<Kesh::Sprite> centredSprite(float x, float y, const utf8string& imageKey) {
    Kesh::SmartPtr<Kesh::Sprite> sprite(new Kesh::Sprite(x, y, mapImage(imageKey)));
    sprite->setAnchorMode(Kesh::AnchorCenter);
    return sprite;
}

// The label with the day's number: challenge days count 1 to 30 over the
// six episodes in a small font, on the tag at the lower left of their
// picture; story days 1 to 60.
Kesh::SmartPtr<Kesh::Label> numberLabel(int episode, int shift, bool challenge) {
    // The shown number adds the earlier episodes' days to the number within the episode; for
    // example, challenge number 2 in episode 3 shows 2 + 2 * ShiftCalendar::kChallengeShifts.
    Kesh::SmartPtr<Kesh::Label> label;
    if (challenge) {
        label = new Kesh::Label(-27.0f, 33.0f, mapFont(kSmallNumberFont));
        label->setText(utf8string::fromInt(ShiftCalendar::challengeNumberByShift(episode, shift) +
                                           (episode - 1) * ShiftCalendar::kChallengeShifts));
        label->setFontSize(26);
        label->setLayerColor(Kesh::Color(0, 0x83 / 255.0f, 0x9A / 255.0f, 0xA6 / 255.0f), 0);
        label->setLayerColor(Kesh::Color(0, 1, 1, 1), 1);
        label->setLayerColor(Kesh::Color(0, 0, 0, 0), 2);
        label->setAnchorMode(Kesh::AnchorCenter);
    } else {
        label = new Kesh::Label(0.0f, -16.5f, mapFont(kNumberFont));
        label->setText(utf8string::fromInt(ShiftCalendar::storyNumberByShift(episode, shift) +
                                           (episode - 1) * ShiftCalendar::kStoryShifts));
        label->setLayerColor(Kesh::Color(0, 0, 0x44 / 255.0f, 0x88 / 255.0f), 1);
        label->setFontSize(65);
        label->setAnchorMode(Kesh::AnchorCenter);
    }
    label->setFlag(Kesh::IgnoreParentsAlpha, true);
    label->setFlag(Kesh::RoundPos, false);
    return label;
}

// Writes, for example, "Episode page 3: <what>" as one line on the debug output.
void report(int episode, const char* what) {
    Kesh::outputDebugText(utf8string("Episode page ") + utf8string::fromInt(episode) + ": " + what + "\n");
}

// The scripts' globals; nil without a script state.
Kesh::LuaVar scriptGlobals() {
    Kesh::Application* app = Kesh::Application::instance;
    return app && app->getLuaState() && app->getLuaState()->getInterpreter() ? app->getLuaState()->getGlobals()
                                                                             : Kesh::LuaVar();
}

}  // namespace

EpisodeSprite::EpisodeSprite() {}

// Releases the kept references to the days and pins, slot by slot.
EpisodeSprite::~EpisodeSprite() {
    for (auto& pin : pins_) pin = nullptr;
    for (auto& day : days_) day = nullptr;
}

// For example, roomNames[2] = "kitchen" gives "background:kitchen_map". A numeric room is turned
// into text, and any other value gives "background:_map".
utf8string EpisodeSprite::backgroundName(int episode) {
    const Kesh::LuaVar globals = scriptGlobals();
    const Kesh::LuaVar room = element(field(globals, "roomNames"), episode);
    return utf8string("background:") + (room.isString() || room.isNumber() ? room.toString() : utf8string()) + "_map";
}

void EpisodeSprite::loadFontsAhead(Kesh::ResourceManager& resources) {
    for (const char* font : {kNumberFont, kSmallNumberFont}) resources.loadAhead(font);
}

void EpisodeSprite::build(Kesh::GameNode* map) {
    const int episode = getEpisode();
    // The name is the episode number as text, for example "3".
    setName(utf8string::fromInt(episode));

    const Kesh::LuaVar globals = scriptGlobals();
    // The background waits until the page is drawn; every background has
    // the map's whole size, which the page has meanwhile.
    setImage(nullptr);
    resize(SceneEx::kWidth, SceneEx::kHeight);
    backgroundPending_ = true;

    // Days, story buttons and pins become siblings of this sprite in the page, not its children.
    // Without a parent only the empty background is set up, and getDay and getPin return null.
    GameNode* page = getParent();
    if (!page) {
        report(episode, "not in a carousel page; its days are left out");
        return;
    }
    const Kesh::LuaVar daySetup = field(field(globals, "setups"), "day_button");
    const Kesh::LuaVar mapTable = map ? map->getLuaTable() : Kesh::LuaVar();
    const Kesh::LuaVar positions = element(field(mapTable, "dayPositions"), episode);
    const Kesh::LuaVar pinSetups = element(field(mapTable, "pinPositions"), episode);
    Kesh::ModifierBlink* blink = nullptr;
    // Either failure leaves blink null, so the days are still built but their glows join no blink.
    if (!field(mapTable, "blinkMod").getCppObject(blink) || !blink)
        report(episode, "the map's \"blinkMod\" is not a blink; the glows of its days do not pulse");
    // The callbacks are read once from this sprite's Lua table and shared by every day and story
    // button of the page.
    const Kesh::LuaVar onDayClick = (*this)["onDayClick"];
    const Kesh::LuaVar onStoryClick = (*this)["onStoryClick"];
    const Kesh::LuaVar onCheckedChanged = (*this)["onCheckedChanged"];
    const Kesh::LuaVar sceneTable = currentSceneTable();

    // Without a player the page is treated as episode 1 with shift 0 unlocked, so every story
    // button that is not "postLevel" is locked on every page.
    const Player* player = getCurrentPlayer();
    const int unlockedEpisode = player ? player->getUnlockedEpisode() : 1;
    const int unlockedShift = player ? player->getUnlockedShift() : 0;

    // A missing position gives a point from nil for the day.
    for (int shift = 1; shift <= kDays; ++shift) {
        const Kesh::LuaVar position = element(positions, shift);
        const Kesh::PointF at = Kesh::pointFromLua(position);
        Kesh::SmartPtr<DaySprite> day(new DaySprite(at.x, at.y));
        days_[shift - 1] = day;
        day->setScale(1.0f);
        // The tag and name both carry the shift; shift 7 is named "7".
        day->setTag(shift);
        day->setName(utf8string::fromInt(shift));
        if (daySetup.isTable()) day->setup(daySetup);
        (*day)["onClick"] = onDayClick;
        (*day)["checkedChanged"] = onCheckedChanged;
        page->addChild(day.get());

        const bool challenge = ShiftCalendar::isChallenge(episode, shift);
        const DayButtonState::Kind kind = DayButtonState::kindOf(episode, shift);
        day->setKind(kind);
        // Only story days get the challenge and mouse icons; challenge days have none.
        if (!challenge) {
            Kesh::SmartPtr<Kesh::Sprite> challengeIcon = centredSprite(0, 0, "day-challenge:map_scene");
            day->addChild(challengeIcon.get());
            day->setChallengeIcon(challengeIcon.get());
            Kesh::SmartPtr<Kesh::Sprite> mouseIcon = centredSprite(0, 0, "day-mouse:map_scene");
            day->addChild(mouseIcon.get());
            day->setMouseIcon(mouseIcon.get());
        }

        // Star k takes entry k of the list for its kind. A missing entry puts the star at (0, 0)
        // with rotation 0, and starCount(kind) decides how many stars are made.
        const Kesh::LuaVar starPositions = field(sceneTable, challenge ? "starPositions_Challenge" : "starPositions_Story");
        for (int k = 1; k <= DayButtonState::starCount(kind); ++k) {
            const Kesh::LuaVar entry = element(starPositions, k);
            Kesh::SmartPtr<Kesh::Sprite> star =
                centredSprite(listNumber(entry, 1), listNumber(entry, 2), DayButtonState::starImageKey(kind));
            star->setRotation(listNumber(entry, 3));
            day->addChild(star.get());
            day->addStar(star.get());
        }

        Kesh::SmartPtr<Kesh::Label> label = numberLabel(episode, shift, challenge);
        day->addChild(label.get());
        day->setNumberLabel(label.get());

        // The glow starts hidden and, when there is a blink, joins it.
        Kesh::SmartPtr<Kesh::Sprite> glow = centredSprite(0, 0, DayButtonState::glowImageKey(kind));
        glow->setVisible(false);
        glow->setBlendMode(1);
        day->addChild(glow.get());
        day->setGlow(glow.get());
        if (blink) blink->addNode(glow.get());

        // The day's "stories" list lives in the same entry as its position.
        addStoryButtons(shift, field(position, "stories"), daySetup, onStoryClick, unlockedEpisode, unlockedShift);
        addPin(shift, element(pinSetups, shift));
    }
}

void EpisodeSprite::showBackground() {
    // Runs once per build: the flag is cleared first, so later draws skip straight past, and only
    // build sets it again.
    if (!backgroundPending_) return;
    backgroundPending_ = false;
    setImage(mapImage(backgroundName(getEpisode())));
    fixSeamsWithUVOffset();
}

void EpisodeSprite::draw(Kesh::Graphics* graphics) {
    // The background is set before the first draw, so the page never draws without it.
    showBackground();
    Sprite::draw(graphics);
}

void EpisodeSprite::addStoryButtons(int shift, const Kesh::LuaVar& stories, const Kesh::LuaVar& setup,
                                    const Kesh::LuaVar& onClick, int unlockedEpisode, int unlockedShift) {
    if (!stories.isTable()) return;
    const int episode = getEpisode();
    // For example, with unlockedEpisode 2 and unlockedShift 4, episode 1 gives 15 (every shift),
    // episode 2 gives 4, and episode 3 gives 0.
    const int lastUnlocked = episode < unlockedEpisode ? kDays : episode == unlockedEpisode ? unlockedShift : 0;
    for (auto it = stories.begin(); !it.atEnd(); ++it) {
        const Kesh::LuaVar& entry = it.value;
        const Kesh::PointF at = Kesh::pointFromLua(entry);
        Kesh::SmartPtr<Kesh::Button> button(new Kesh::Button(mapImage("story:map_scene")));
        button->setPosition(at);
        button->setAnchorMode(Kesh::AnchorCenter);
        button->setScale(1.0f);
        button->setTag(shift);
        Kesh::LuaVar buttonTable = button->getLuaTable();
        // The story entry's own fields are copied into the button's Lua table.
        if (entry.isTable()) buttonTable.copyInto(entry, -1, true);
        button->setName(utf8string("story_") + utf8string::fromInt(shift));
        if (setup.isTable()) button->setup(setup);

        // With unlockedEpisode 2 and unlockedShift 4, a plain story of episode 2 shift 4 is open
        // (4 is not above 4). A "postLevel" story of that shift is locked, since shift 4 is not
        // below 4 and so is not completed.
        const bool afterTheShift = field(entry, "postLevel") == true;
        const bool completed = episode < unlockedEpisode || (episode == unlockedEpisode && shift < unlockedShift);
        const bool locked = afterTheShift ? !completed : lastUnlocked < shift;
        if (locked) {
            // A locked button is disabled, gets no onClick and shows no picture.
            button->setImage(mapImage("story-locked:map_scene"));
            button->setEnabled(false);
        } else {
            (*button)["onClick"] = onClick;
            const Kesh::LuaVar image = field(entry, "image");
            Kesh::SmartPtr<Kesh::Sprite> picture =
                centredSprite(0, 0, image.isString() ? image.toString() : utf8string());
            button->addChild(picture.get());
        }
        // The parent was checked in build, the only caller, before any button is made.
        getParent()->addChild(button.get());
    }
}

void EpisodeSprite::addPin(int shift, const Kesh::LuaVar& setup) {
    // Only a table can describe a pin. The object factory builds it as the sprite class its
    // "class" names.
    if (!setup.isTable()) return;
    Kesh::Application* app = Kesh::Application::instance;
    const auto& factory = app ? app->getObjectFactory() : nullptr;
    Kesh::SmartPtr<Kesh::Sprite> pin = factory ? factory->createFromTable<Kesh::Sprite>(setup) : nullptr;
    if (!pin) {
        report(getEpisode(), (utf8string("the pin of shift ") + utf8string::fromInt(shift) +
                              " does not make a sprite; it is left out").c_str());
        return;
    }
    // Only a pin that was created is kept, so getPin returns null for a shift without one.
    pins_[shift - 1] = pin;
    // For example "pin3_7" for episode 3, shift 7.
    pin->setName(utf8string("pin") + utf8string::fromInt(getEpisode()) + "_" + utf8string::fromInt(shift));
    getParent()->addChild(pin.get());
}

DaySprite* EpisodeSprite::getDay(int shift) const {
    // Shift 0 or 16 gives null instead of reading outside the array.
    return shift >= 1 && shift <= kDays ? days_[shift - 1].get() : nullptr;
}

Kesh::Sprite* EpisodeSprite::getPin(int shift) const {
    return shift >= 1 && shift <= kDays ? pins_[shift - 1].get() : nullptr;
}
