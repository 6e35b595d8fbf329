-- Episode 6's room: the emergency department again (script/rooms/emergency.lua),
-- under a name of its own so that its days' levels (emergency2_N,
-- emergency2_cN) are apart from episode 5's.
dofile("script/rooms/emergency.lua")
