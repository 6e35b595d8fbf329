/*
 * Registers the challenge kinds with the object factory, each under a name string, so that a setup
 * entry's "class" value chooses which C++ object is built for the shift. ChallengeManager asks the
 * factory's canCreateShared with that string before it calls createSharedFromTable with the whole
 * entry, and it keeps the result only when it casts to Challenge. A class string that matches none
 * of these names leaves the shift without a challenge, and that entry is reported once.
 */
#include "game/world/challenges/challenge_kinds.h"

#include "game/world/challenges/challenge.h"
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
#include "script/object_factory.h"

// This must run before any ChallengeManager is constructed. A name that is not registered by then
// fails the manager's canCreateShared check, so every entry of that kind is reported as "no
// challenge kind" and its shift gets no challenge. Each name is the exact string a setup table
// gives as "class", spelled as written here. 49 names are registered: "Challenge" and 48 kinds.
void registerChallengeKinds(Kesh::ObjectFactory& registry) {
    // The plain "Challenge" name is registered as well, so an entry whose class is "Challenge"
    // still produces an object that the manager can keep after its cast.
    registry.registerShared<Challenge>("Challenge");
    registry.registerShared<ScoreChallenge>("ScoreChallenge");
    registry.registerShared<EventChallenge>("EventChallenge");
    registry.registerShared<TravelDistanceChallenge>("TravelDistanceChallenge");
    registry.registerShared<TravelLessThanXDistanceChallenge>("TravelLessThanXDistanceChallenge");
    registry.registerShared<GoldenCheckoutsChallenge>("GoldenCheckoutsChallenge");
    registry.registerShared<ComboOnlyScoresChallenge>("ComboOnlyScoresChallenge");
    registry.registerShared<MinimumStockChallenge>("MinimumStockChallenge");
    // No "Challenge" suffix is added to this name. A setup entry must write "DontStandStill"
    // exactly, and the same holds for "OnlyProductsOnTray" and "HeroArrivedFirst" below.
    registry.registerShared<DontStandStill>("DontStandStill");
    registry.registerShared<GetFirstStarInFirstHalfOfTheDayChallenge>("GetFirstStarInFirstHalfOfTheDayChallenge");
    registry.registerShared<ServeTwoPatientsFromSingleTrayChallenge>("ServeTwoPatientsFromSingleTrayChallenge");
    registry.registerShared<QuickBonusesChallenge>("QuickBonusesChallenge");
    registry.registerShared<CreateXProductsChallenge>("CreateXProductsChallenge");
    // An entry written as "OnlyProductsOnTrayChallenge" would not match this name, and the manager
    // would report it as no challenge kind.
    registry.registerShared<OnlyProductsOnTray>("OnlyProductsOnTray");
    registry.registerShared<FreshProductsChallenge>("FreshProductsChallenge");
    registry.registerShared<OnlyServeXPatientsInTimeChallenge>("OnlyServeXPatientsInTimeChallenge");
    registry.registerShared<ServePatientsInAMinuteChallenge>("ServePatientsInAMinuteChallenge");
    registry.registerShared<RestockProductsChallenge>("RestockProductsChallenge");
    registry.registerShared<MiniGameScoreChallenge>("MiniGameScoreChallenge");
    registry.registerShared<TreatPatientOfDifferentTypeChallenge>("TreatPatientOfDifferentTypeChallenge");
    registry.registerShared<TreatDifferentPatientsChallenge>("TreatDifferentPatientsChallenge");
    registry.registerShared<SpecialistChallenge>("SpecialistChallenge");
    registry.registerShared<NoMistakesChallenge>("NoMistakesChallenge");
    registry.registerShared<NoEmptySeatsChallenge>("NoEmptySeatsChallenge");
    registry.registerShared<JustBrowsingChallenge>("JustBrowsingChallenge");
    registry.registerShared<TreatWithinTimeChallenge>("TreatWithinTimeChallenge");
    registry.registerShared<CatchMiceChallenge>("CatchMiceChallenge");
    registry.registerShared<TreatNextPatientWithinTimeChallenge>("TreatNextPatientWithinTimeChallenge");
    registry.registerShared<SpendXTimeOnTreatmentChallenge>("SpendXTimeOnTreatmentChallenge");
    registry.registerShared<PatientLeaveWithXHeartsChallenge>("PatientLeaveWithXHeartsChallenge");
    registry.registerShared<BrokenTrayChallenge>("BrokenTrayChallenge");
    registry.registerShared<BadMannersChallenge>("BadMannersChallenge");
    // "HeroArrivedFirst" is another name without the suffix, so a setup entry has to match it
    // letter for letter.
    registry.registerShared<HeroArrivedFirst>("HeroArrivedFirst");
    registry.registerShared<ScoreXHeartsForEachPatientTypeChallenge>("ScoreXHeartsForEachPatientTypeChallenge");
    registry.registerShared<NoTimeToWasteChallenge>("NoTimeToWasteChallenge");
    registry.registerShared<CheckoutRushChallenge>("CheckoutRushChallenge");
    registry.registerShared<PerfectionChallenge>("PerfectionChallenge");
    registry.registerShared<ManagementIssuesChallenge>("ManagementIssuesChallenge");
    registry.registerShared<GreenHeartChallenge>("GreenHeartChallenge");
    registry.registerShared<DontMakeXSameProductsInARowChallenge>("DontMakeXSameProductsInARowChallenge");
    registry.registerShared<TiredHeroWalkingChallenge>("TiredHeroWalkingChallenge");
    registry.registerShared<EmptyTrayChallenge>("EmptyTrayChallenge");
    registry.registerShared<AlwaysScoreGreenHeartChallenge>("AlwaysScoreGreenHeartChallenge");
    registry.registerShared<DoNotScoreGoldenHeartOnPatientTypeChallenge>("DoNotScoreGoldenHeartOnPatientTypeChallenge");
    registry.registerShared<DontUseXSameProductsInARowChallenge>("DontUseXSameProductsInARowChallenge");
    registry.registerShared<EntertainXPatientsChallenge>("EntertainXPatientsChallenge");
    registry.registerShared<EntertainSameStationAsHeroXTimesChallenge>("EntertainSameStationAsHeroXTimesChallenge");
    registry.registerShared<ScoreXTreatmentComboChallenge>("ScoreXTreatmentComboChallenge");
    registry.registerShared<DontServeSamePatientChallenge>("DontServeSamePatientChallenge");
}
