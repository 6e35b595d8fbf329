-- Episode 6's story day 7 (shift 10, run after the room's script): each
-- burn's blisters are cooled on the stretcher before her dressing, and each
-- crash patient's chest is listened at by the stitching trolley before her
-- stitches and cast (each a minigame); more patients than the day before.
emergencyMinigameStep("burn", "cool")
emergencyMinigameStep("crash", "listen")
-- The minigames take the heroine's time: the patients wait a little longer.
shift {
    patients = {
        { 1000, "burn" }, { 5000, "crash" }, { 5000, "cut" }, { 5000, "fracture" }, { 5000, "burn" },
        { 6000, "wrist" }, { 8000, "crash" }, { 7000, "cut" },
    },
    heartDropTime = 3000,
    easier = { patience = 1000, values = { minigameTimeMultiplier = 1.5 } },
    harder = { patience = -500, first = "burn", values = { minigameTimeMultiplier = 0.8 } },
}
