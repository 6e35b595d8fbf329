// The game's class registry: every one of the 140 names creates its class
// through the factory registered under it, with its Lua class declared on
// the right base; the classes' members reach live objects of their class
// only.

#include <string>
#include <typeindex>

#include "application/startup_fixture.h"
#include "game/app/game_app.h"
#include "game/dialogs/credits_dialog.h"
#include "game/dialogs/dialog_ex.h"
#include "game/dialogs/gameplay_unlocked_dialog.h"
#include "game/dialogs/hint_dialog.h"
#include "game/dialogs/how_to_play_dialog.h"
#include "game/dialogs/level_done_dialog.h"
#include "game/dialogs/level_start_dialog.h"
#include "game/dialogs/map_overlay.h"
#include "game/dialogs/menu_dialog.h"
#include "game/dialogs/name_input_dialog.h"
#include "game/dialogs/play_music_dialog.h"
#include "game/dialogs/player_select_dialog.h"
#include "game/dialogs/settings_dialog.h"
#include "game/dialogs/shift_closed_dialog.h"
#include "game/dialogs/shop_item_dialog.h"
#include "game/dialogs/who_is_who_dialog.h"
#include "game/dialogs/yes_no_dialog.h"
#include "game/minigames/apply_cream.h"
#include "game/minigames/cream_sprite.h"
#include "game/minigames/gestures.h"
#include "game/minigames/minigame.h"
#include "game/progress/game_statistics.h"
#include "game/progress/hints.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/scenes/diamond_object.h"
#include "game/scenes/diamond_scene.h"
#include "game/scenes/fade_black_transition.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/map_scene.h"
#include "game/scenes/roaming_scene.h"
#include "game/scenes/scene_ex.h"
#include "game/scenes/splash_scene.h"
#include "game/scenes/trophy_object.h"
#include "game/scenes/trophy_scene.h"
#include "game/sprites/animation.h"
#include "game/sprites/balloon_dialog.h"
#include "game/sprites/sprite_ext.h"
#include "game/sprites/swipe_sprite.h"
#include "game/sprites/threshold_sprite.h"
#include "game/sprites/timer.h"
#include "game/sprites/type_label.h"
#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_bar.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/challenges/event.h"
#include "game/world/challenges/event_object.h"
#include "game/world/challenges/events/catch_mice_challenge.h"
#include "game/world/challenges/events/event_challenge.h"
#include "game/world/challenges/hero/dont_stand_still.h"
#include "game/world/challenges/hero/entertain_same_station_as_hero_x_times_challenge.h"
#include "game/world/challenges/hero/hero_arrived_first.h"
#include "game/world/challenges/hero/tired_hero_walking_challenge.h"
#include "game/world/challenges/hero/travel_distance_challenge.h"
#include "game/world/challenges/hero/travel_less_than_x_distance_challenge.h"
#include "game/world/challenges/patients/always_score_green_heart_challenge.h"
#include "game/world/challenges/patients/dont_serve_same_patient_challenge.h"
#include "game/world/challenges/patients/dont_use_x_same_products_in_a_row_challenge.h"
#include "game/world/challenges/patients/entertain_x_patients_challenge.h"
#include "game/world/challenges/patients/green_heart_challenge.h"
#include "game/world/challenges/patients/just_browsing_challenge.h"
#include "game/world/challenges/patients/management_issues_challenge.h"
#include "game/world/challenges/patients/mini_game_score_challenge.h"
#include "game/world/challenges/patients/no_empty_seats_challenge.h"
#include "game/world/challenges/patients/quick_bonuses_challenge.h"
#include "game/world/challenges/patients/score_x_treatment_combo_challenge.h"
#include "game/world/challenges/patients/specialist_challenge.h"
#include "game/world/challenges/patients/treat_different_patients_challenge.h"
#include "game/world/challenges/patients/treat_patient_of_different_type_challenge.h"
#include "game/world/challenges/products/broken_tray_challenge.h"
#include "game/world/challenges/products/create_x_products_challenge.h"
#include "game/world/challenges/products/dont_make_x_same_products_in_a_row_challenge.h"
#include "game/world/challenges/products/empty_tray_challenge.h"
#include "game/world/challenges/products/fresh_products_challenge.h"
#include "game/world/challenges/products/minimum_stock_challenge.h"
#include "game/world/challenges/products/no_mistakes_challenge.h"
#include "game/world/challenges/products/only_products_on_tray.h"
#include "game/world/challenges/products/restock_products_challenge.h"
#include "game/world/challenges/products/serve_two_patients_from_single_tray_challenge.h"
#include "game/world/challenges/score/bad_manners_challenge.h"
#include "game/world/challenges/score/combo_only_scores_challenge.h"
#include "game/world/challenges/score/do_not_score_golden_heart_on_patient_type_challenge.h"
#include "game/world/challenges/score/get_first_star_in_first_half_of_the_day_challenge.h"
#include "game/world/challenges/score/golden_checkouts_challenge.h"
#include "game/world/challenges/score/no_time_to_waste_challenge.h"
#include "game/world/challenges/score/patient_leave_with_x_hearts_challenge.h"
#include "game/world/challenges/score/perfection_challenge.h"
#include "game/world/challenges/score/score_challenge.h"
#include "game/world/challenges/score/score_x_hearts_for_each_patient_type_challenge.h"
#include "game/world/challenges/timed/checkout_rush_challenge.h"
#include "game/world/challenges/timed/only_serve_x_patients_in_time_challenge.h"
#include "game/world/challenges/timed/serve_patients_in_a_minute_challenge.h"
#include "game/world/challenges/timed/spend_x_time_on_treatment_challenge.h"
#include "game/world/challenges/timed/treat_next_patient_within_time_challenge.h"
#include "game/world/challenges/timed/treat_within_time_challenge.h"
#include "game/world/characters/character.h"
#include "game/world/characters/follow_character.h"
#include "game/world/characters/health_sprite.h"
#include "game/world/characters/hero.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/characters/stationary_character.h"
#include "game/world/level/area.h"
#include "game/world/level/game_level.h"
#include "game/world/level/roaming_level.h"
#include "game/world/level/trigger_system.h"
#include "game/world/objects/grid.h"
#include "game/world/objects/ingredient_button.h"
#include "game/world/objects/object.h"
#include "game/world/stations/checkout_desk.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/queue.h"
#include "game/world/stations/queue_chair.h"
#include "game/world/stations/queue_gurney.h"
#include "game/world/stations/queue_position.h"
#include "game/world/stations/queue_station.h"
#include "game/world/stations/station.h"
#include "game/world/stations/tray.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/stations/work_station.h"
#include "game/world/tasks/call_task.h"
#include "game/world/tasks/create_animation_task.h"
#include "game/world/tasks/direction_task.h"
#include "game/world/tasks/exit_task.h"
#include "game/world/tasks/go_to_animation_task.h"
#include "game/world/tasks/go_to_area_task.h"
#include "game/world/tasks/go_to_game_task.h"
#include "game/world/tasks/go_to_temp_area_task.h"
#include "game/world/tasks/lua_task.h"
#include "game/world/tasks/place_in_station_task.h"
#include "game/world/tasks/play_animation_task.h"
#include "game/world/tasks/queue_task.h"
#include "game/world/tasks/start_send_to_station_task.h"
#include "game/world/tasks/task.h"
#include "game/world/tasks/task_group.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/tasks_animation.h"
#include "game/world/tasks/walk_to_task.h"
#include "game/world/tasks/work_task.h"
#include "script/object_factory.h"

namespace {

// Fixture that boots a GameApp from a minimal setup table, then gives each test the app's object
// factory and a way to ask Lua which base a registered class was declared on.
class ClassRegistryTest : public StartupTest::StartupFixtureFor<GameApp> {
protected:
    // The game's classes need nothing but the boot script.
    void SetUp() override {
        // The base fixture's SetUp runs first, so that start below has the fixture it relies on.
        StartupFixtureFor::SetUp();
        // The returned table lists the services to make, one entry each: only the Application
        // (with its gameId) and the TaskManager are asked for, so the tests see the registry
        // exactly as that start leaves it.
        start("return { { name = 'Application', gameId = 'Registry' }, { name = 'TaskManager' } }");
    }
    // Dereferences the app's factory pointer with no check, so it may only be called after start
    // in SetUp has made the app.
    Kesh::ObjectFactory& registry() { return *app().getObjectFactory(); }
    // The Lua base of a class, "" for a class without one, "<none>" for no class.
    std::string luaBase(const std::string& name) {
        return runLua("local c = getClass('" + name + "') if not c then return '<none>' end "
                      "local b = rawget(c, '__base') return b and rawget(b, '__name') or ''");
    }
};

// One expected registry entry: how the name is created, what C++ class it yields, and what luaBase
// must answer for it.
struct Row {
    // The name the factory is registered under, which is also passed to getClass in Lua.
    const char* name;
    // True when the name has a node factory (hasFactory, createNode); false when it has a shared
    // factory (hasSharedFactory, createShared).
    bool node;
    // The most-derived C++ type the factory must build. A name may build a class of another name:
    // "EntertainTask" expects a WorkTask.
    std::type_index built;
    const char* luaBase;
};

// In the registry's order.
const Row kRows[] = {
    {"FadeBlackTransition", true, typeid(Kesh::FadeBlackTransition), "SceneTransition"},
    {"RoamingScene", true, typeid(RoamingScene), "SceneEx"},
    {"DiamondScene", true, typeid(DiamondScene), "RoamingScene"},
    {"TrophyScene", true, typeid(TrophyScene), "SceneEx"},
    {"SplashScene", true, typeid(SplashScene), "SceneEx"},
    {"GameScene", true, typeid(GameScene), "SceneEx"},
    {"SceneEx", true, typeid(SceneEx), "Scene"},
    {"DialogEx", true, typeid(DialogEx), "Dialog"},
    {"CreditsDialog", true, typeid(CreditsDialog), "DialogEx"},
    {"MenuDialog", true, typeid(MenuDialog), "DialogEx"},
    {"SettingsDialog", true, typeid(SettingsDialog), "DialogEx"},
    {"PlayMusicDialog", true, typeid(PlayMusicDialog), "DialogEx"},
    {"YesNoDialog", true, typeid(YesNoDialog), "DialogEx"},
    {"ShiftClosedDialog", true, typeid(ShiftClosedDialog), "DialogEx"},
    {"HintDialog", true, typeid(HintDialog), "DialogEx"},
    {"BalloonDialog", true, typeid(BalloonDialog), "SpriteExt"},
    {"HowToPlayDialog", true, typeid(HowToPlayDialog), "DialogEx"},
    {"WhoIsWhoDialog", true, typeid(WhoIsWhoDialog), "DialogEx"},
    {"GameplayUnlockedDialog", true, typeid(GameplayUnlockedDialog), "DialogEx"},
    {"ShopItemDialog", true, typeid(ShopItemDialog), "DialogEx"},
    {"LevelStartDialog", true, typeid(LevelStartDialog), "DialogEx"},
    {"TrophyObject", true, typeid(TrophyObject), "Object"},
    {"DiamondObject", true, typeid(DiamondObject), "Object"},
    {"LevelDoneDialog", true, typeid(LevelDoneDialog), "DialogEx"},
    {"MapScene", true, typeid(MapScene), "SceneEx"},
    {"MapOverlay", true, typeid(MapOverlay), "DialogEx"},
    {"TypeLabel", true, typeid(TypeLabel), "Label"},
    {"SwipeSprite", true, typeid(SwipeSprite), "Sprite"},
    {"Character", true, typeid(Character), "Object"},
    {"FollowCharacter", true, typeid(FollowCharacter), "StationaryCharacter"},
    {"NameInputDialog", true, typeid(NameInputDialog), "DialogEx"},
    {"PlayerSelectDialog", true, typeid(PlayerSelectDialog), "DialogEx"},
    {"HealthSprite", true, typeid(HealthSprite), "SpriteExt"},
    {"RequestBalloon", true, typeid(RequestBalloon), "SpriteExt"},
    {"Area", false, typeid(Area), "LuaObject"},
    {"Player", false, typeid(Player), "AbstractPlayer"},
    {"Task", false, typeid(Task), "Modifier"},
    {"TaskGroup", false, typeid(TaskGroup), "ModifierGroup"},
    {"CallTask", false, typeid(CallTask), "Task"},
    {"LuaTask", false, typeid(LuaTask), "Task"},
    {"TasksAnimation", false, typeid(TasksAnimation), "ModifierGroup"},
    {"WalkToTask", false, typeid(WalkToTask), "Task"},
    {"GoToAreaTask", false, typeid(GoToAreaTask), "Task"},
    {"GoToTempAreaTask", false, typeid(GoToTempAreaTask), "Task"},
    {"GoToAnimationTask", false, typeid(GoToAnimationTask), "Task"},
    {"CreateAnimationTask", false, typeid(CreateAnimationTask), "Task"},
    {"GoToGameTask", false, typeid(GoToGameTask), "Task"},
    {"DirectionTask", false, typeid(DirectionTask), "Task"},
    {"PlayAnimationTask", false, typeid(PlayAnimationTask), "Task"},
    {"WorkTask", false, typeid(WorkTask), "Task"},
    {"QueueTask", false, typeid(QueueTask), "WorkTask"},
    {"ExitTask", false, typeid(ExitTask), "WorkTask"},
    {"StartSendToStationTask", false, typeid(StartSendToStationTask), "Task"},
    {"EntertainTask", false, typeid(WorkTask), "<none>"},
    {"PlaceInStationTask", false, typeid(PlaceInStationTask), "Task"},
    {"Queue", false, typeid(Queue), "LuaObject"},
    {"QueuePosition", false, typeid(QueuePosition), "LuaObject"},
    {"Disease", false, typeid(Disease), "LuaObject"},
    {"TreatmentStep", false, typeid(TreatmentStep), "LuaObject"},
    {"Timer", false, typeid(Timer), "LuaObject"},
    {"Animation", false, typeid(Animation), "LuaObject"},
    {"Event", false, typeid(Event), "LuaObject"},
    {"QXTrophyManager", false, typeid(QXTrophyManager), ""},
    {"GameStatistics", false, typeid(GameStatistics), "LuaObject"},
    {"ChallengeManager", false, typeid(ChallengeManager), "LuaObject"},
    {"Challenge", false, typeid(Challenge), "LuaObject"},
    {"ScoreChallenge", false, typeid(ScoreChallenge), "Challenge"},
    {"EventChallenge", false, typeid(EventChallenge), "Challenge"},
    {"TravelDistanceChallenge", false, typeid(TravelDistanceChallenge), "Challenge"},
    {"TravelLessThanXDistanceChallenge", false, typeid(TravelLessThanXDistanceChallenge), "Challenge"},
    {"GoldenCheckoutsChallenge", false, typeid(GoldenCheckoutsChallenge), "Challenge"},
    {"ComboOnlyScoresChallenge", false, typeid(ComboOnlyScoresChallenge), "Challenge"},
    {"MinimumStockChallenge", false, typeid(MinimumStockChallenge), "Challenge"},
    {"DontStandStill", false, typeid(DontStandStill), "Challenge"},
    {"GetFirstStarInFirstHalfOfTheDayChallenge", false, typeid(GetFirstStarInFirstHalfOfTheDayChallenge), "Challenge"},
    {"ServeTwoPatientsFromSingleTrayChallenge", false, typeid(ServeTwoPatientsFromSingleTrayChallenge), "Challenge"},
    {"QuickBonusesChallenge", false, typeid(QuickBonusesChallenge), "Challenge"},
    {"CreateXProductsChallenge", false, typeid(CreateXProductsChallenge), "Challenge"},
    {"OnlyProductsOnTray", false, typeid(OnlyProductsOnTray), "Challenge"},
    {"FreshProductsChallenge", false, typeid(FreshProductsChallenge), "Challenge"},
    {"OnlyServeXPatientsInTimeChallenge", false, typeid(OnlyServeXPatientsInTimeChallenge), "Challenge"},
    {"ServePatientsInAMinuteChallenge", false, typeid(ServePatientsInAMinuteChallenge), "Challenge"},
    {"RestockProductsChallenge", false, typeid(RestockProductsChallenge), "Challenge"},
    {"MiniGameScoreChallenge", false, typeid(MiniGameScoreChallenge), "Challenge"},
    {"TreatPatientOfDifferentTypeChallenge", false, typeid(TreatPatientOfDifferentTypeChallenge), "Challenge"},
    {"TreatDifferentPatientsChallenge", false, typeid(TreatDifferentPatientsChallenge), "Challenge"},
    {"SpecialistChallenge", false, typeid(SpecialistChallenge), "Challenge"},
    {"NoMistakesChallenge", false, typeid(NoMistakesChallenge), "Challenge"},
    {"NoEmptySeatsChallenge", false, typeid(NoEmptySeatsChallenge), "Challenge"},
    {"JustBrowsingChallenge", false, typeid(JustBrowsingChallenge), "Challenge"},
    {"TreatWithinTimeChallenge", false, typeid(TreatWithinTimeChallenge), "Challenge"},
    {"CatchMiceChallenge", false, typeid(CatchMiceChallenge), "Challenge"},
    {"TreatNextPatientWithinTimeChallenge", false, typeid(TreatNextPatientWithinTimeChallenge), "Challenge"},
    {"SpendXTimeOnTreatmentChallenge", false, typeid(SpendXTimeOnTreatmentChallenge), "Challenge"},
    {"PatientLeaveWithXHeartsChallenge", false, typeid(PatientLeaveWithXHeartsChallenge), "Challenge"},
    {"BrokenTrayChallenge", false, typeid(BrokenTrayChallenge), "Challenge"},
    {"BadMannersChallenge", false, typeid(BadMannersChallenge), "Challenge"},
    {"HeroArrivedFirst", false, typeid(HeroArrivedFirst), "Challenge"},
    {"ScoreXHeartsForEachPatientTypeChallenge", false, typeid(ScoreXHeartsForEachPatientTypeChallenge), "Challenge"},
    {"NoTimeToWasteChallenge", false, typeid(NoTimeToWasteChallenge), "Challenge"},
    {"CheckoutRushChallenge", false, typeid(CheckoutRushChallenge), "Challenge"},
    {"PerfectionChallenge", false, typeid(PerfectionChallenge), "Challenge"},
    {"ManagementIssuesChallenge", false, typeid(ManagementIssuesChallenge), "Challenge"},
    {"GreenHeartChallenge", false, typeid(GreenHeartChallenge), "Challenge"},
    {"DontMakeXSameProductsInARowChallenge", false, typeid(DontMakeXSameProductsInARowChallenge), "Challenge"},
    {"TiredHeroWalkingChallenge", false, typeid(TiredHeroWalkingChallenge), "Challenge"},
    {"EmptyTrayChallenge", false, typeid(EmptyTrayChallenge), "Challenge"},
    {"AlwaysScoreGreenHeartChallenge", false, typeid(AlwaysScoreGreenHeartChallenge), "Challenge"},
    {"DoNotScoreGoldenHeartOnPatientTypeChallenge", false, typeid(DoNotScoreGoldenHeartOnPatientTypeChallenge), "Challenge"},
    {"DontUseXSameProductsInARowChallenge", false, typeid(DontUseXSameProductsInARowChallenge), "Challenge"},
    {"EntertainXPatientsChallenge", false, typeid(EntertainXPatientsChallenge), "Challenge"},
    {"EntertainSameStationAsHeroXTimesChallenge", false, typeid(EntertainSameStationAsHeroXTimesChallenge), "Challenge"},
    {"ScoreXTreatmentComboChallenge", false, typeid(ScoreXTreatmentComboChallenge), "Challenge"},
    {"DontServeSamePatientChallenge", false, typeid(DontServeSamePatientChallenge), "Challenge"},
    {"Gestures", true, typeid(Gestures), "DialogEx"},
    {"SpriteExt", true, typeid(SpriteExt), "Sprite"},
    {"Object", true, typeid(Object), "SpriteExt"},
    {"Patient", true, typeid(Patient), "Character"},
    {"StationaryCharacter", true, typeid(StationaryCharacter), "Character"},
    {"Station", true, typeid(Station), "Object"},
    {"QueueChair", true, typeid(QueueChair), "Station"},
    {"QueueGurney", true, typeid(QueueGurney), "QueueChair"},
    {"WorkStation", true, typeid(WorkStation), "Station"},
    {"QueueStation", true, typeid(QueueStation), "Station"},
    {"CheckoutDesk", true, typeid(CheckoutDesk), "Station"},
    {"EventObject", true, typeid(EventObject), "Object"},
    {"IngredientButton", true, typeid(IngredientButton), "Object"},
    {"Hero", true, typeid(Hero), "Character"},
    {"Grid", true, typeid(Grid), "Sprite"},
    {"GameLevel", true, typeid(GameLevel), "BaseLevel"},
    {"RoamingLevel", true, typeid(RoamingLevel), "BaseLevel"},
    {"TaskSystem", true, typeid(TaskSystem), "GameNode"},
    {"TriggerSystem", true, typeid(TriggerSystem), "SpriteExt"},
    {"ChallengeBar", true, typeid(ChallengeBar), "Sprite"},
    {"ThresholdSprite", true, typeid(ThresholdSprite), "Sprite"},
    {"Hints", true, typeid(Hints), "GameNode"},
    {"Tray", true, typeid(Tray), "Object"},
    {"Minigame", true, typeid(Minigame), "DialogEx"},
    {"ApplyCream", true, typeid(ApplyCream), "Sprite"},
    {"CreamSprite", true, typeid(CreamSprite), "Sprite"},
};

// Walks every row: the name's factory exists in the kind the row says, it builds exactly the row's
// C++ type, and the Lua class sits on the expected base.
TEST_F(ClassRegistryTest, EveryNameCreatesItsClassOnItsLuaBase) {
    // The count pins the table to the registry's size, so a class added to the registry needs a
    // new row and a new count here.
    ASSERT_EQ(std::size(kRows), 140u);
    for (const Row& row : kRows) {
        // Each failure below is reported with the row's name, since all 140 rows share one test.
        SCOPED_TRACE(row.name);
        // A fresh empty setup table for each creation, so nothing set up for one class reaches the
        // next.
        const Kesh::LuaVar setup = lua().newTable();
        // Node classes and shared classes come from different factory maps, so each kind is
        // checked against its own has/create pair.
        if (row.node) {
            ASSERT_TRUE(registry().hasFactory(row.name));
            // createNode answers a CreatedNode; only its node member is used here.
            Kesh::CreatedNode made = registry().createNode(row.name, setup);
            ASSERT_TRUE(made.node);
            // The object is bound by reference so that typeid looks at the object the factory
            // built rather than at the pointer's declared type.
            const Kesh::RefCount& node = *made.node;
            EXPECT_EQ(std::type_index(typeid(node)), row.built);
            // A count of exactly one means the factory keeps no reference of its own to what it
            // hands out.
            EXPECT_EQ(made.node->getRefCount(), 1) << "one reference, the caller's";
        } else {
            // Shared classes must be known to the shared factory; hasFactory is not consulted for
            // them.
            ASSERT_TRUE(registry().hasSharedFactory(row.name));
            std::shared_ptr<Kesh::BaseObject> made = registry().createShared(row.name, setup);
            ASSERT_TRUE(made);
            const Kesh::BaseObject& object = *made;
            // Again the dereferenced object's typeid, compared against the exact class; a subclass
            // would fail.
            EXPECT_EQ(std::type_index(typeid(object)), row.built);
        }
        // Checked for both kinds, after the creation above, so it holds even for classes whose Lua
        // side is declared on first creation.
        EXPECT_EQ(luaBase(row.name), row.luaBase);
    }
    // A level's base is declared on the way, though it is not created by name.
    EXPECT_EQ(luaBase("BaseLevel"), "Sprite");
}

// Every member is bound through the engine's binder, which calls it only
// with a live object of its class: given the table of an object that is
// gone, of an object of another class, or nil, it reaches nothing and
// answers nil (a getter included, which once answered a default or read
// through a null object).
TEST_F(ClassRegistryTest, MembersGivenAGoneOrForeignObjectAnswerNil) {
    // One member to probe: the class whose object is made and deleted, and a Lua expression that
    // yields the member function.
    struct Case {
        const char* className;
        // Evaluated after "local c = getClass(className)", so it may reach the class table, its
        // __getters or __setters, or another class through getClass.
        const char* member;  // c is the class's table
    };
    // Getters, a setter and plain methods across engine and game classes. The DialogEx case calls
    // a member found on Dialog with the table of a DialogEx.
    const Case cases[] = {
        {"Sprite", "c.__getters.frameCount"},
        {"Sprite", "c.__getters.alpha"},
        {"Sprite", "c.relocatePivot"},
        {"Label", "c.__getters.text"},
        {"Button", "c.__getters.downScale"},
        {"DialogEx", "getClass('Dialog').getMinWidth"},
        {"Switch", "c.__getters.group"},
        {"ModifierGroup", "c.getContent"},
        {"ScrollPanel", "c.__getters.scrollArea"},
        {"SpriteExt", "c.__getters.floor"},
        {"SpriteExt", "c.calcValue"},
        {"SwipeSprite", "c.__getters.activeItem"},
        {"BalloonDialog", "c.__getters.minWidth"},
        {"Object", "c.__getters.clickable"},
        {"Object", "c.onClick"},
        {"GameLevel", "c.__getters.score"},
        {"Area", "c.__setters.x"},
        {"Task", "c.__getters.skippable"},
    };
    // A live object of a class that none of them is.
    std::shared_ptr<Kesh::BaseObject> timer = registry().createShared("Timer", lua().newTable());
    // The timer is held by this shared_ptr for the whole test, so the "foreign" table stays live
    // through every case.
    ASSERT_TRUE(timer);
    // The timer's Lua table is published as the global "foreign": a live object whose class is
    // none of the probed classes.
    lua().getGlobals()["foreign"] = dynamic_cast<Kesh::LuaObject*>(timer.get())->getLuaTable();
    // Each case overwrites the global "gone" with a new object's table, so no case sees the object
    // of an earlier one.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " " + c.member);
        // Classes with a node factory are built as nodes and all others as shared objects,
        // mirroring how the registry test tells them apart.
        if (registry().hasFactory(c.className)) {
            // made lives only in this block: when the block ends, the object is released, and
            // "gone" then holds the table of a deleted object.
            Kesh::CreatedNode made = registry().createNode(c.className, lua().newTable());
            // Only the Lua side is needed, so the check is on made.lua, whose table is taken
            // below.
            ASSERT_TRUE(made.lua);
            lua().getGlobals()["gone"] = made.lua->getLuaTable();
        } else {
            // As in the node branch, made is released at the end of the block, leaving "gone" a
            // deleted object's table.
            std::shared_ptr<Kesh::BaseObject> made = registry().createShared(c.className, lua().newTable());
            ASSERT_TRUE(made);
            lua().getGlobals()["gone"] = dynamic_cast<Kesh::LuaObject*>(made.get())->getLuaTable();
        }
        // Shared prefix of each chunk, e.g. "local c = getClass('Sprite') local f =
        // c.__getters.frameCount ", to which each check appends its own return.
        const std::string f = std::string("local c = getClass('") + c.className + "') local f = " + c.member + " ";
        // Guards the checks below: unless f is a function and the gone object's table carries
        // __deleted == true, the empty answers would prove nothing. This also confirms that
        // releasing made marked the table deleted.
        ASSERT_EQ(runLua(f + "return tostring(type(f) == 'function' and rawget(gone, '__deleted') == true)"), "true");
        // select('#', ...) counts the values returned, so "0" requires the call to return nothing,
        // not even an explicit nil. The extra argument 1 gives setters such as Area's x a value to
        // assign.
        for (const char* receiver : {"gone", "foreign", "nil"})
            EXPECT_EQ(runLua(f + "return tostring(select('#', f(" + receiver + ", 1)))"), "0") << receiver;
    }
}

// The default Timer factory builds a timer with duration 0 that is active; registering under the
// same name again makes later creations use the new factory.
TEST_F(ClassRegistryTest, ATimerKeepsItsConstructorsValuesAndRegisteringAgainReplaces) {
    auto timer = std::dynamic_pointer_cast<Timer>(registry().createShared("Timer", lua().newTable()));
    ASSERT_TRUE(timer);
    // Duration 0 and active are what the factory registered at startup yields.
    EXPECT_EQ(timer->getDuration(), 0);
    EXPECT_TRUE(timer->isActive());

    // Registers under the existing name "Timer"; the new factory replaces the old one rather than
    // being refused or kept alongside it.
    registry().registerShared<Timer>("Timer", [] { return new Timer(500, false); });
    // A second creation through the same name now goes to the lambda above.
    timer = std::dynamic_pointer_cast<Timer>(registry().createShared("Timer", lua().newTable()));
    ASSERT_TRUE(timer);
    // The lambda's constructor arguments come back through the registry: 500 as the duration and
    // false as the active flag.
    EXPECT_EQ(timer->getDuration(), 500);
    EXPECT_FALSE(timer->isActive());
}

// A setup table's nested "setup" field is folded in before the object reads its fields, with the
// outer table's own fields winning on a clash.
TEST_F(ClassRegistryTest, ASetupsInheritanceIsExpandedBeforeTheObjectReadsIt) {
    // x is given only in the nested setup; y is given both there (9) and on the outer table (3).
    const Kesh::LuaVar setup = lua().runString("return { class = 'SpriteExt', y = 3, setup = { x = 7, y = 9 } }");
    // The class is taken from the table's "class" field, and the object comes back as a SmartPtr
    // to its Sprite base.
    Kesh::SmartPtr<Kesh::Sprite> sprite = registry().createFromTable<Kesh::Sprite>(setup);
    ASSERT_TRUE(sprite);
    // 7 can only have come from the nested setup, so that table was read.
    EXPECT_EQ(sprite->getX(), 7);
    // 3 rather than 9 shows the outer field overrides the inherited one.
    EXPECT_EQ(sprite->getY(), 3) << "the table's own field wins";
}

}  // namespace
