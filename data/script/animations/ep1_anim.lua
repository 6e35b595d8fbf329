-- The story animations of episode 1 and where each plays. When a shift
-- starts, the profile looks here for "ep1_N_start" (N the shift's story
-- number, "chC" for challenge C): a gameplay entry plays the shift's level
-- in its room; any other entry is a story scene in its room, whose level is
-- its "level" or, without one, the animation itself.
animationsDesc = {
    { id = "ep1_1_start", room = "clinic", isGameplay = true },
}
