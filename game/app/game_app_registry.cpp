// The game's class registry: every class that scripts create by name, in
// three runs (node classes, shared classes, node classes again) after the
// engine's own. Registering a class declares its Lua class on its base at
// once (a base not declared yet is declared first), so the order of the
// runs need not follow the class tree. A few classes are built with fixed
// arguments; "EntertainTask" builds a WorkTask.

#include "app/game_app.h"

#include "app/diamond_scene.h"
#include "app/fade_black_transition.h"
#include "app/game_scene.h"
#include "app/map_scene.h"
#include "app/roaming_scene.h"
#include "app/scene_ex.h"
#include "app/splash_scene.h"
#include "app/trophy_object.h"
#include "app/trophy_scene.h"
#include "characters/call_task.h"
#include "characters/character.h"
#include "characters/create_animation_task.h"
#include "characters/direction_task.h"
#include "characters/exit_task.h"
#include "characters/follow_character.h"
#include "characters/go_to_animation_task.h"
#include "characters/go_to_area_task.h"
#include "characters/go_to_game_task.h"
#include "characters/go_to_temp_area_task.h"
#include "characters/health_sprite.h"
#include "characters/hero.h"
#include "characters/lua_task.h"
#include "characters/patient.h"
#include "characters/place_in_station_task.h"
#include "characters/play_animation_task.h"
#include "characters/queue_task.h"
#include "characters/request_balloon.h"
#include "characters/start_send_to_station_task.h"
#include "characters/stationary_character.h"
#include "characters/task.h"
#include "characters/task_group.h"
#include "characters/task_system.h"
#include "characters/tasks_animation.h"
#include "characters/walk_to_task.h"
#include "characters/work_task.h"
#include "dialogs/apply_cream.h"
#include "dialogs/cream_sprite.h"
#include "dialogs/credits_dialog.h"
#include "dialogs/dialog_ex.h"
#include "dialogs/gameplay_unlocked_dialog.h"
#include "dialogs/gestures.h"
#include "dialogs/hint_dialog.h"
#include "dialogs/how_to_play_dialog.h"
#include "dialogs/level_done_dialog.h"
#include "dialogs/level_start_dialog.h"
#include "dialogs/map_overlay.h"
#include "dialogs/menu_dialog.h"
#include "dialogs/minigame.h"
#include "dialogs/name_input_dialog.h"
#include "dialogs/play_music_dialog.h"
#include "dialogs/player_select_dialog.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/shift_closed_dialog.h"
#include "dialogs/shop_item_dialog.h"
#include "dialogs/who_is_who_dialog.h"
#include "dialogs/yes_no_dialog.h"
#include "sprites/animation.h"
#include "levels/area.h"
#include "levels/game_level.h"
#include "levels/roaming_level.h"
#include "levels/trigger_system.h"
#include "objects/grid.h"
#include "objects/ingredient_button.h"
#include "objects/object.h"
#include "progress/always_score_green_heart_challenge.h"
#include "progress/bad_manners_challenge.h"
#include "progress/broken_tray_challenge.h"
#include "progress/catch_mice_challenge.h"
#include "progress/challenge.h"
#include "progress/challenge_bar.h"
#include "progress/challenge_manager.h"
#include "progress/checkout_rush_challenge.h"
#include "progress/combo_only_scores_challenge.h"
#include "progress/create_x_products_challenge.h"
#include "progress/do_not_score_golden_heart_on_patient_type_challenge.h"
#include "progress/dont_make_x_same_products_in_a_row_challenge.h"
#include "progress/dont_serve_same_patient_challenge.h"
#include "progress/dont_stand_still.h"
#include "progress/dont_use_x_same_products_in_a_row_challenge.h"
#include "progress/empty_tray_challenge.h"
#include "progress/entertain_same_station_as_hero_x_times_challenge.h"
#include "progress/entertain_x_patients_challenge.h"
#include "progress/event.h"
#include "progress/event_challenge.h"
#include "progress/event_object.h"
#include "progress/fresh_products_challenge.h"
#include "progress/game_statistics.h"
#include "progress/get_first_star_in_first_half_of_the_day_challenge.h"
#include "progress/golden_checkouts_challenge.h"
#include "progress/green_heart_challenge.h"
#include "progress/hero_arrived_first.h"
#include "progress/hints.h"
#include "progress/just_browsing_challenge.h"
#include "progress/management_issues_challenge.h"
#include "progress/mini_game_score_challenge.h"
#include "progress/minimum_stock_challenge.h"
#include "progress/no_empty_seats_challenge.h"
#include "progress/no_mistakes_challenge.h"
#include "progress/no_time_to_waste_challenge.h"
#include "progress/only_products_on_tray.h"
#include "progress/only_serve_x_patients_in_time_challenge.h"
#include "progress/patient_leave_with_x_hearts_challenge.h"
#include "progress/perfection_challenge.h"
#include "progress/player.h"
#include "progress/quick_bonuses_challenge.h"
#include "progress/qx_trophy_manager.h"
#include "progress/restock_products_challenge.h"
#include "progress/score_challenge.h"
#include "progress/score_x_hearts_for_each_patient_type_challenge.h"
#include "progress/score_x_treatment_combo_challenge.h"
#include "progress/serve_patients_in_a_minute_challenge.h"
#include "progress/serve_two_patients_from_single_tray_challenge.h"
#include "progress/specialist_challenge.h"
#include "progress/spend_x_time_on_treatment_challenge.h"
#include "progress/tired_hero_walking_challenge.h"
#include "progress/travel_distance_challenge.h"
#include "progress/travel_less_than_x_distance_challenge.h"
#include "progress/treat_different_patients_challenge.h"
#include "progress/treat_next_patient_within_time_challenge.h"
#include "progress/treat_patient_of_different_type_challenge.h"
#include "progress/treat_within_time_challenge.h"
#include "sprites/balloon_dialog.h"
#include "sprites/sprite_ext.h"
#include "sprites/swipe_sprite.h"
#include "sprites/threshold_sprite.h"
#include "sprites/timer.h"
#include "sprites/type_label.h"
#include "stations/checkout_desk.h"
#include "stations/diamond_object.h"
#include "stations/disease.h"
#include "stations/queue.h"
#include "stations/queue_chair.h"
#include "stations/queue_gurney.h"
#include "stations/queue_position.h"
#include "stations/queue_station.h"
#include "stations/station.h"
#include "stations/tray.h"
#include "stations/treatment_step.h"
#include "stations/work_station.h"
#include "script/object_factory.h"

namespace {

template <typename F, typename... Maker>
void node(Kesh::ObjectFactory& registry, const char* name, Maker... maker) {
    registry.registerFactory(name, std::make_shared<F>(maker...));
}

template <typename F, typename... Maker>
void shared(Kesh::ObjectFactory& registry, const char* name, Maker... maker) {
    registry.registerSharedFactory(name, std::make_shared<F>(maker...));
}

}  // namespace

void GameApp::registerFactories() {
    EngineApplication::registerFactories();
    if (!objectFactory) return;
    Kesh::ObjectFactory& registry = *objectFactory;

    // Node classes.
    node<Kesh::FadeBlackTransition::FadeBlackTransitionFactory>(registry, "FadeBlackTransition");
    node<RoamingScene::RoamingSceneFactory>(registry, "RoamingScene");
    node<DiamondScene::DiamondSceneFactory>(registry, "DiamondScene");
    node<TrophyScene::TrophySceneFactory>(registry, "TrophyScene");
    node<SplashScene::SplashSceneFactory>(registry, "SplashScene");
    node<GameScene::GameSceneFactory>(registry, "GameScene");
    node<SceneEx::SceneExFactory>(registry, "SceneEx");
    node<DialogEx::DialogExFactory>(registry, "DialogEx");
    node<CreditsDialog::CreditsDialogFactory>(registry, "CreditsDialog");
    node<MenuDialog::MenuDialogFactory>(registry, "MenuDialog");
    node<SettingsDialog::SettingsDialogFactory>(registry, "SettingsDialog");
    node<PlayMusicDialog::PlayMusicDialogFactory>(registry, "PlayMusicDialog");
    node<YesNoDialog::YesNoDialogFactory>(registry, "YesNoDialog");
    node<ShiftClosedDialog::ShiftClosedDialogFactory>(registry, "ShiftClosedDialog");
    node<HintDialog::HintDialogFactory>(registry, "HintDialog");
    node<BalloonDialog::BalloonDialogFactory>(registry, "BalloonDialog");
    node<HowToPlayDialog::HowToPlayDialogFactory>(registry, "HowToPlayDialog");
    node<WhoIsWhoDialog::WhoIsWhoDialogFactory>(registry, "WhoIsWhoDialog");
    node<GameplayUnlockedDialog::GameplayUnlockedDialogFactory>(registry, "GameplayUnlockedDialog");
    node<ShopItemDialog::ShopItemDialogFactory>(registry, "ShopItemDialog");
    node<LevelStartDialog::LevelStartDialogFactory>(registry, "LevelStartDialog");
    node<TrophyObject::TrophyObjectFactory>(registry, "TrophyObject");
    node<DiamondObject::DiamondObjectFactory>(registry, "DiamondObject");
    node<LevelDoneDialog::LevelDoneDialogFactory>(registry, "LevelDoneDialog");
    node<MapScene::MapSceneFactory>(registry, "MapScene");
    node<MapOverlay::MapOverlayFactory>(registry, "MapOverlay");
    node<TypeLabel::TypeLabelFactory>(registry, "TypeLabel");
    node<SwipeSprite::SwipeSpriteFactory>(registry, "SwipeSprite");
    node<Character::CharacterFactory>(registry, "Character");
    node<FollowCharacter::FollowCharacterFactory>(registry, "FollowCharacter");
    node<NameInputDialog::NameInputDialogFactory>(registry, "NameInputDialog");
    node<PlayerSelectDialog::PlayerSelectDialogFactory>(registry, "PlayerSelectDialog");
    node<HealthSprite::HealthSpriteFactory>(registry, "HealthSprite");
    node<RequestBalloon::RequestBalloonFactory>(registry, "RequestBalloon", [] { return new RequestBalloon(2, 6); });
    // Shared classes.
    shared<Area::AreaFactory>(registry, "Area");
    shared<Player::PlayerFactory>(registry, "Player", [] { return new Player(Kesh::utf8string()); });
    shared<Task::TaskFactory>(registry, "Task");
    shared<TaskGroup::TaskGroupFactory>(registry, "TaskGroup");
    shared<CallTask::CallTaskFactory>(registry, "CallTask");
    shared<LuaTask::LuaTaskFactory>(registry, "LuaTask");
    shared<TasksAnimation::TasksAnimationFactory>(registry, "TasksAnimation");
    shared<WalkToTask::WalkToTaskFactory>(registry, "WalkToTask");
    shared<GoToAreaTask::GoToAreaTaskFactory>(registry, "GoToAreaTask");
    shared<GoToTempAreaTask::GoToTempAreaTaskFactory>(registry, "GoToTempAreaTask");
    shared<GoToAnimationTask::GoToAnimationTaskFactory>(registry, "GoToAnimationTask");
    shared<CreateAnimationTask::CreateAnimationTaskFactory>(registry, "CreateAnimationTask");
    shared<GoToGameTask::GoToGameTaskFactory>(registry, "GoToGameTask");
    shared<DirectionTask::DirectionTaskFactory>(registry, "DirectionTask");
    shared<PlayAnimationTask::PlayAnimationTaskFactory>(registry, "PlayAnimationTask");
    shared<WorkTask::WorkTaskFactory>(registry, "WorkTask");
    shared<QueueTask::QueueTaskFactory>(registry, "QueueTask");
    shared<ExitTask::ExitTaskFactory>(registry, "ExitTask");
    shared<StartSendToStationTask::StartSendToStationTaskFactory>(registry, "StartSendToStationTask", [] { return new StartSendToStationTask(nullptr, false); });
    shared<WorkTask::WorkTaskFactory>(registry, "EntertainTask");
    shared<PlaceInStationTask::PlaceInStationTaskFactory>(registry, "PlaceInStationTask", [] { return new PlaceInStationTask(nullptr); });
    shared<Queue::QueueFactory>(registry, "Queue");
    shared<QueuePosition::QueuePositionFactory>(registry, "QueuePosition");
    shared<Disease::DiseaseFactory>(registry, "Disease");
    shared<TreatmentStep::TreatmentStepFactory>(registry, "TreatmentStep");
    shared<Timer::TimerFactory>(registry, "Timer");
    shared<Animation::AnimationFactory>(registry, "Animation");
    shared<Event::EventFactory>(registry, "Event");
    shared<QXTrophyManager::QXTrophyManagerFactory>(registry, "QXTrophyManager");
    shared<GameStatistics::GameStatisticsFactory>(registry, "GameStatistics");
    shared<ChallengeManager::ChallengeManagerFactory>(registry, "ChallengeManager");
    shared<Challenge::ChallengeFactory>(registry, "Challenge");
    shared<ScoreChallenge::ScoreChallengeFactory>(registry, "ScoreChallenge");
    shared<EventChallenge::EventChallengeFactory>(registry, "EventChallenge");
    shared<TravelDistanceChallenge::TravelDistanceChallengeFactory>(registry, "TravelDistanceChallenge");
    shared<TravelLessThanXDistanceChallenge::TravelLessThanXDistanceChallengeFactory>(registry, "TravelLessThanXDistanceChallenge");
    shared<GoldenCheckoutsChallenge::GoldenCheckoutsChallengeFactory>(registry, "GoldenCheckoutsChallenge");
    shared<ComboOnlyScoresChallenge::ComboOnlyScoresChallengeFactory>(registry, "ComboOnlyScoresChallenge");
    shared<MinimumStockChallenge::MinimumStockChallengeFactory>(registry, "MinimumStockChallenge");
    shared<DontStandStill::DontStandStillFactory>(registry, "DontStandStill");
    shared<GetFirstStarInFirstHalfOfTheDayChallenge::GetFirstStarInFirstHalfOfTheDayChallengeFactory>(registry, "GetFirstStarInFirstHalfOfTheDayChallenge");
    shared<ServeTwoPatientsFromSingleTrayChallenge::ServeTwoPatientsFromSingleTrayChallengeFactory>(registry, "ServeTwoPatientsFromSingleTrayChallenge");
    shared<QuickBonusesChallenge::QuickBonusesChallengeFactory>(registry, "QuickBonusesChallenge");
    shared<CreateXProductsChallenge::CreateXProductsChallengeFactory>(registry, "CreateXProductsChallenge");
    shared<OnlyProductsOnTray::OnlyProductsOnTrayFactory>(registry, "OnlyProductsOnTray");
    shared<FreshProductsChallenge::FreshProductsChallengeFactory>(registry, "FreshProductsChallenge");
    shared<OnlyServeXPatientsInTimeChallenge::OnlyServeXPatientsInTimeChallengeFactory>(registry, "OnlyServeXPatientsInTimeChallenge");
    shared<ServePatientsInAMinuteChallenge::ServePatientsInAMinuteChallengeFactory>(registry, "ServePatientsInAMinuteChallenge");
    shared<RestockProductsChallenge::RestockProductsChallengeFactory>(registry, "RestockProductsChallenge");
    shared<MiniGameScoreChallenge::MiniGameScoreChallengeFactory>(registry, "MiniGameScoreChallenge");
    shared<TreatPatientOfDifferentTypeChallenge::TreatPatientOfDifferentTypeChallengeFactory>(registry, "TreatPatientOfDifferentTypeChallenge");
    shared<TreatDifferentPatientsChallenge::TreatDifferentPatientsChallengeFactory>(registry, "TreatDifferentPatientsChallenge");
    shared<SpecialistChallenge::SpecialistChallengeFactory>(registry, "SpecialistChallenge");
    shared<NoMistakesChallenge::NoMistakesChallengeFactory>(registry, "NoMistakesChallenge");
    shared<NoEmptySeatsChallenge::NoEmptySeatsChallengeFactory>(registry, "NoEmptySeatsChallenge");
    shared<JustBrowsingChallenge::JustBrowsingChallengeFactory>(registry, "JustBrowsingChallenge");
    shared<TreatWithinTimeChallenge::TreatWithinTimeChallengeFactory>(registry, "TreatWithinTimeChallenge");
    shared<CatchMiceChallenge::CatchMiceChallengeFactory>(registry, "CatchMiceChallenge");
    shared<TreatNextPatientWithinTimeChallenge::TreatNextPatientWithinTimeChallengeFactory>(registry, "TreatNextPatientWithinTimeChallenge");
    shared<SpendXTimeOnTreatmentChallenge::SpendXTimeOnTreatmentChallengeFactory>(registry, "SpendXTimeOnTreatmentChallenge");
    shared<PatientLeaveWithXHeartsChallenge::PatientLeaveWithXHeartsChallengeFactory>(registry, "PatientLeaveWithXHeartsChallenge");
    shared<BrokenTrayChallenge::BrokenTrayChallengeFactory>(registry, "BrokenTrayChallenge");
    shared<BadMannersChallenge::BadMannersChallengeFactory>(registry, "BadMannersChallenge");
    shared<HeroArrivedFirst::HeroArrivedFirstFactory>(registry, "HeroArrivedFirst");
    shared<ScoreXHeartsForEachPatientTypeChallenge::ScoreXHeartsForEachPatientTypeChallengeFactory>(registry, "ScoreXHeartsForEachPatientTypeChallenge");
    shared<NoTimeToWasteChallenge::NoTimeToWasteChallengeFactory>(registry, "NoTimeToWasteChallenge");
    shared<CheckoutRushChallenge::CheckoutRushChallengeFactory>(registry, "CheckoutRushChallenge");
    shared<PerfectionChallenge::PerfectionChallengeFactory>(registry, "PerfectionChallenge");
    shared<ManagementIssuesChallenge::ManagementIssuesChallengeFactory>(registry, "ManagementIssuesChallenge");
    shared<GreenHeartChallenge::GreenHeartChallengeFactory>(registry, "GreenHeartChallenge");
    shared<DontMakeXSameProductsInARowChallenge::DontMakeXSameProductsInARowChallengeFactory>(registry, "DontMakeXSameProductsInARowChallenge");
    shared<TiredHeroWalkingChallenge::TiredHeroWalkingChallengeFactory>(registry, "TiredHeroWalkingChallenge");
    shared<EmptyTrayChallenge::EmptyTrayChallengeFactory>(registry, "EmptyTrayChallenge");
    shared<AlwaysScoreGreenHeartChallenge::AlwaysScoreGreenHeartChallengeFactory>(registry, "AlwaysScoreGreenHeartChallenge");
    shared<DoNotScoreGoldenHeartOnPatientTypeChallenge::DoNotScoreGoldenHeartOnPatientTypeChallengeFactory>(registry, "DoNotScoreGoldenHeartOnPatientTypeChallenge");
    shared<DontUseXSameProductsInARowChallenge::DontUseXSameProductsInARowChallengeFactory>(registry, "DontUseXSameProductsInARowChallenge");
    shared<EntertainXPatientsChallenge::EntertainXPatientsChallengeFactory>(registry, "EntertainXPatientsChallenge");
    shared<EntertainSameStationAsHeroXTimesChallenge::EntertainSameStationAsHeroXTimesChallengeFactory>(registry, "EntertainSameStationAsHeroXTimesChallenge");
    shared<ScoreXTreatmentComboChallenge::ScoreXTreatmentComboChallengeFactory>(registry, "ScoreXTreatmentComboChallenge");
    shared<DontServeSamePatientChallenge::DontServeSamePatientChallengeFactory>(registry, "DontServeSamePatientChallenge");
    // Node classes again.
    node<Gestures::GesturesFactory>(registry, "Gestures");
    node<SpriteExt::SpriteExtFactory>(registry, "SpriteExt");
    node<Object::ObjectFactory>(registry, "Object");
    node<Patient::PatientFactory>(registry, "Patient");
    node<StationaryCharacter::StationaryCharacterFactory>(registry, "StationaryCharacter");
    node<Station::StationFactory>(registry, "Station");
    node<QueueChair::QueueChairFactory>(registry, "QueueChair");
    node<QueueGurney::QueueGurneyFactory>(registry, "QueueGurney");
    node<WorkStation::WorkStationFactory>(registry, "WorkStation");
    node<QueueStation::QueueStationFactory>(registry, "QueueStation");
    node<CheckoutDesk::CheckoutDeskFactory>(registry, "CheckoutDesk");
    node<EventObject::EventObjectFactory>(registry, "EventObject");
    node<IngredientButton::IngredientButtonFactory>(registry, "IngredientButton");
    node<Hero::HeroFactory>(registry, "Hero");
    node<Grid::GridFactory>(registry, "Grid");
    node<GameLevel::GameLevelFactory>(registry, "GameLevel");
    node<RoamingLevel::RoamingLevelFactory>(registry, "RoamingLevel");
    node<TaskSystem::TaskSystemFactory>(registry, "TaskSystem");
    node<TriggerSystem::TriggerSystemFactory>(registry, "TriggerSystem");
    node<ChallengeBar::ChallengeBarFactory>(registry, "ChallengeBar");
    node<ThresholdSprite::ThresholdSpriteFactory>(registry, "ThresholdSprite");
    node<Hints::HintsFactory>(registry, "Hints");
    node<Tray::TrayFactory>(registry, "Tray");
    node<Minigame::MinigameFactory>(registry, "Minigame");
    node<ApplyCream::ApplyCreamFactory>(registry, "ApplyCream");
    node<CreamSprite::CreamSpriteFactory>(registry, "CreamSprite");
}
