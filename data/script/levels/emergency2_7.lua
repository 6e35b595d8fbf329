-- Episode 6's story day 7 (shift 10, run after the room's script): each
-- burn's blisters are cooled on the stretcher before her dressing, and each
-- crash patient's chest is listened at by the stitching trolley before her
-- stitches and cast (each a minigame); more patients than the day before.
emergencyMinigameStep("burn", "cool")
emergencyMinigameStep("crash", "listen")
-- The minigames take the heroine's time: the patients wait a little longer.
levelDesc.values.heartDropTime = 3000
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "burn" },
    { trigger = "patient", delay = 5000, kind = "crash" },
    { trigger = "patient", delay = 5000, kind = "cut" },
    { trigger = "patient", delay = 5000, kind = "fracture" },
    { trigger = "patient", delay = 5000, kind = "burn" },
    { trigger = "patient", delay = 6000, kind = "wrist" },
    { trigger = "patient", delay = 8000, kind = "crash" },
    { trigger = "patient", delay = 7000, kind = "cut" },
}
