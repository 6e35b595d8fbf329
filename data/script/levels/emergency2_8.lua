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
shift {
    patients = {
        { 1000, "cut" }, { 5000, "sprain" }, { 5000, "fracture" }, { 7000, "burn" }, { 9000, "crash" },
        { 8000, "wrist" }, { 7000, "cut" }, { 7000, "sprain" }, { 7000, "fracture" },
    },
    heartDropTime = 4000,
    easier = { patience = 1000, values = { minigameTimeMultiplier = 1.5 } },
    harder = { patience = -500, first = "cut", values = { minigameTimeMultiplier = 0.8 } },
}
