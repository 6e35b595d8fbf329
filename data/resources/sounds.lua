-- The project's resources: a chime and two music streams (made by
-- tools/gen-sounds.sh) and the particle library (made by pyro-make).
resourceList = {
    chime = { class = "Sound", id = "chime", file = "sound/chime.mp3", sections = "sounds" },
    theme = { class = "Stream", id = "theme", file = "music/theme.ogg", sections = "music" },
    -- The splash's theme.
    MUSIC_theme = { class = "Stream", id = "MUSIC_theme", file = "music/splash_theme.ogg", sections = "music" },
    -- The diamond room's purchase.
    new_appliance_bling_bling = { class = "Sound", id = "new_appliance_bling_bling", file = "sound/chime.mp3",
                                  sections = "sound" },
    effects = { class = "Pyro", id = "effects", file = "particles/effects.pyro", sections = "demo|particles" },
}
