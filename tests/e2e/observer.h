#pragma once
// Reading the game's state in end-to-end tests. The game runs the project's
// data as it is; `--observe FILE.lua` (docs/command-line.md) has it run the
// file after its own scripts and call the function the file returns after
// every frame, with the frame's number (the number an input file's "frame N"
// uses: the state after frame N, before that line's events). The observer
// only reads: its own variables stay in an environment of its own.
//
// A test names the values it judges as Lua expressions over the helpers of
// kObserverHelpers (scene(), level(), score(), patients() ...) and the
// frames to read them in:
//
//     KeshE2E::Play play;  ...
//     const KeshE2E::Watch watch{.frames = {22, 170}, .values = {{"score", "score()"}}};
//     KeshE2E::observe(dir, play, watch);
//     const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "name", play);
//     const KeshE2E::Observed seen = KeshE2E::observed(run);
//     EXPECT_EQ(seen.number(170, "score"), 24);
//
// The observer prints a line "frame N NAME VALUE" a value (frame numbers
// less the watch's offset, so that a shift's frames count from its first);
// an expression that fails reads as "error: " and Lua's message.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"

namespace KeshE2E {

// Lua helpers for the watched expressions: each reads the game's nodes and
// the properties its classes give scripts, and changes nothing. They live in
// the observer's own environment, where their names hide the game's globals
// of the same names (the game's table of scenes is _G.scenes there).
//   scenes()       the names of the scenes in the tree, "map,game" (a
//                  transition's own scene and unnamed nodes left out)
//   scene()        the last of them: the scene shown
//   dialogs()      the names of the shown scene's open dialogs, "result"
//   dialogList()   every dialog the shown scene's list holds, those still
//                  fading out and hidden ones too, each "name@alpha" (its
//                  own alpha to two places), "levelStart@0 map_overlay@1"
//   popups()       the popups over the scenes (a trophy's award: an
//                  unnamed node the game keeps on top of its scenes while
//                  it shows), each the texts of its labels "a|b", the
//                  popups apart by " / " ("" when none shows)
//   level()        the shift's level (nil outside a shift)
//   score()        its score
//   stars()        the stars it has reached, as the game counts them (on
//                  a challenge day only the first star counts)
//   minigame()     the game of the minigame open in the level of the
//                  scene shown, or over a scene without one (the map's
//                  BALL GAME), its class ("Ointment"; "" when none is);
//                  one fading out is still open
//   patients()     its patients, in the game layer's order, each
//                  "name:state:health:station@x,y" (screen units)
//   patient(name)  one of them the same way ("" when she is not there)
//   hero()         the heroine, "state:station@x,y"
//   heroState()    what she does: the animation she plays ("walk",
//                  "idle" ...; "" when she is not there), in a shift or a
//                  room she roams
//   status(name)   a character's "state:station" ("" when she is not there)
//   others()       the level's other characters (no patients, not the
//                  heroine: visitors, the entertainer), each "name@x,y"
//   node(name)     the first node of that name under the scene shown
//   placesOf(name) the screen places of the level's nodes of that name,
//                  "x,y x,y" in the tree's order
//   shown(name)    whether that node is there and visible up to the scene
//   alpha(name)    how opaque that node shows: its own alpha times its
//                  parents', up to the root, to two places (0 when it is
//                  not there)
//   text(name)     the text of that label ("" when there is none)
//   tray()         the products on the heroine's tray, "a,b" in its order
//   trayFull()     whether her tray is full
//   room()         the level of the scene shown, a shift's or a room's the
//                  heroine roams outside the shifts (nil when it has none)
//   roomName()     the name of that level's room as its script names it
//                  ("reception", "physio2"; "" when there is none)
//   zoom()         the scale its view gives its layers: 2 when an area of
//                  512 units fills the window's 1024
//   shownTexts(name) the texts of the labels shown under that node (with
//                  no name, in the whole tree: popups over the scenes
//                  too), "a|b" in the tree's order; empty ones and those
//                  faded out (alpha 0, theirs or a parent's) left out
//   hudTexts()     the texts a shift's head-up display shows the same way:
//                  its bar's (along the bottom or down the side), then the
//                  hud's at the top (the challenge drawer's text, open or
//                  closed),
//                  "DAY|51|SCORE|0|...|MENU|A GOAL" ("" while a story has
//                  faded them out, and outside a shift)
//   layoutFaults() what a player would find wrong with the layout shown:
//                  the shown scene's texts, buttons and dialogs' pictures
//                  (only its open dialogs' while there are any) and the
//                  popups over the scenes, by their rectangles on
//                  the screen (units), against the window (1024 units wide,
//                  Kesh.getUnitHeight() high) and one another; each fault
//                  "TEXT: what" apart by "; " ("" when none):
//                    "off the screen" - not whole in the window (the
//                      popups, which slide in from off it, aside);
//                    "outside NAME" - a text or button not whole in the
//                      panel it hangs in (the nearest drawn sprite above it
//                      of a panel's size; the room's objects' tags and
//                      outlines, and badges hung below a plate, aside);
//                    "across NAME" - a text (or a button that is its text)
//                      part on a dialog's panel it does not hang in, part
//                      off it (the room's labels and its interface under a
//                      popup passing, the room's world behind an open
//                      minigame, and a dialog's items under another dialog
//                      opened over it, aside);
//                    "under BUTTON" - a dialog's text under a button of
//                      that dialog other than its own;
//                    "under NAME" - a floater partly or wholly under an
//                      open minigame's panel or a gesture's circle, which
//                      are drawn over it (the room's world behind them, and
//                      the gesture's parts over one another, aside);
//                    "over TEXT" - over another text (the room's own
//                      labels under a popup passing, under a line on a
//                      plate of its own, under a floater rising or under
//                      the badge presenting a new thing (the level's
//                      "unlock") as the shift starts, and
//                      texts of two dialogs one over the other, and the
//                      scene's own texts under a dialog's panel, aside; two
//                      floaters over one another are a fault);
//                    "unreadable" - a dark fill in an outline as dark, or
//                      a middling one (a red) in letters under 24 units
//                      a line (a label's outline left at white is the
//                      font's own, dark in the game's fonts; the popups'
//                      labels, which set theirs, aside).
//                  What lies out of the view of a scrolling list (a
//                  "ScrollPanel" it is in), wholly or in part, is cut or
//                  hidden by it and not judged.
//                  What stands beyond the sides of the game's 1024 units
//                  is parked there (a closed drawer, a popup waiting to
//                  slide in) and not judged; the challenge's drawer, while
//                  it slides between its places (its bar's "openX" and
//                  "closedX"), comes out from under its button at the
//                  window's edge and goes back under it: it and its text
//                  are not judged against the window then; the room's world (its layers
//                  and floaters, not its "hud" and "bar") is not judged
//                  against the window.
//                  An open minigame's container counts as a dialog, its
//                  texts and pictures judged against the window.
//                  Labels drawn letter by letter whose letters have all
//                  spun or faded out show nothing and are not judged.
//                  Panels are drawn sprites (an image or a filled colour;
//                  buttons with a picture too) at least 160 x 60 units;
//                  pictures smaller than that both ways in a dialog are
//                  icons (one as long as a panel but narrower is a piece
//                  of a backdrop, neither), judged against the window as
//                  texts and buttons are.
//   layoutItems()  how many texts, buttons and icons layoutFaults() judged
//   rectOf(node)   the node's rectangle on the screen (units), { l, t, r, b,
//                  node } (nil for a node without one), as layoutFaults()
//                  reads it; rectInside(a, b) whether a lies in b and
//                  rectsOverlap(a, b) whether they share more than an edge
//                  (both with a unit of slack); rectText(a) "(l,t r,b)";
//                  seenUp(node) whether it shows: visible up to the root
//                  and not faded out on the way
inline const char* const kObserverHelpers = R"(
local function named(node) return node and node:getName() or "" end
local function visibleUp(node)
    while node do
        if not node:isVisible() then return false end
        node = node:getParent()
    end
    return true
end
-- A scene of the tree: not a transition's, nor an unnamed node the game
-- keeps on top of its scenes (a trophy's popup: popups()).
local function isScene(node) return node:getName() ~= "TransitionScene" and node:getName() ~= "" end
function scenes()
    local names = {}
    local child = gameTree:firstChild()
    while child do
        if isScene(child) then names[#names + 1] = child:getName() end
        child = child:getSibling()
    end
    return table.concat(names, ",")
end
function shownScene()
    local last
    local child = gameTree:firstChild()
    while child do
        if isScene(child) then last = child end
        child = child:getSibling()
    end
    return last
end
function scene() return named(shownScene()) end
-- Calls f with each dialog of the shown scene's list, in its order.
local function eachDialog(f)
    local s = shownScene()
    local list = s and s:getChild({ "dialogs", false })
    local child = list and list:firstChild()
    while child do
        f(child)
        child = child:getSibling()
    end
end
-- The dialog of that name open in the shown scene (the last one, drawn
-- over the others), wherever it hangs (a page hangs in the menu that opened
-- it), not another node of that name (the menu's button of that page).
function dialog(name)
    local root = shownScene()
    local n, found = root, nil
    while n do
        if n:getName() == name and n.close ~= nil and not n:isObsolete() then found = n end
        n = n:getNext(root)
    end
    return found
end
function dialogs()
    local names = {}
    eachDialog(function(d)
        if d:isVisible() and not d:isObsolete() then names[#names + 1] = d:getName() end
    end)
    return table.concat(names, ",")
end
function dialogList()
    local out = {}
    eachDialog(function(d)
        if not d:isObsolete() then out[#out + 1] = d:getName() .. "@" .. math.floor((d.alpha or 1) * 100 + 0.5) / 100 end
    end)
    return table.concat(out, " ")
end
local function textsUnder(root)
    local out = {}
    local n = root:getNext(root)
    while n do
        local t = n.getText and not n:isObsolete() and n:getText()
        if t and t ~= "" then out[#out + 1] = t end
        n = n:getNext(root)
    end
    return table.concat(out, "|")
end
function popups()
    local out = {}
    local child = gameTree:firstChild()
    while child do
        if child:getName() == "" and child:isVisible() and not child:isObsolete() then out[#out + 1] = textsUnder(child) end
        child = child:getSibling()
    end
    return table.concat(out, " / ")
end
function level()
    local s = gameTree:getChild({ "game", false })
    local parts = s and s:getChild({ "components", false })
    return parts and parts:firstChild()
end
function score() local l = level() return l and l.score end
function stars() local l = level() return l and l.stars end
local function place(node)
    local p = node:getScreenPosition()
    return math.floor(p.x + 0.5) .. "," .. math.floor(p.y + 0.5)
end
local function describe(c)
    if c.health ~= nil then
        return named(c) .. ":" .. tostring(c.state) .. ":" .. tostring(c.health) .. ":" .. named(c.station) .. "@" .. place(c)
    end
    return tostring(c.state) .. ":" .. named(c.station) .. "@" .. place(c)
end
function patients()
    local l = level()
    local out = {}
    for _, c in ipairs(l and l:getCharacters() or {}) do
        if c.health ~= nil and not c:isObsolete() then out[#out + 1] = describe(c) end
    end
    return table.concat(out, " ")
end
function patient(name)
    local l = level()
    local c = l and l:getCharacter(name)
    return c and describe(c) or ""
end
function others()
    local l = level()
    local out = {}
    for _, c in ipairs(l and l:getCharacters() or {}) do
        if c.health == nil and named(c) ~= "hero" and not c:isObsolete() then out[#out + 1] = named(c) .. "@" .. place(c) end
    end
    return table.concat(out, " ")
end
function status(name)
    local l = level()
    local c = l and l:getCharacter(name)
    return c and not c:isObsolete() and (tostring(c.state) .. ":" .. named(c.station)) or ""
end
function hero()
    local l = level()
    local c = l and l:getCharacter("hero")
    return c and describe(c) or ""
end
function node(name)
    local s = shownScene()
    return s and s:getChild(name)
end
function shown(name)
    local n = node(name)
    return n ~= nil and not n:isObsolete() and visibleUp(n)
end
function alpha(name)
    local n = node(name)
    local a = n and 1 or 0
    while n do
        a = a * (n.alpha or 1)
        n = n:getParent()
    end
    return math.floor(a * 100 + 0.5) / 100
end
function placesOf(name)
    local l = level()
    local out = {}
    local n = l and l:getNext(l)
    while n do
        if n:getName() == name and not n:isObsolete() then out[#out + 1] = place(n) end
        n = n:getNext(l)
    end
    return table.concat(out, " ")
end
local function heroTray()
    local l = level()
    local hero = l and l:getCharacter("hero")
    return hero and l:getTray(hero)
end
function tray()
    local t = heroTray()
    local out = {}
    for _, p in ipairs(t and t.products or {}) do out[#out + 1] = tostring(p.name or named(p)) end
    return table.concat(out, ",")
end
function trayFull()
    local t = heroTray()
    return t ~= nil and t.full
end
function text(name)
    local n = node(name)
    return n and n.getText and n:getText() or ""
end
function room()
    local s = shownScene()
    local parts = s and s:getChild({ "components", false })
    local l = parts and parts:firstChild()
    return l and l.gameLayer and l or nil
end
function roomName()
    local l = room()
    return l and l:getName() or ""
end
function zoom()
    local l = room()
    return l and l.gameLayer.scale.x
end
-- A minigame's container is the node with a game and a time bar's
-- progress; it shows in a layer of the level, or as a dialog over a scene
-- that has none.
function minigame()
    local l = room() or shownScene()
    local n = l and l:getNext(l)
    while n do
        if n.timerProgress ~= nil and n.game and not n:isObsolete() and visibleUp(n) then
            return tostring(n.game.className)
        end
        n = n:getNext(l)
    end
    return ""
end
function heroState()
    local l = room()
    local c = l and l.getCharacter and l:getCharacter("hero")
    return c and not c:isObsolete() and tostring(c.currentAnimation) or ""
end
-- Visible up to the root and not faded out (alpha 0) on the way.
function seenUp(node)
    while node do
        if not node:isVisible() or (node.alpha or 1) <= 0 then return false end
        node = node:getParent()
    end
    return true
end
-- The layout check: rectangles on the screen as { l, t, r, b, node }.
function rectOf(n)
    if not n or not n.localLeft then return nil end
    -- toGlobal takes a sprite's points from its top left corner.
    local l, t, r, b = 0, 0, n.width, n.height
    local x0, y0, x1, y1 = math.huge, math.huge, -math.huge, -math.huge
    for _, c in ipairs({ { l, t }, { r, t }, { l, b }, { r, b } }) do
        local p = n:toGlobal({ x = c[1], y = c[2] })
        x0, y0, x1, y1 = math.min(x0, p.x), math.min(y0, p.y), math.max(x1, p.x), math.max(y1, p.y)
    end
    return { x0, y0, x1, y1, n }
end
local function isLabel(n) return n.getLines ~= nil end
local function isButton(n) return n.getEnabled ~= nil end
local function drawn(n)
    if not n.localLeft or isLabel(n) then return false end
    if n.image ~= nil then return true end
    return next(n.color or {}) ~= nil
end
local function isPanel(n, rect)
    return drawn(n) and rect[3] - rect[1] >= 160 and rect[4] - rect[2] >= 60
end
local function isAncestor(a, n)
    local p = n:getParent()
    while p do
        if p == a then return true end
        p = p:getParent()
    end
    return false
end
-- An open minigame's container (a node with a game and a time bar's
-- progress), over the room in a layer of its level.
local function isMinigame(n) return n.timerProgress ~= nil and n.game ~= nil end
-- The dialog a node shows in: the child of its scene's dialog list, the
-- popup over the scenes, or the minigame's container (nil in a scene's own
-- layers).
-- A dialog hung elsewhere than in the list (the map's hint on its page)
-- counts too: the outermost node of a dialog's class above the node.
-- (a scene is a kind of dialog: not counted).
local function isDialogClass(n)
    local class = getmetatable(n)
    for _ = 1, 64 do
        if type(class) ~= "table" then return false end
        local name = rawget(class, "__name")
        if name == "Scene" then return false end
        if name == "Dialog" then return true end
        class = rawget(class, "__base")
    end
    return false
end
local function dialogOf(n)
    local p, outermost = n, nil
    while p do
        local up = p:getParent()
        if not up then return outermost end
        if up:getName() == "dialogs" or (up == gameTree and p:getName() == "") or isMinigame(p) then return p end
        if isDialogClass(p) then outermost = p end
        p = up
    end
end
-- A label drawn letter by letter (its letters the children of its first
-- child) whose letters have all spun or faded out shows nothing.
local function lettersGone(n)
    local letters = n:firstChild()
    local letter = letters and not letters.getLines and letters:firstChild()
    if not letter then return false end
    while letter do
        if letter.alpha ~= 0 and letter.scale and letter.scale.x ~= 0 then return false end
        letter = letter:getSibling()
    end
    return true
end
local function luminance(c) return 0.3 * (c.r or 1) + 0.59 * (c.g or 1) + 0.11 * (c.b or 1) end
-- The outline a label draws: its own colour of the font's second layer,
-- or (read as plain white) the font's, which is dark in the game's fonts;
-- none when that layer is left off.
local function outlineLuminance(n)
    if n:getLayerAlpha(1) == 0 then return 1 end
    local c = n:getLayerColor(1)
    if (c.r or 1) == 1 and (c.g or 1) == 1 and (c.b or 1) == 1 then return 0 end
    return luminance(c)
end
local function nameOf(n)
    local t = isLabel(n) and n:getText() or (isButton(n) and n:getText())
    local name = n:getName()
    if t and t ~= "" then return "'" .. t .. "'" .. (name ~= "" and ' (' .. name .. ')' or '') end
    return name ~= "" and name or "?"
end
-- In the room's world (its layers, the floaters over it), which the view
-- pans and zooms past the window's edges; not in its interface (the
-- scene's "hud" and "bar", which stand in the window's units), nor in an
-- open minigame, which stands in the window. The third answer: among the
-- floaters.
local function inWorld(n)
    local l = room()
    if l == nil or not isAncestor(l, n) then return false, false, false end
    local p = n
    while p and p ~= l do
        if p:getName() == "hud" or p:getName() == "bar" then return false, true, false end
        if isMinigame(p) then return false, false, false end
        p = p:getParent()
    end
    return true, false, l.floaterLayer ~= nil and isAncestor(l.floaterLayer, n)
end
-- Whether the node lies out of the view of a scrolling list it is in (a
-- "ScrollPanel"), wholly or in part: the list shows what lies in its
-- window, and cuts or hides the rest.
local function scrolledOut(n, rect)
    local p = n:getParent()
    while p do
        if p.onScrollY ~= nil then
            local view = rectOf(p)
            return view ~= nil and not rectInside(rect, view)
        end
        p = p:getParent()
    end
    return false
end
-- The challenge's drawer while it slides between its places (nil while
-- it rests open or closed).
local function slidingDrawer()
    local bar = node("challenge_bar")
    local drawer = bar and bar:getChild("slider")
    if not drawer or type(bar.openX) ~= "number" or type(bar.closedX) ~= "number" then return nil end
    local low, high = math.min(bar.openX, bar.closedX), math.max(bar.openX, bar.closedX)
    return drawer.x > low + 0.5 and drawer.x < high - 0.5 and drawer or nil
end
local function layoutWalk()
    local roots = { shownScene() }
    local drawer = slidingDrawer()
    local child = gameTree:firstChild()
    while child do
        if child:getName() == "" then roots[#roots + 1] = child end
        child = child:getSibling()
    end
    -- With a dialog open, or a minigame over a scene without a room (the
    -- map's), what it covers is another screen's: the dialogs and the
    -- popups are judged.
    local covered = dialogs() ~= ""
    local scene, l = shownScene(), room()
    local n = scene
    while n and not covered do
        covered = isMinigame(n) and not n:isObsolete() and seenUp(n) and not (l and isAncestor(l, n))
        n = n:getNext(scene)
    end
    local items, panels = {}, {}
    for _, root in ipairs(roots) do
        local n = root
        while n do
            if not n:isObsolete() and seenUp(n) then
                local rect = rectOf(n)
                local dialog = dialogOf(n)
                -- Beyond the sides of the game's 1024 units a node is parked
                -- (a closed drawer, a popup waiting to slide in): not shown.
                local parked = rect and (rect[3] <= 0 or rect[1] >= Kesh.getUnitWidth())
                if rect and not parked and rect[3] - rect[1] > 0 and rect[4] - rect[2] > 0 and (dialog or not covered)
                    and not scrolledOut(n, rect) then
                    rect.dialog = dialog
                    rect.hung = dialog ~= nil and isDialogClass(dialog) and dialog:getParent():getName() ~= "dialogs"
                    rect.world, rect.hud, rect.floater = inWorld(n)
                    rect.badge = n:getParent() ~= nil and n:getParent():getName() == "unlock"
                    rect.popup = root ~= shownScene()
                    rect.sliding = drawer ~= nil and (n == drawer or isAncestor(drawer, n))
                    local panel = isPanel(n, rect)
                    if panel then panels[#panels + 1] = rect end
                    -- A picture smaller than a panel both ways is an icon;
                    -- a strip as long as a panel is a piece of a backdrop.
                    local icon = dialog and drawn(n) and rect[3] - rect[1] < 160 and rect[4] - rect[2] < 60
                    if (isLabel(n) and n:getText() ~= "" and not lettersGone(n)) or isButton(n) or icon then
                        items[#items + 1] = rect
                    end
                end
            end
            n = n:getNext(root)
        end
    end
    return items, panels
end
local slack = 1
function rectInside(a, b)
    return a[1] >= b[1] - slack and a[2] >= b[2] - slack and a[3] <= b[3] + slack and a[4] <= b[4] + slack
end
function rectsOverlap(a, b)
    return math.min(a[3], b[3]) - math.max(a[1], b[1]) > slack and math.min(a[4], b[4]) - math.max(a[2], b[2]) > slack
end
function rectText(r) return string.format('(%d,%d %d,%d)', r[1], r[2], r[3], r[4]) end
local inside, overlap = rectInside, rectsOverlap
-- An open minigame, or a gesture's circle and dot (a dialog whose parts lie
-- over one another), stands over the room's world for a while.
local function overRoom(d) return d ~= nil and (isMinigame(d) or d.gestures ~= nil) end
function layoutItems() return #(layoutWalk()) end
function layoutFaults()
    local items, panels = layoutWalk()
    for _, item in ipairs(items) do
        for _, panel in ipairs(panels) do
            if isAncestor(panel[5], item[5]) and (not item.own or isAncestor(item.own[5], panel[5])) then
                item.own = panel
            end
        end
    end
    local faults = {}
    local function fault(item, what) faults[#faults + 1] = nameOf(item[5]) .. ": " .. what end
    -- A text of the scene's own (a) under a panel of the dialog hung in
    -- the scene that b is in, which is drawn over it.
    local function underDialogsPanel(a, b)
        if a.dialog or not b.hung then return false end
        for _, panel in ipairs(panels) do
            if panel.dialog == b.dialog and overlap(a, panel) then return true end
        end
        return false
    end
    local screen = { 0, 0, Kesh.getUnitWidth(), Kesh.getUnitHeight() }
    for i, item in ipairs(items) do
        local n = item[5]
        if not item.world and not item.popup and not item.sliding and not inside(item, screen) then
            fault(item, "off the screen " .. rectText(item))
        end
        -- A room's object may hang its tags and outlines beside its
        -- picture, a dialog its badges below a plate.
        local own = item.own
        if own and not item.world and (isLabel(n) or isButton(n)) and not inside(item, own) then
            fault(item, "outside " .. nameOf(own[5]))
        end
        for _, panel in ipairs(panels) do
            -- A popup passes over the room and its interface a moment.
            -- A dialog opened over another covers what it lies on. A
            -- minigame covers the room's world, which stands still behind
            -- it, but the floaters, drawn under it, are to be read whole.
            local minigame = overRoom(panel.dialog)
            local passing = (panel.popup and (item.world or item.hud)) or (item.dialog and panel.dialog ~= item.dialog)
                or (minigame and item.world) or (panel.hung and not item.dialog)
                or (panel.dialog ~= nil and item.dialog == panel.dialog and panel.dialog.gestures ~= nil)
            -- A button that is a picture may hang on a panel's edge (a
            -- close button on its corner).
            local texty = isLabel(n) or (isButton(n) and (n:getText() or "") ~= "")
            if minigame and item.floater and overlap(item, panel) then
                fault(item, "under " .. nameOf(panel[5]))
            elseif panel.dialog and texty and not passing and panel ~= own and not isAncestor(panel[5], n)
                and not isAncestor(n, panel[5]) and overlap(item, panel) and not inside(item, panel) then
                fault(item, "across " .. nameOf(panel[5]))
            end
        end
        if isLabel(n) then
            for j = i + 1, #items do
                local other = items[j][5]
                -- A popup passing over the room's own labels hides them a
                -- moment; a line on a plate of its own covers them; a
                -- floater rises over them, and so does the badge that
                -- presents a new thing as the shift starts.
                local b = items[j]
                local passing = (item.world and (b.popup or (not b.world and b.own)))
                    or (b.world and (item.popup or (not item.world and item.own)))
                    or (item.dialog and b.dialog and item.dialog ~= b.dialog)
                    or underDialogsPanel(item, b) or underDialogsPanel(b, item)
                    or (item.world and b.world and (item.floater ~= b.floater or item.badge ~= b.badge))
                    or (item.world and overRoom(b.dialog)) or (b.world and overRoom(item.dialog))
                if isLabel(other) and not passing and overlap(item, items[j]) and not isAncestor(n, other)
                    and not isAncestor(other, n) then
                    fault(item, "over " .. nameOf(other))
                end
            end
            -- A button of its dialog lying on it (not the button's own
            -- label).
            for _, b in ipairs(items) do
                local button = b[5]
                if item.dialog and b.dialog == item.dialog and isButton(button) and not isAncestor(button, n)
                    and not isAncestor(n, button) and overlap(item, b) then
                    fault(item, "under " .. nameOf(button))
                end
            end
            -- Small letters of a middling fill (a red) in a dark outline
            -- fill in too: the outline's rim is as wide as their strokes.
            local fill, rim = luminance(n:getLayerColor(0)), outlineLuminance(n)
            local lineHeight = (item[4] - item[2]) / math.max(n.lines or 1, 1)
            if not item.popup and rim < 0.3 and (fill < 0.3 or (fill < 0.5 and lineHeight < 24)) then
                fault(item, "unreadable")
            end
        end
    end
    return table.concat(faults, "; ")
end
local function textsShownUnder(root, out)
    local n = root and root:getNext(root)
    while n do
        local t = n.getText and not n:isObsolete() and seenUp(n) and n:getText()
        if t and t ~= "" then out[#out + 1] = t end
        n = n:getNext(root)
    end
    return out
end
function shownTexts(name)
    return table.concat(textsShownUnder(name and node(name) or (not name and gameTree), {}), "|")
end
-- The hud and the bar lie side by side in a layer of the level.
function hudTexts()
    local hud = level() and node("hud")
    local layer = hud and hud:getParent()
    if not layer then return "" end
    local out = textsShownUnder(layer:getChild({ "bar", false }), {})
    return table.concat(textsShownUnder(hud, out), "|")
end
)";

// What an observer reads: the frames (counted as the play counts them, less
// offset) and, for each value, its name and Lua expression.
struct Watch {
    std::vector<int> frames = {};
    std::vector<std::pair<std::string, std::string>> values = {};
    int offset = 0;
};

// The values read, by frame and name.
struct Observed {
    std::map<int, std::map<std::string, std::string>> frames;
    // The value's text ("" when it was not read: the test then fails).
    std::string text(int frame, const std::string& name) const {
        const auto f = frames.find(frame);
        const auto v = f == frames.end() ? std::map<std::string, std::string>::const_iterator()
                                         : f->second.find(name);
        if (f == frames.end() || v == f->second.end()) {
            ADD_FAILURE() << "no value " << name << " read in frame " << frame;
            return std::string();
        }
        return v->second;
    }
    // The value as a whole number (-1000 when it is none).
    int number(int frame, const std::string& name) const {
        const std::string t = text(frame, name);
        char* end = nullptr;
        const long n = std::strtol(t.c_str(), &end, 10);
        if (t.empty() || *end != '\0') {
            ADD_FAILURE() << name << " in frame " << frame << " is no number: " << t;
            return -1000;
        }
        return int(n);
    }
};

// The observer file's text for the watch.
inline std::string observerScript(const Watch& watch) {
    std::string lua = kObserverHelpers;
    lua += "local frames = {";
    for (int f : watch.frames) lua += " [" + std::to_string(f + watch.offset) + "] = true,";
    lua += " }\nlocal values = {\n";
    for (const auto& [name, expression] : watch.values)
        lua += "    { \"" + name + "\", function() return " + expression + " end },\n";
    lua += "}\nreturn function(frame)\n"
           "    if not frames[frame] then return end\n"
           "    for _, v in ipairs(values) do\n"
           "        local ok, value = pcall(v[2])\n"
           "        if not ok then value = \"error: \" .. tostring(value) end\n"
           "        io.write(\"frame \", frame - " +
           std::to_string(watch.offset) +
           ", \" \", v[1], \" \", tostring(value), \"\\n\")\n"
           "    end\n"
           "end\n";
    return lua;
}

// Writes the watch's observer to dir/observe.lua and adds it to the play's
// options.
inline void observe(const KeshTest::TempDir& dir, Play& play, const Watch& watch) {
    const std::string file = dir.path() + "/observe.lua";
    KeshTest::writeFile(file, observerScript(watch));
    play.options.insert(play.options.end(), {"--observe", file});
}

// The values an observer printed (on the run's stdout).
inline Observed observed(const std::string& out) {
    Observed seen;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("frame ", 0) != 0) continue;
        const size_t number = line.find(' ', 6);
        if (number == std::string::npos) continue;
        const size_t name = line.find(' ', number + 1);
        const std::string key = line.substr(number + 1, name == std::string::npos ? std::string::npos : name - number - 1);
        seen.frames[std::stoi(line.substr(6, number - 6))][key] = name == std::string::npos ? "" : line.substr(name + 1);
    }
    return seen;
}
inline Observed observed(const GameRun& run) { return observed(run.result.out); }

// The values that tell where a shift stands: the scene shown, its open
// dialogs ("result" once the day is over), whether the challenge's drawer
// is open and the icon the drawer was last given by name (empty while it
// shows the day's own picture).
inline const std::vector<std::pair<std::string, std::string>> kShiftState = {
    {"scene", "scene()"},
    {"dialogs", "dialogs()"},
    {"drawer", "tostring(challengeBar.isOpen)"},
    {"challengeIcon", "challengeBar.iconName"}};

// Whether the challenge's drawer was open in the frame, in a run watched
// with the "drawer" of kShiftState.
inline bool drawerOpen(const GameRun& run, int frame) { return observed(run).text(frame, "drawer") == "true"; }

// The drawer's icons once the challenge is met and once it is lost (the
// "challengeIcon" of kShiftState).
inline const std::string kChallengeMet = "challenge_checkmark:game", kChallengeLost = "challenge_lost:game";

// An expression of whether the game's text of that id (texts[id], the
// line a story tells, say) shows in the tree (shownTexts()): "true" or
// "false".
inline std::string textShown(const std::string& textId) {
    return "string.find(shownTexts(), texts." + textId + ", 1, true) ~= nil";
}

// The picture of the day's diamond (a challenge day's) or of a story day's
// challenge reward on the result ("levelDone"): its frame, 1 once lit for a
// challenge met, 0 unlit ("nil" without a result).
inline const std::pair<std::string, std::string> kResultDiamond = {
    "diamond", "(function() local d = node('levelDone') local c = d and d:getChild('challenge') "
               "return c and c.frame end)()"};

// A day's patients as the game schedules them: each one's time from the
// shift's start in ms and her kind. The game plays the episode's day from
// the saved profile at the episode's start moved on to that day (the
// title's PLAY, Return for the day's level start and Return into the
// shift, frames of 100 ms) and the observer reads the patients' triggers of
// the level the shift scene made (its "triggers") once the shift runs, so
// that a day's plan follows the level the game plays, not its script's
// wording. Read once a day in a test process.
inline std::vector<std::pair<int, std::string>> scheduledPatients(int episode, int shift) {
    static std::map<std::pair<int, int>, std::vector<std::pair<int, std::string>>> read;
    if (const auto known = read.find({episode, shift}); known != read.end()) return known->second;
    KeshTest::TempDir dir;
    writeSavedPlayers(dir, episodeProfileAt(episode, shift));
    Play play;
    play.stepMs = 100;
    play.input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";
    constexpr int kInTheShift = 320;
    play.frames = kInTheShift;
    // Each patient's trigger "MS:KIND" of the shift's level (the game's
    // global "level", which the observer's own level() hides), the
    // triggers' delays summed from the shift's start.
    const char* const patients =
        "(function() local out, t = {}, 0 for _, trigger in ipairs(_G.level.triggers) do "
        "t = t + (tonumber(trigger.delay) or 0) if trigger.trigger == 'patient' then "
        "out[#out + 1] = t .. ':' .. tostring(trigger.kind) end end return table.concat(out, ' ') end)()";
    observe(dir, play, {.frames = {kInTheShift}, .values = {{"scene", "scene()"}, {"patients", patients}}});
    const GameRun run = playTheData(dir, "schedule", play);
    const Observed seen = observed(run);
    EXPECT_EQ(seen.text(kInTheShift, "scene"), "game")
        << "episode " << episode << ", shift " << shift << ": no shift to read its patients from\n" << run.result.err;
    EXPECT_EQ(seen.text(kInTheShift, "patients").rfind("error: ", 0), std::string::npos)
        << seen.text(kInTheShift, "patients");
    std::vector<std::pair<int, std::string>> scheduled;
    std::istringstream entries(seen.text(kInTheShift, "patients"));
    for (std::string entry; entries >> entry;) {
        const size_t colon = entry.find(':');
        if (colon != std::string::npos) scheduled.emplace_back(std::atoi(entry.c_str()), entry.substr(colon + 1));
    }
    EXPECT_FALSE(scheduled.empty()) << "episode " << episode << ", shift " << shift << " schedules no patient";
    return read[{episode, shift}] = scheduled;
}

// The offset of frames counted from a shift's first frame, for the way in
// of playAlongTheWayIn (firstFrame in frames of 50 ms) at frames of stepMs.
constexpr int shiftOffset(int firstFrame, int stepMs) { return firstFrame * 50 / stepMs; }

}  // namespace KeshE2E
