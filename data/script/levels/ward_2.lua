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
