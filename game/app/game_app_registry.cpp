// The game's class registry: every class that scripts create by name, in
// three runs (node classes, shared classes, node classes again) after the
// engine's own. Registering a class declares its Lua class on its base at
// once (a base not declared yet is declared first), so the order of the
// runs need not follow the class tree. A few classes are built with fixed
// arguments; "EntertainTask" builds a WorkTask.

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
#include "game/world/challenges/challenge_kinds.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/challenges/event.h"
#include "game/world/challenges/event_object.h"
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

// Runs after the engine's own registrations and adds each game class under the name that scripts
// use to create it, so renaming a string here changes what the scripts must ask for.
void GameApp::registerFactories() {
    // The engine's classes go in before the null check below, so they are registered even when the
    // game adds nothing.
    EngineApplication::registerFactories();
    // Without a registry, none of the game's classes is added and no message is written.
    if (!objectFactory) return;
    // objectFactory is known not to be null here, because the line above returned if it was.
    Kesh::ObjectFactory& registry = *objectFactory;

    // Node classes.
    registry.registerNode<Kesh::FadeBlackTransition>("FadeBlackTransition");
    // RoamingScene and DiamondScene are registered under the same strings that DiamondScene passes
    // to setLuaClass and to registerDerivedLuaClass, where "RoamingScene" is its base.
    registry.registerNode<RoamingScene>("RoamingScene");
    registry.registerNode<DiamondScene>("DiamondScene");
    registry.registerNode<TrophyScene>("TrophyScene");
    // SplashScene is the class that showQuitMessage and showProfilesNotSaved test with
    // dynamic_cast; start asks the scene manager for the blueprint "splash", which is a different
    // name from this one.
    registry.registerNode<SplashScene>("SplashScene");
    // GameScene comes before SceneEx, although GameScene::registerLuaClass declares "GameScene" on
    // "SceneEx": in this list a class may precede its base.
    registry.registerNode<GameScene>("GameScene");
    registry.registerNode<SceneEx>("SceneEx");
    registry.registerNode<DialogEx>("DialogEx");
    registry.registerNode<CreditsDialog>("CreditsDialog");
    registry.registerNode<MenuDialog>("MenuDialog");
    registry.registerNode<SettingsDialog>("SettingsDialog");
    registry.registerNode<PlayMusicDialog>("PlayMusicDialog");
    // YesNoDialog::createYesNo and createOk, which GameApp uses for the quit question and the
    // profiles message, return this class; scripts create it under this name.
    registry.registerNode<YesNoDialog>("YesNoDialog");
    registry.registerNode<ShiftClosedDialog>("ShiftClosedDialog");
    registry.registerNode<HintDialog>("HintDialog");
    registry.registerNode<BalloonDialog>("BalloonDialog");
    registry.registerNode<HowToPlayDialog>("HowToPlayDialog");
    registry.registerNode<WhoIsWhoDialog>("WhoIsWhoDialog");
    registry.registerNode<GameplayUnlockedDialog>("GameplayUnlockedDialog");
    registry.registerNode<ShopItemDialog>("ShopItemDialog");
    registry.registerNode<LevelStartDialog>("LevelStartDialog");
    // TrophyObject and DiamondObject sit among the dialogs rather than beside TrophyScene and
    // DiamondScene; this order has no effect on their Lua classes.
    registry.registerNode<TrophyObject>("TrophyObject");
    registry.registerNode<DiamondObject>("DiamondObject");
    registry.registerNode<LevelDoneDialog>("LevelDoneDialog");
    registry.registerNode<MapScene>("MapScene");
    registry.registerNode<MapOverlay>("MapOverlay");
    registry.registerNode<TypeLabel>("TypeLabel");
    registry.registerNode<SwipeSprite>("SwipeSprite");
    // Character and FollowCharacter are in this first run, while Patient, StationaryCharacter and
    // Hero come in the last run.
    registry.registerNode<Character>("Character");
    registry.registerNode<FollowCharacter>("FollowCharacter");
    registry.registerNode<NameInputDialog>("NameInputDialog");
    registry.registerNode<PlayerSelectDialog>("PlayerSelectDialog");
    registry.registerNode<HealthSprite>("HealthSprite");
    // RequestBalloon is the only node class with its own maker: each balloon created by name is
    // built with the constructor arguments 2 and 6.
    registry.registerNode<RequestBalloon>("RequestBalloon", [] { return new RequestBalloon(2, 6); });
    // Shared classes.
    registry.registerShared<Area>("Area");
    // A Player created by name gets an empty name, whereas ensurePlayer builds its first profile
    // with std::make_shared and uses "Brisenne" when the name is empty; nothing here supplies a
    // name.
    registry.registerShared<Player>("Player", [] { return new Player(Kesh::utf8string()); });
    // Task and TaskGroup head the task classes, which take up most of the shared run.
    registry.registerShared<Task>("Task");
    registry.registerShared<TaskGroup>("TaskGroup");
    registry.registerShared<CallTask>("CallTask");
    registry.registerShared<LuaTask>("LuaTask");
    registry.registerShared<TasksAnimation>("TasksAnimation");
    registry.registerShared<WalkToTask>("WalkToTask");
    registry.registerShared<GoToAreaTask>("GoToAreaTask");
    registry.registerShared<GoToTempAreaTask>("GoToTempAreaTask");
    registry.registerShared<GoToAnimationTask>("GoToAnimationTask");
    registry.registerShared<CreateAnimationTask>("CreateAnimationTask");
    registry.registerShared<GoToGameTask>("GoToGameTask");
    registry.registerShared<DirectionTask>("DirectionTask");
    registry.registerShared<PlayAnimationTask>("PlayAnimationTask");
    // WorkTask is registered twice: here under its own name, and again below.
    registry.registerShared<WorkTask>("WorkTask");
    registry.registerShared<QueueTask>("QueueTask");
    registry.registerShared<ExitTask>("ExitTask");
    // Each StartSendToStationTask created by name starts from the constructor arguments nullptr
    // and false.
    registry.registerShared<StartSendToStationTask>("StartSendToStationTask",
                                                    [] { return new StartSendToStationTask(nullptr, false); });
    // A second name for WorkTask: an object created as "EntertainTask" has the C++ type WorkTask,
    // so a dynamic_cast cannot tell it apart from one created as "WorkTask".
    registry.registerShared<WorkTask>("EntertainTask");
    // Each PlaceInStationTask likewise starts from a single null constructor argument.
    registry.registerShared<PlaceInStationTask>("PlaceInStationTask", [] { return new PlaceInStationTask(nullptr); });
    registry.registerShared<Queue>("Queue");
    registry.registerShared<QueuePosition>("QueuePosition");
    registry.registerShared<Disease>("Disease");
    registry.registerShared<TreatmentStep>("TreatmentStep");
    // Timer and Animation are built by their own static makeDefault functions, passed as function
    // pointers rather than lambdas; what those functions build is decided in those classes.
    registry.registerShared<Timer>("Timer", &Timer::makeDefault);
    registry.registerShared<Animation>("Animation", &Animation::makeDefault);
    registry.registerShared<Event>("Event");
    // QXTrophyManager, GameStatistics and ChallengeManager are created by name as shared objects,
    // the same way the tasks are.
    registry.registerShared<QXTrophyManager>("QXTrophyManager");
    registry.registerShared<GameStatistics>("GameStatistics");
    registry.registerShared<ChallengeManager>("ChallengeManager");
    // A helper from challenge_kinds.h adds the challenge kinds in the middle of this run; which
    // names it adds, and whether as node or shared classes, is decided there.
    registerChallengeKinds(registry);
    // Node classes again.
    registry.registerNode<Gestures>("Gestures");
    registry.registerNode<SpriteExt>("SpriteExt");
    registry.registerNode<Object>("Object");
    // Patient and StationaryCharacter are registered here, long after Character in the first run.
    registry.registerNode<Patient>("Patient");
    registry.registerNode<StationaryCharacter>("StationaryCharacter");
    // Station is followed by the other classes from game/world/stations: QueueChair, QueueGurney,
    // WorkStation, QueueStation and CheckoutDesk.
    registry.registerNode<Station>("Station");
    registry.registerNode<QueueChair>("QueueChair");
    registry.registerNode<QueueGurney>("QueueGurney");
    registry.registerNode<WorkStation>("WorkStation");
    registry.registerNode<QueueStation>("QueueStation");
    registry.registerNode<CheckoutDesk>("CheckoutDesk");
    registry.registerNode<EventObject>("EventObject");
    registry.registerNode<IngredientButton>("IngredientButton");
    registry.registerNode<Hero>("Hero");
    registry.registerNode<Grid>("Grid");
    // GameLevel and RoamingLevel are the level classes, registered after the objects and
    // characters.
    registry.registerNode<GameLevel>("GameLevel");
    registry.registerNode<RoamingLevel>("RoamingLevel");
    registry.registerNode<TaskSystem>("TaskSystem");
    registry.registerNode<TriggerSystem>("TriggerSystem");
    registry.registerNode<ChallengeBar>("ChallengeBar");
    registry.registerNode<ThresholdSprite>("ThresholdSprite");
    registry.registerNode<Hints>("Hints");
    registry.registerNode<Tray>("Tray");
    // Registering Minigame and ApplyCream does not by itself open minigames: initLua's failure
    // note says that none opens without script/minigames.lua.
    registry.registerNode<Minigame>("Minigame");
    registry.registerNode<ApplyCream>("ApplyCream");
    // CreamSprite is the last class added; after it, the registry holds the engine's classes and
    // every game name above.
    registry.registerNode<CreamSprite>("CreamSprite");
}
