-- The clinic's third story day (day 4 of episode 1): a visit to the ward,
-- played in the ward's room (script/map.lua names it); nothing for sale on
-- a visit. A shift of about three quarters of a minute: Ann, Bo and Cy wait
-- for their examination as the shift opens, three more patients come in at
-- the door one after another (each takes a free place in the waiting room,
-- or walks out again when none is free), Fay comes with the first visitor,
-- and with the second the patients still waiting walk out. Every patient
-- examined and checked out scores her hearts; the lamp lights the room and
-- scores nothing here.
levelDesc.noShop = true
levelDesc.lampScore = 0

shift {
    patients = { { 9000, name = "gil", look = "cy" }, { 7000, name = "hal", look = "bo" }, { 6000, "visitor" },
                 { 7000, name = "ida", look = "ann" }, { 12000, "closing" } },
}
