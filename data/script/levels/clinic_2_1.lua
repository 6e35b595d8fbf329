-- The clinic's second shift played easy (run after the level's script):
-- waiting patients lose their hearts a second more slowly. Its stars are
-- the day's own at every difficulty (script/star_scores.lua).
levelDesc.values.heartDropTime = levelDesc.values.heartDropTime + 1000
