-- The project's sounds: a chime and a music stream (made by
-- tools/gen-sounds.sh).
resourceList = {
    chime = { class = "Sound", id = "chime", file = "sound/chime.mp3", sections = "sounds" },
    theme = { class = "Stream", id = "theme", file = "music/theme.ogg", sections = "music" },
}
