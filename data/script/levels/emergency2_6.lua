-- Episode 6's story day 6 (shift 9, run after the room's script): the cuts
-- now come with splinters in them, pulled out at the stitching trolley
-- before the stitches, and the broken arms are x-rayed at the plaster
-- table, their cracks found, before the cast (each a minigame); burns, hurt
-- wrists and crashes between them.
emergencyMinigameStep("cut", "splinters")
emergencyMinigameStep("fracture", "xray")
-- The minigames take the heroine's time: the patients wait a little longer.
levelDesc.values.heartDropTime = 3000
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "cut" },
    { trigger = "patient", delay = 5000, kind = "fracture" },
    { trigger = "patient", delay = 5000, kind = "burn" },
    { trigger = "patient", delay = 6000, kind = "wrist" },
    { trigger = "patient", delay = 6000, kind = "crash" },
    { trigger = "patient", delay = 6000, kind = "cut" },
    { trigger = "patient", delay = 6000, kind = "fracture" },
    { trigger = "patient", delay = 5000, kind = "burn" },
}
