-- The ward's second shift (run after the room's script): two plants stand
-- by the window, new to the player, who is shown them one after the other
-- as the shift begins, after the shop.

texts.NEW_PLANT = "NEW PLANT"

for i, y in ipairs({ 360, 560 }) do
    table.insert(levelDesc.objects, {
        name = "plant" .. i, class = "SpriteExt", x = 1860, y = y, section = "ward", base = "plant",
        introductionTextId = "NEW_PLANT",
    })
end

-- The day's patients: after the visitors, six come in at the door one
-- after another, for the examination table, their knee's reflexes (the
-- reflex stool: tap the dot three times) or, new today, their blood
-- pressure (the stand: press the dot and hold it until its ring is full);
-- each takes a free place in the waiting room, is sent to her station and
-- treated there, and walks to the checkout desk, whose click checks her
-- out. The lamp earns nothing here: the score is the patients'.
levelDesc.lampScore = 0
shift {
    patients = {
        { 2000, "visitor" }, { 2000, "closing" }, { 3000, "pressure" }, { 7000, "reflex" }, { 7000, "checkup" }, { 7000, "pressure" }, { 7000, "reflex" },
        { 7000, "pressure" },
    },
}
