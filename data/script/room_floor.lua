-- The rooms' floors: a Layer of one colour over the whole room, and a
-- tiled floor under a wall along the top that rooms build theirs from.

-- A Layer of one colour (r, g, b) at (x, y), that wide and high.
function colourLayer(name, x, y, width, height, r, g, b)
    return { class = "Layer", name = name, x = x, y = y, width = width, height = height, draw = "color",
             color = { r = r, g = g, b = b } }
end

-- The nodes of a room width x height: the floor in the colour tile (an
-- { r, g, b }), its square tiles tileSize apart with seams in the colour
-- seam (with tile.boards, long boards across the room tileSize wide, the
-- seams between them along the room only, each a "board"); a wall of the
-- colour wall down to wallFoot with a darker top and skirting (wall.top,
-- wall.skirting: colours of their own), and its left wall 24 wide along the
-- floor; then the nodes of the list things, in front of them.
function tiledRoom(width, height, wallFoot, tileSize, tile, seam, wall, things)
    local function darker(c, f) return { c[1] * f, c[2] * f, c[3] * f } end
    local nodes = { colourLayer("floor", 0, 0, width, height, tile[1], tile[2], tile[3]) }
    if not tile.boards then
        for x = tileSize, width - 1, tileSize do
            table.insert(nodes, colourLayer("seam", x - 1, wallFoot, 3, height - wallFoot, seam[1], seam[2], seam[3]))
        end
    end
    local rowName = tile.boards and "board" or "seam"
    for y = wallFoot + tileSize, height - 1, tileSize do
        table.insert(nodes, colourLayer(rowName, 0, y - 1, width, 3, seam[1], seam[2], seam[3]))
    end
    local top, skirting = wall.top or darker(wall, 0.8), wall.skirting or darker(wall, 0.65)
    for _, node in ipairs({
        colourLayer("wall", 0, 0, width, wallFoot, wall[1], wall[2], wall[3]),
        colourLayer("wall_top", 0, 0, width, 16, top[1], top[2], top[3]),
        colourLayer("skirting", 0, wallFoot - 16, width, 20, skirting[1], skirting[2], skirting[3]),
        colourLayer("left_wall", 0, wallFoot, 24, height - wallFoot, wall[1], wall[2], wall[3]),
    }) do
        table.insert(nodes, node)
    end
    for _, node in ipairs(things or {}) do
        table.insert(nodes, node)
    end
    return nodes
end
