-- The story animations of episode 4.
--
-- "ep4_1_start": the episode's first day opens with a story in the
-- physiotherapy department before its shift: a line over the room tells
-- what the autumn brings there; three seconds later it goes and the shift
-- starts.
--
-- "ep4_10_end" follows the won last day of the episode, from the
-- department to the reception ("ep4_10_end_reception",
-- script/story_animations.lua's episode end): a line there tells that
-- episode 5 is open, and the next click leads to the map.
texts.PHYSIO2_OPENING_LINE = "AUTUMN AT THE PHYSIO: BACKS, KNEES, SHOULDERS AND ANKLES COME IN!"
texts.PHYSIO2_DONE_LINE = "AUTUMN IS OVER AT THE PHYSIO. EPISODE 5 IS OPEN!"

local function opening(level)
    if not level or not hero then return false end
    local line = storyLineAtTheBottom("episode_opening_plate", "episode_opening_line", "PHYSIO2_OPENING_LINE")
    local story = taskSystem:newAnimation({ name = "opening", story = true, animSkippable = false }, { hero })
    story:add({ class = "ModifierDelay", duration = 3000 })
         -- A function step runs every frame until it answers false.
         :atEnd(function()
             if line then line.visible = false end
             return false
         end)
         :atEnd({ class = "GoToGameTask", actor = hero, isScripted = true })
    return true
end

animationsDesc = {
    { id = "ep4_1_start", room = "physio2", isGameplay = true, play = opening },
    { id = "ep4_10_end", play = episodeEndToTheReception("ep4_anim", "ep4_10_end_reception") },
    { id = "ep4_10_end_reception", room = "reception", area = "desk",
      play = episodeEndAtTheReception("PHYSIO2_DONE_LINE") },
}
