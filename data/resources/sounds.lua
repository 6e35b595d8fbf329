-- The project's resources: the sounds of the game's events (each its own), the music streams and the
-- jukebox's songs (all made by tools/gen-sounds.sh) and the particle library (made by pyro-make).
resourceList = {
    -- The splash's theme.
    MUSIC_theme = { class = "Stream", id = "MUSIC_theme", file = "music/splash_theme.ogg", sections = "music" },
    effects = { class = "Pyro", id = "effects", file = "particles/effects.pyro", sections = "particles" },
    -- The level's first pause and its last release.
    pause = { class = "Sound", id = "pause", file = "sound/pause.mp3", sections = "sound" },
    unpause = { class = "Sound", id = "unpause", file = "sound/unpause.mp3", sections = "sound" },
    -- The map's presentation of new unlocks and stars (game/scenes/map_scene_progress.cpp): a day
    -- unlocked and its last star take the first star's sound, each star its coin; and the setup of the
    -- map's days.
    ["3star_score_reached"] = { class = "Sound", id = "3star_score_reached", file = "sound/star_first.mp3",
                                sections = "sound" },
    -- The shift's stars reached (the first star plays the one above) and a
    -- heart flying to the score bar.
    ["1star_score_reached"] = { class = "Sound", id = "1star_score_reached", file = "sound/star_third.mp3",
                                sections = "sound" },
    ["2star_score_reached"] = { class = "Sound", id = "2star_score_reached", file = "sound/star_second.mp3",
                                sections = "sound" },
    heart_flies_to_gui = { class = "Sound", id = "heart_flies_to_gui", file = "sound/heart_flies.mp3", sections = "sound" },
    coin1 = { class = "Sound", id = "coin1", file = "sound/coin1.mp3", sections = "sound" },
    coin2 = { class = "Sound", id = "coin2", file = "sound/coin2.mp3", sections = "sound" },
    coin3 = { class = "Sound", id = "coin3", file = "sound/coin3.mp3", sections = "sound" },
    ["script/map_days.lua"] = { class = "Lua" },
    -- The sting of the shift's close, and of a day's close in a guest room.
    qx_sting_dayend = { class = "Sound", id = "qx_sting_dayend", file = "sound/sting_dayend.mp3", sections = "sound" },
    qx_sting_ilvara = { class = "Sound", id = "qx_sting_ilvara", file = "sound/sting_guest.mp3", sections = "sound" },
    -- The hint dialog opening and closing.
    hint_open = { class = "Sound", id = "hint_open", file = "sound/hint_open.mp3", sections = "sound" },
    hint_close = { class = "Sound", id = "hint_close", file = "sound/hint_close.mp3", sections = "sound" },
    -- The diamond room's purchase.
    new_appliance_bling_bling = { class = "Sound", id = "new_appliance_bling_bling", file = "sound/bling.mp3",
                                  sections = "sound" },
    -- An overhead popping in over a sprite.
    treatment_balloon = { class = "Sound", id = "treatment_balloon", file = "sound/balloon_in.mp3", sections = "sound" },
    -- A click on an item of the shop, and a purchase there.
    button = { class = "Sound", id = "button", file = "sound/button.mp3", sections = "sound" },
    buy_an_upgrade = { class = "Sound", id = "buy_an_upgrade", file = "sound/buy.mp3", sections = "sound" },
    -- A dispenser's copy leaving for the tray and landing on it.
    food_to_tray = { class = "Sound", id = "food_to_tray", file = "sound/food_throw.mp3", sections = "sound" },
    food_on_tray = { class = "Sound", id = "food_on_tray", file = "sound/food_land.mp3", sections = "sound" },
    -- The compound balloon popping up, and an ingredient merging into it; the full tray's blink.
    balloon_pops_up = { class = "Sound", id = "balloon_pops_up", file = "sound/balloon_up.mp3", sections = "sound" },
    compound_merge = { class = "Sound", id = "compound_merge", file = "sound/merge.mp3", sections = "sound" },
    tray_is_full = { class = "Sound", id = "tray_is_full", file = "sound/tray_full.mp3", sections = "sound" },
    -- The cursor coming over the ward's medicine cabinet.
    hover = { class = "Sound", id = "hover", file = "sound/hover.mp3", sections = "sound" },
    -- A station taking the selected patient, and refusing it.
    click_object = { class = "Sound", id = "click_object", file = "sound/station_takes.mp3", sections = "sound" },
    event_bad = { class = "Sound", id = "event_bad", file = "sound/station_refuses.mp3", sections = "sound" },
    -- The clinic's shift (made by tools/gen-sounds.sh): a patient coming in, a heart lost, a
    -- patient checked out, the heroine starting work at a station, and the room's music.
    new_patient = { class = "Sound", id = "new_patient", file = "sound/new_patient.mp3", sections = "sound" },
    lose_heart = { class = "Sound", id = "lose_heart", file = "sound/lose_heart.mp3", sections = "sound" },
    patient_checked_out = { class = "Sound", id = "patient_checked_out", file = "sound/patient_checked_out.mp3",
                            sections = "sound" },
    work_start = { class = "Sound", id = "work_start", file = "sound/work_start.mp3", sections = "sound" },
    MUSIC_clinic = { class = "Stream", id = "MUSIC_clinic", file = "music/clinic.ogg", sections = "music" },
    -- The other rooms' own music (made by tools/gen-sounds.sh): the ward's, the physiotherapy
    -- department's and the emergency department's.
    MUSIC_ward = { class = "Stream", id = "MUSIC_ward", file = "music/ward.ogg", sections = "music" },
    MUSIC_physio = { class = "Stream", id = "MUSIC_physio", file = "music/physio.ogg", sections = "music" },
    MUSIC_emergency = { class = "Stream", id = "MUSIC_emergency", file = "music/emergency.ogg", sections = "music" },
    -- A dialog showing and going (made by tools/gen-sounds.sh).
    dialog_show = { class = "Sound", id = "dialog_show", file = "sound/dialog_show.mp3", sections = "sound" },
    dialog_hide = { class = "Sound", id = "dialog_hide", file = "sound/dialog_hide.mp3", sections = "sound" },
    -- A gained heart flying into a patient's hearts bar: one alone, or the first of several.
    gain_1heart = { class = "Sound", id = "gain_1heart", file = "sound/gain_heart.mp3", sections = "sound" },
    gain_2hearts = { class = "Sound", id = "gain_2hearts", file = "sound/gain_hearts.mp3", sections = "sound" },
    -- A minigame popping up, a point scored in it, won and lost (made by tools/gen-sounds.sh).
    ["mini-game_pop-up"] = { class = "Sound", id = "mini-game_pop-up", file = "sound/minigame_popup.mp3",
                             sections = "sound" },
    minigame_correct = { class = "Sound", id = "minigame_correct", file = "sound/minigame_correct.mp3",
                         sections = "sound" },
    minigame_successful = { class = "Sound", id = "minigame_successful", file = "sound/minigame_successful.mp3",
                            sections = "sound" },
    minigame_unsuccessful = { class = "Sound", id = "minigame_unsuccessful", file = "sound/minigame_unsuccessful.mp3",
                              sections = "sound" },
    -- A wrong click in a minigame (made by tools/gen-sounds.sh).
    minigame_incorrect = { class = "Sound", id = "minigame_incorrect", file = "sound/minigame_incorrect.mp3",
                           sections = "sound" },
    -- A trophy awarded, as its popup comes in.
    trophy_unlocked = { class = "Sound", id = "trophy_unlocked", file = "sound/trophy.mp3", sections = "sound" },
    -- The shift's results (made by tools/gen-sounds.sh): the sting of a won and of a lost day, a
    -- star awarded, the score counted to its end and the found mouse popping up.
    qx_sting_dayend_success = { class = "Sound", id = "qx_sting_dayend_success", file = "sound/sting_dayend_success.mp3",
                                sections = "sound" },
    qx_sting_dayend_fail = { class = "Sound", id = "qx_sting_dayend_fail", file = "sound/sting_dayend_fail.mp3",
                             sections = "sound" },
    end_scene_2star_reached_star = { class = "Sound", id = "end_scene_2star_reached_star", file = "sound/result_star.mp3",
                                     sections = "sound" },
    end_level_money_totally_counted = { class = "Sound", id = "end_level_money_totally_counted",
                                        file = "sound/result_counted.mp3", sections = "sound" },
    guineapig_pops_up = { class = "Sound", id = "guineapig_pops_up", file = "sound/result_mouse.mp3", sections = "sound" },
    -- The settings' effects sample and the jukebox's four songs (made by tools/gen-sounds.sh).
    slider_1 = { class = "Sound", id = "slider_1", file = "sound/slider_1.mp3", sections = "sound" },
    slider_2 = { class = "Sound", id = "slider_2", file = "sound/slider_2.mp3", sections = "sound" },
    slider_3 = { class = "Sound", id = "slider_3", file = "sound/slider_3.mp3", sections = "sound" },
    slider_4 = { class = "Sound", id = "slider_4", file = "sound/slider_4.mp3", sections = "sound" },
    slider_5 = { class = "Sound", id = "slider_5", file = "sound/slider_5.mp3", sections = "sound" },
    slider_6 = { class = "Sound", id = "slider_6", file = "sound/slider_6.mp3", sections = "sound" },
    slider_7 = { class = "Sound", id = "slider_7", file = "sound/slider_7.mp3", sections = "sound" },
    MUSIC_funeral = { class = "Stream", id = "MUSIC_funeral", file = "music/song_funeral.ogg", sections = "music" },
    MUSIC_whoiamhearts = { class = "Stream", id = "MUSIC_whoiamhearts", file = "music/song_whoiamhearts.ogg", sections = "music" },
    MUSIC_nothingsgoodforever = { class = "Stream", id = "MUSIC_nothingsgoodforever", file = "music/song_nothingsgoodforever.ogg", sections = "music" },
    MUSIC_itgetsbetter = { class = "Stream", id = "MUSIC_itgetsbetter", file = "music/song_itgetsbetter.ogg", sections = "music" },
}
