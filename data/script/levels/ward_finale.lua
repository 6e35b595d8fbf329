-- The game's last shift (episode 6, day 15), played in the ward: nothing
-- for sale, the lamp scores nothing. Ann, Bo and Cy wait for their
-- examination as the shift opens and two more patients come in at the door;
-- Fay comes with the first visitor, and with the second the patients still
-- waiting walk out. Every patient examined and checked out scores her
-- hearts. Won, the shift leads into the game's last story
-- (script/animations/ep6_anim.lua).
levelDesc.noShop = true
levelDesc.lampScore = 0
-- No shop comes after the game's last day: its stars earn no money.
levelDesc.values.shoppingMoneyPerStar = 0

shift {
    patients = { { 8000, name = "gil", look = "cy" }, { 5000, "visitor" }, { 6000, name = "ida", look = "ann" },
                 { 12000, "closing" } },
}

-- The picture of the day's story challenge (script/challenges.lua), which
-- the challenge bar shows; never shown itself.
table.insert(levelDesc.children, { class = "Sprite", name = "finale_challenge_icon",
                                   image = "finale-challenge-icon:ward_icons", visible = false })
