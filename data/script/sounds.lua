-- The chime rings every second and a half while the program runs.
Kesh.loopSound("chime:sounds")
