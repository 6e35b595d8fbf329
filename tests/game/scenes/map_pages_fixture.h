#pragma once
// The map's pages for the tests of the day sprites and the progress
// presentation: the game's application (headless, with a profile, images
// (episode 1's background among them) and the particle library), a plain scene made current whose table holds
// the star positions, and a map scene that is not shown, holding a carousel
// "scroll" of six pages with an episode page each. The map's data come
// from script/map_data.lua, the days' setup from the game's own
// script/map_days.lua; each page's day and story clicks are recorded
// in the Lua list "clicks", and the sounds the presentation asks for in
// soundsAsked.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "application/startup_fixture.h"
#include "game/app/game_app.h"
#include "game/progress/player.h"
#include "game/scenes/episode_sprite.h"
#include "game/scenes/map_scene.h"
#include "game/sprites/swipe_sprite.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/modifier_blink.h"
#include "nodes/task_manager.h"
#include "resources/png_fixtures.h"
#include "resources/resource_manager.h"
#include "resources/sound.h"
#include "scenes/scene_manager.h"

namespace MapPages {

const char* const kGame =
    "return { { name = 'Application', gameId = 'MapPagesTest' }, { name = 'SoundManager' },"
    "  { name = 'ParticleManager' }, { name = 'PlayerManager' }, { name = 'GameTree' }, { name = 'AnimTree' },"
    "  { name = 'SceneManager' },"
    "  { name = 'GameWindow', width = 320, height = 240, unitWidth = 2048, unitHeight = 1536, fullScreen = false },"
    "  { name = 'Renderer' }, { name = 'ResourceManager', compiledFile = 'res/list.lua' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/map_data.lua' }, { file = 'script/map_days.lua' } } } }";

// Star scores 100, 200 and 300 for every shift; shift 5 of episode 2 is a
// guest shift; day 1 of episode 1 has a story button shown once the shift
// is played and one shown as soon as it is unlocked; days 1 and 2 of
// episode 1 have pins, day 3 a pin that is no sprite.
const char* const kMapData = R"(
scenes.splash = { class = 'Scene' }
scenes.holder = { class = 'Scene',
    starPositions_Story = { { -40, -60, -20 }, { 0, -70, 0 }, { 40, -60, 20 } },
    starPositions_Challenge = { { 5, -50, 15 } } }
roomNames = { 'hospital', 'garden', 'lab', 'ship', 'moon', 'farm' }
roomNamesExeptions = { { episodeId = 2, shiftId = 5, roomName = 'garden' } }
starScores = {}
mapData = { dayPositions = {}, pinPositions = { [1] = {
    { class = 'Sprite', pinFrameTime = 100 }, { class = 'Sprite' }, { class = 'GameNode' } } } }
for e = 1, 6 do
    starScores[e] = {}
    mapData.dayPositions[e] = {}
    for s = 1, 15 do
        starScores[e][s] = { target = 100, expert = 200, mega = 300 }
        mapData.dayPositions[e][s] = { x = s * 100, y = e * 10 }
    end
end
mapData.dayPositions[1][1].stories = {
    { x = 7, y = 8, anim = 'ep1_after', image = 'story1', postLevel = true } }
mapData.dayPositions[1][2].stories = { { 9, 10, anim = 'ep1_before', image = 'story2' } }
clicks = {}
)";

class Fixture : public StartupTest::StartupFixtureFor<GameApp> {
protected:
    void SetUp() override {
        StartupFixtureFor::SetUp();
        Kesh::Platform::CommandLine options;
        options.headless = true;
        Kesh::Platform::initialize(options);
        writeData("particles/effects.pyro",
                  KeshTest::readFile(KeshTest::sourceDir() + "/data/particles/effects.pyro"));
        ResourceTest::PngSpec png;
        png.width = 4;
        png.height = 2;
        png.rows.assign(2, std::vector<uint8_t>(16, 200));
        writeData("images/star.png", ResourceTest::makePng(png));
        writeData("res/list.lua",
                  "resourceList = { effects = { class = 'Pyro', id = 'effects', file = 'particles/effects.pyro',"
                  "  sections = 'particles' },"
                  "  star = { class = 'Image', id = 'day-star', file = 'images/star.png', cols = 2,"
                  "  sections = 'map_scene' },"
                  "  day = { class = 'Image', id = 'day', file = 'images/star.png', sections = 'map_scene' },"
                  "  locked = { class = 'Image', id = 'day-locked', file = 'images/star.png',"
                  "  sections = 'map_scene' },"
                  "  hospital = { class = 'Image', id = 'background', file = 'images/star.png',"
                  "  sections = 'hospital_map' } }");
        writeData("script/map_data.lua", kMapData);
        writeData("script/map_days.lua", KeshTest::readFile(KeshTest::sourceDir() + "/data/script/map_days.lua"));
        Kesh::ModifierSound::setSoundFinder([this](const Kesh::utf8string& name) {
            soundsAsked.push_back(name.bytes());
            std::shared_ptr<Kesh::Sound>& sound = sounds[name.bytes()];
            if (!sound) sound = std::make_shared<Kesh::Sound>(1.0f, 1.0f, nullptr, 1.0f);
            return sound;
        });
        start(kGame);
        Kesh::SceneManager& scenes = *app().getSceneManager();
        scenes.setNextScene(scenes.createScene("holder", Kesh::utf8string()));
        scenes.update(0);
        holder = scenes.getCurrentScene();
        ASSERT_NE(holder, nullptr);
    }
    void TearDown() override {
        map = nullptr;
        carousel = nullptr;
        blink.reset();
        Kesh::ModifierSound::setSoundFinder(nullptr);
        StartupFixtureFor::TearDown();
    }

    Player& player() { return *getCurrentPlayer(); }
    Kesh::LuaVar global(const char* name) { return lua().getGlobals().get(name); }

    // A map with the data of script/map_data.lua, its carousel and pages;
    // the pages are built when asked.
    void makeMap(bool build = true) {
        map = new MapScene();
        lua().getGlobal("map") = map->getLuaTable();
        runLua("for k, v in pairs(mapData) do map[k] = v end");
        blink = Kesh::ModifierBlink::create(nullptr, 0.0f, 1.0f, 300, 300, 0, 0, -1, Kesh::easeInOut);
        holder->getModifierRoot()->add(blink);
        (*map)["blinkMod"] = blink->getLuaTable();
        carousel = new SwipeSprite();
        carousel->setName("scroll");
        map->addChild(carousel->getItemParent());
        map->addChild(carousel.get());
        for (int episode = 1; episode <= 6; ++episode) {
            Kesh::SmartPtr<Kesh::Sprite> page(new Kesh::Sprite());
            carousel->addItem(page.get());
            Kesh::SmartPtr<EpisodeSprite> episodePage(new EpisodeSprite());
            episodePage->setTag(episode);
            page->addChild(episodePage.get());
            pages[episode - 1] = episodePage.get();
            lua().getGlobal("page") = episodePage->getLuaTable();
            runLua("local e = page.tag\n"
                   "page.onDayClick = function(day) clicks[#clicks + 1] = 'day ' .. e .. '/' .. day.tag end\n"
                   "page.onStoryClick = function(b) clicks[#clicks + 1] = 'story ' .. e .. '/' .. b.tag end\n"
                   "page.onCheckedChanged = function() end");
        }
        if (build)
            for (EpisodeSprite* page : pages) page->build(map.get());
    }
    DaySprite* day(int episode, int shift) { return pages[episode - 1]->getDay(shift); }
    std::shared_ptr<Kesh::Image> image(const char* key) { return app().getResourceManager()->getImage(key); }
    std::string clicks() {
        return runLua("return table.concat(clicks, ', ')");
    }
    std::string debugText() {
        std::string all;
        for (const auto& line : Kesh::Platform::debugOutputRecord()) all += line;
        return all;
    }
    // Runs the frames of ms milliseconds of the game, 10 ms each.
    void run(int ms) {
        for (int t = 0; t < ms; t += 10) app().getTaskManager()->runTasks(10);
    }

    Kesh::Scene* holder = nullptr;
    Kesh::SmartPtr<MapScene> map;
    Kesh::SmartPtr<SwipeSprite> carousel;
    std::shared_ptr<Kesh::ModifierBlink> blink;
    EpisodeSprite* pages[6] = {};
    std::vector<std::string> soundsAsked;
    std::map<std::string, std::shared_ptr<Kesh::Sound>> sounds;
};

}  // namespace MapPages
