-- Episode 6's story day 6 (shift 9, run after the room's script): the cuts
-- now come with splinters in them, pulled out at the stitching trolley
-- before the stitches, and the broken arms are x-rayed at the plaster
-- table, their cracks found, before the cast (each a minigame); burns, hurt
-- wrists and crashes between them.
emergencyMinigameStep("cut", "splinters")
emergencyMinigameStep("fracture", "xray")
-- The minigames take the heroine's time: the patients wait a little longer.
shift {
    patients = {
        { 1000, "cut" }, { 5000, "fracture" }, { 5000, "burn" }, { 6000, "wrist" }, { 6000, "crash" },
        { 6000, "cut" }, { 6000, "fracture" }, { 5000, "burn" },
    },
    heartDropTime = 3000,
    easier = { patience = 1000, values = { minigameTimeMultiplier = 1.5 } },
    harder = { patience = -500, first = "cut", values = { minigameTimeMultiplier = 0.8 } },
}
