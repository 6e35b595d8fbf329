-- The clinic's second shift played easy (run after the level's script):
-- its stars take less.
levelDesc.values.star1Score = 10
levelDesc.values.star2Score = 20
levelDesc.values.star3Score = 35
