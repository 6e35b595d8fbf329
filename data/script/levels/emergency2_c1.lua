-- Episode 6's first challenge day in the emergency department (day 2, run
-- after the room's script): seven patients, three of them hurt wrists,
-- whose splint and gauze the day asks to be handed over at the stretcher.
shift {
    patients = {
        { 1000, "wrist" }, { 4000, "cut" }, { 4000, "wrist" }, { 4000, "fracture" }, { 4000, "burn" },
        { 4000, "wrist" }, { 4000, "cut" },
    },
}
