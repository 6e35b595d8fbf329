-- The story animations of episode 3.
--
-- "ep3_1_start": the episode's first shift opens in the physiotherapy
-- department. The shift starts at once; a line over the room tells the
-- player what the department asks of her, and goes after four seconds
-- (script/story_animations.lua's opening line).
--
-- "ep3_10_end" follows the won last day of the physiotherapy department's
-- episode, from the department to the reception ("ep3_10_end_reception",
-- script/story_animations.lua's episode end): a line there tells that
-- episode 4 is open, and the next click leads to the map.
texts.PHYSIO_OPENING_LINE = "THE PHYSIOTHERAPY DEPARTMENT: GET YOUR PATIENTS MOVING AGAIN!"
texts.PHYSIO_DONE_LINE = "THE PHYSIO TEAM IS IN SHAPE. EPISODE 4 IS OPEN!"

animationsDesc = {
    { id = "ep3_1_start", room = "physio", isGameplay = true,
      play = openingLineOverTheShift("PHYSIO_OPENING_LINE") },
    { id = "ep3_10_end", play = episodeEndToTheReception("ep3_anim", "ep3_10_end_reception") },
    { id = "ep3_10_end_reception", room = "reception", area = "desk",
      play = episodeEndAtTheReception("PHYSIO_DONE_LINE") },
}
