-- The story animations of episode 4.
--
-- "ep4_10_end" follows the won last day of the episode, from the
-- department to the reception ("ep4_10_end_reception",
-- script/story_animations.lua's episode end): a line there tells that
-- episode 5 is open, and the next click leads to the map.
texts.PHYSIO2_DONE_LINE = "AUTUMN IS OVER AT THE PHYSIO. EPISODE 5 IS OPEN!"

animationsDesc = {
    { id = "ep4_10_end", play = episodeEndToTheReception("ep4_anim", "ep4_10_end_reception") },
    { id = "ep4_10_end_reception", room = "reception", area = "desk",
      play = episodeEndAtTheReception("PHYSIO2_DONE_LINE") },
}
