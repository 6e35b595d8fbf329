-- Episode 6's story day 9 (shift 13, run after the room's script): every
-- kind of patient comes with a minigame first. A cut is numbed with the
-- syringe at the stitching trolley, a broken arm's reflexes tapped at the
-- plaster table, a burn's temperature taken on the stretcher, a hurt wrist
-- given her pills on the stretcher, a crash patient's heartbeat checked at
-- the stitching trolley and a sprained ankle's ear looked into on the
-- stretcher; eleven patients, more than the day before.
emergencyMinigameStep("cut", "inject")
emergencyMinigameStep("fracture", "reflexes")
emergencyMinigameStep("burn", "temperature")
emergencyMinigameStep("wrist", "pills")
emergencyMinigameStep("crash", "heartbeat")
emergencyMinigameStep("sprain", "ear")
-- Three steps leave a hurt wrist, a crash patient and a burn a single
-- heart when they come in: each is sent on and seen to as soon as she sits
-- down, and the patients come further apart than on the days before.
shift {
    patients = {
        { 1000, "cut" }, { 5000, "wrist" }, { 7000, "crash" }, { 8000, "burn" }, { 8000, "fracture" },
        { 8000, "sprain" }, { 8000, "cut" }, { 8000, "wrist" }, { 8000, "fracture" }, { 8000, "burn" },
        { 8000, "sprain" },
    },
    heartDropTime = 3000,
    easier = { patience = 1000, values = { minigameTimeMultiplier = 1.5 } },
    harder = { patience = -500, first = "cut", values = { minigameTimeMultiplier = 0.8 } },
}
