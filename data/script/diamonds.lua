-- The diamond room (class "DiamondScene"): thirteen presents that the
-- player buys with diamonds. Present n costs presentsDesc[n].price; its
-- objects are in the room script (script/rooms/diamond_scene.lua). The
-- scene shows the count in "diamonds" (beside the diamond of the panel
-- "diamonds_info"), that panel while presents are left and the badge
-- "all_clear" when all are bought; its button "map" leads back to the map.

-- A diamond is a challenge won for the first time (a day's challenge or a
-- story day's goal): the game has at most 90 of them, and the thirteen
-- presents together cost 79 (1, 1, 2, ..., 12), so that a player who wins
-- most of them can buy all (and win the collector's trophy).
presentsDesc = {}
for n = 1, 13 do presentsDesc[n] = { price = math.max(1, n - 1) } end

-- The question before a purchase names the present and its price: the
-- first "%s" is the present's name ("PRESENT_diamond" .. n, as its
-- picture shows it), the second the price.
texts.BUY_PRESENT = "BUY THE %s FOR %s?"
texts.BUY_PRESENT_HEADER = "PRESENT"
texts.PRICE_ONE_DIAMOND = "1 DIAMOND"
texts.PRICE_DIAMONDS = "%d DIAMONDS"
local names = { "TEDDY BEAR", "FLOWERS", "STORYBOOK", "CUPCAKE", "TEA CUP", "BALLOON", "TOY CAR", "ALARM CLOCK",
                "KITE", "GUITAR", "SUN HAT", "CAMERA", "CROWN" }
for n = 1, 13 do
    texts["PRESENT_diamond" .. n] = names[n]
    texts["TEXT_BRISENNE_diamond" .. n] = "WHAT A LOVELY PRESENT!"
end

scenes.diamond = {
    class = "DiamondScene",
    components = {
        { class = "Sprite", name = "diamonds_info", image = "info:diamond_scene", x = 20, y = 20, scale = 0.5 },
        { class = "Label", name = "diamonds", font = "pixel:ui", textScale = 32, x = 170, y = 50,
          anchor = "center", text = "0" },
        { class = "Sprite", name = "all_clear", image = "all_clear:diamond_scene", anchor = "center",
          x = 512, y = 80, alpha = 0 },
        { class = "Button", name = "map", image = "back:trophy", anchor = "topRight", x = 1004, y = 20 },
    },
    -- A present that is bought (or has just been bought) shows its
    -- bought form in full.
    animateUpgrade = function(self, name) end,
}
