-- A game figure built by script: a "SpriteExt" whose image is composed from
-- its base, its appearances and the animation it plays. Facing left, it
-- shows its walk facing right, mirrored.
figure = gameTree:addChild({ class = "SpriteExt", name = "nurse", x = 448, y = 320, section = "figures",
                             base = "nurse", allowAutoHorizontalFlip = true })
figure:setAppearance({ "direction", "left" })
figure:playAnimation({ animation = "walk", cycles = -1, frameTime = 200 })
