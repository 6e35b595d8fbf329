-- Episode 6's story day 8 (shift 12, run after the room's script): every
-- kind of patient now comes with a minigame before her treatments. A cut is
-- sewn up stitch by stitch and a crash patient's foot picked clean of glass
-- at the stitching trolley; a broken arm's scratches are plastered at the
-- plaster table; on the stretcher a burn's eyes are checked on the chart, a
-- hurt wrist is bandaged and a sprained ankle's bruises are iced. Nine
-- patients, one more than the day before, and sooner one after another.
emergencyMinigameStep("cut", "sew")
emergencyMinigameStep("crash", "shards")
emergencyMinigameStep("fracture", "plasters")
emergencyMinigameStep("burn", "eyes")
emergencyMinigameStep("wrist", "bandage")
emergencyMinigameStep("sprain", "ice")
-- Every patient comes with a minigame first, and so with fewer hearts to
-- lose: they lose them more slowly than on the days before.
levelDesc.values.heartDropTime = 4000
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "cut" },
    { trigger = "patient", delay = 5000, kind = "sprain" },
    { trigger = "patient", delay = 5000, kind = "fracture" },
    { trigger = "patient", delay = 7000, kind = "burn" },
    { trigger = "patient", delay = 9000, kind = "crash" },
    { trigger = "patient", delay = 8000, kind = "wrist" },
    { trigger = "patient", delay = 7000, kind = "cut" },
    { trigger = "patient", delay = 7000, kind = "sprain" },
    { trigger = "patient", delay = 7000, kind = "fracture" },
}
