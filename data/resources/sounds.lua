-- The project's resources: a chime and a music stream (made by
-- tools/gen-sounds.sh) and the particle library (made by pyro-make).
resourceList = {
    chime = { class = "Sound", id = "chime", file = "sound/chime.mp3", sections = "sounds" },
    theme = { class = "Stream", id = "theme", file = "music/theme.ogg", sections = "music" },
    effects = { class = "Pyro", id = "effects", file = "particles/effects.pyro", sections = "demo" },
}
