-- The clinic's fourth shift (day 5 of episode 1, run after the room's
-- script): a weak patient first, who asks for pills and water on the couch
-- and then has her pulse checked, then one with a rash, who has cream
-- spread on it on the couch, then patients of the room's kinds. The day's
-- challenge is to catch the room's mouse (script/challenges.lua,
-- script/mice.lua), which shows on the floor when the shift starts; a
-- click on it catches it.
shift {
    patients = {
        { 1000, "weak" }, { 6000, "rash" }, { 4000, "sprain" }, { 4000 },
    },
}
