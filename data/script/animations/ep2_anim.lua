-- The story animations of episode 2. "ep2_10_end" follows the won last day
-- of the ward's episode, from the ward to the reception
-- ("ep2_10_end_reception", script/story_animations.lua's episode end): a
-- line there tells that episode 3 is open, and the next click leads to the
-- map.
texts.WARD_DONE_LINE = "THE WARD RUNS LIKE CLOCKWORK. EPISODE 3 IS OPEN!"

animationsDesc = {
    { id = "ep2_10_end", play = episodeEndToTheReception("ep2_anim", "ep2_10_end_reception") },
    { id = "ep2_10_end_reception", room = "reception", area = "desk", play = episodeEndAtTheReception("WARD_DONE_LINE") },
}
