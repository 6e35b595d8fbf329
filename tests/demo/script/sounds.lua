-- Sound at start-up: the chime rings every second and a half, and the intro
-- video plays once with the music as its stream (the music then plays on).
Kesh.loopSound("chime:sounds")

local intro = gameTree:addChild({ class = "TheoraVideo", name = "intro", file = "video/intro.ogg" })
intro.customStream = "theme:music"
intro:play()
