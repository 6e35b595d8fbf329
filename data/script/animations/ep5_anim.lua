-- The story animations of episode 5.
--
-- "ep5_1_start": the episode's first shift opens in the emergency
-- department. The shift starts at once; a line over the room tells the
-- player what the department asks of her, and goes after four seconds
-- (script/story_animations.lua's opening line).
--
-- "ep5_10_end" follows the won last day of the department's episode, from
-- the department to the reception ("ep5_10_end_reception",
-- script/story_animations.lua's episode end): a line there tells that
-- episode 6 is open, and the next click leads to the map.
texts.EMERGENCY_OPENING_LINE = "THE EMERGENCY DEPARTMENT: EVERY SECOND COUNTS!"
texts.EMERGENCY_DONE_LINE = "EMERGENCIES HANDLED. EPISODE 6 IS OPEN!"

animationsDesc = {
    { id = "ep5_1_start", room = "emergency", isGameplay = true,
      play = openingLineOverTheShift("EMERGENCY_OPENING_LINE") },
    { id = "ep5_10_end", play = episodeEndToTheReception("ep5_anim", "ep5_10_end_reception") },
    { id = "ep5_10_end_reception", room = "reception", area = "desk",
      play = episodeEndAtTheReception("EMERGENCY_DONE_LINE") },
}
