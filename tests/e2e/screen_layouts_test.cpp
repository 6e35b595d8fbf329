// Every screen a player meets, in every shape of window the game allows,
// played on the project's data as it is through --input: 4:3 (1024 x 768),
// 16:10 (1280 x 800) and 16:9 (1280 x 720) windows and the 16:9 full screen
// (1920 x 1080, Alt+Return), each screen judged once it shows and again
// after the window has changed its shape while it shows (a 4:3 window made
// 16:9, the others made 4:3; full screen left by Alt+Return).
//
// The judge is the observer's layoutFaults() (observer.h): the shown
// scene's texts, buttons and dialogs' pictures by their rectangles on the
// screen, whole in the window (1024 units wide, 576 to 768 high), inside
// the panel they hang in, across no dialog's panel, over no other text,
// and no unreadable text in a dark outline. A screen is a row of kScreens: the
// saved profile it starts from, the input that leads to it (its clicks may
// depend on the shape), the frames at which it shows, and what tells that
// it is the screen meant (a Lua expression over the observer's helpers),
// and what more is its own to check (kOwnChecks below: the shop's bar, the
// map's pages and badges, the menu's column, the settings page, the
// splash's pictures, the room's signs clear of the challenge's drawer and
// of the story's SKIP, the heart rows of patients side by side in the
// checkout desk's queue apart, a story's line clear of the heroine and of
// the prompt to click, the badges that present new things clear of the
// challenge's button, the menu's pages whole beside its close button, the
// trophy room's trophies clear of its bar and its way back, no bare strip
// across the rooms).
//
// A screen joins the table as a row: its name, the profile (savedProfile,
// savedPlayers, or nullptr for a new player), the input that leads to it
// for a shape (clicks placed for the shape, as overlaysPlay does, when the
// shape is taken before them; a shift's clicks played in 4:3, the shape
// taken once they are done), the frame length, the frames that take the
// shape, judge, change it and judge again, the Lua expression that tells
// the screen shows (and says what it should), frames judged on the way, and
// the screen's own check (a Lua expression: its faults, "" when none),
// and the dialog blueprints of the data it shows. Every row runs in the
// four shapes; every dialog blueprint of the data is some row's
// (ScreenLayoutsReach), or one that no player can open (kNoWayIn).
//
// KESH_LAYOUT_SHOTS=FOLDER keeps the pictures of the frames judged there
// ("SCREEN-SHAPE-FRAME.png"), for a look at them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/clinic_second_day_play.h"
#include "e2e/e2e_data.h"
#include "e2e/emergency2_day9_play.h"
#include "e2e/emergency_play.h"
#include "e2e/observer.h"
#include "e2e/ward_habit.h"

namespace screen_layouts_e2e {

// The checks of single screens, over the observer's helpers (observer.h):
// each returns its faults, "" when there are none.
const char* const kOwnChecks = R"lua(
local function screen() return { 0, 0, Kesh.getUnitWidth(), Kesh.getUnitHeight() } end
local function joined(faults) return table.concat(faults, "; ") end
-- The shop: its bar fills the band along the window's bottom or the column
-- at its left (touching the window's left and bottom edges and its top or
-- right one), its texts upright on it, and the banner whole in the window.
function shopFaults()
    local bar, banner = rectOf(node("shop_gui")), rectOf(node("shop_mode"))
    if not bar or not banner then return "no shop" end
    local s, faults = screen(), {}
    if not (bar[1] <= 1 and bar[4] >= s[4] - 1 and (bar[2] <= 1 or bar[3] >= s[3] - 1)) then
        faults[#faults + 1] = "the bar " .. rectText(bar) .. " leaves a strip of its edge bare"
    end
    for _, name in ipairs({ "shop_money_text", "shop_money", "episode_shop_text", "episode_shop_value", "shop_continue" }) do
        local r = rectOf(node(name))
        if not r or not rectInside(r, bar) then faults[#faults + 1] = name .. " off the bar"
        elseif r[3] - r[1] < r[4] - r[2] then faults[#faults + 1] = name .. " on its side" end
    end
    if not rectInside(banner, s) then faults[#faults + 1] = "the banner " .. rectText(banner) .. " off the screen" end
    local text = rectOf(node("shop_mode_text"))
    if not text or not rectInside(text, banner) then faults[#faults + 1] = "the banner's text off it" end
    return joined(faults)
end
-- The map: the page shown whole in the window, and each corner button's
-- badge, while it shows, on its own button.
function mapFaults()
    local faults = {}
    -- The pages hang in items under the carousel's item parent, the node
    -- before the carousel.
    local scroll = node("scroll")
    local items = scroll and scroll:getParent():firstChild()
    while items and items:getSibling() ~= scroll do items = items:getSibling() end
    local item = items and items:firstChild()
    while item do
        local page = item:firstChild()
        local r = page and rectOf(page)
        if r and seenUp(page) and rectsOverlap(r, screen()) and not rectInside(r, screen()) then
            faults[#faults + 1] = "page " .. rectText(r) .. " not whole"
        end
        item = item:getSibling()
    end
    if not items or not items:firstChild() then faults[#faults + 1] = "no pages" end
    for _, name in ipairs({ "trophy", "diamond" }) do
        local button = node(name)
        local badge = button and button:getChild("collectables_left")
        if badge and seenUp(badge) and not rectInside(rectOf(badge), rectOf(button)) then
            faults[#faults + 1] = name .. "'s badge off it"
        end
    end
    return joined(faults)
end
-- The menu: its buttons at least 8 units apart.
function menuFaults()
    local menu = node("main_menu")
    if not menu then return "no menu" end
    local rects = {}
    for _, name in ipairs({ "howtoplay", "settings", "whoiswho", "credits", "exit" }) do
        rects[#rects + 1] = rectOf(menu:getChild(name))
    end
    for i = 2, #rects do
        if rects[i][2] - rects[i - 1][4] < 8 then return "buttons " .. (i - 1) .. " and " .. i .. " touch" end
    end
    return ""
end
-- The settings page whole in the window.
function settingsFaults()
    local page = rectOf(node("settings"))
    if not page then return "no settings page" end
    if not rectInside(page, screen()) then return "the page " .. rectText(page) .. " off the screen" end
    return ""
end
-- The splash: its picture and subtitle whole in the window, the subtitle
-- below the picture, the two as one as far from the window's top as from
-- its bottom.
function splashFaults()
    local picture, sub = rectOf(node("picture")), rectOf(node("sub"))
    if not picture or not sub then return "no picture and subtitle" end
    local faults = {}
    for _, r in ipairs({ picture, sub }) do
        if not rectInside(r, screen()) then faults[#faults + 1] = rectText(r) .. " off the screen" end
    end
    if sub[2] < picture[4] then faults[#faults + 1] = "the subtitle " .. rectText(sub) .. " on the picture" end
    local above, below = picture[2], Kesh.getUnitHeight() - sub[4]
    if math.abs(above - below) > 2 then
        faults[#faults + 1] = string.format("%d above, %d below", above, below)
    end
    return joined(faults)
end
-- The patients' heart rows over their heads (the level's nodes "health"
-- that show, each the rectangle of its hearts): two at least, each at
-- least 4 units from the others.
function heartRowsFaults()
    local l = level()
    local rows = {}
    local n = l and l:getNext(l)
    while n do
        if n:getName() == "health" and not n:isObsolete() and seenUp(n) then
            local row
            local heart = n:firstChild()
            while heart do
                local r = rectOf(heart)
                if r and heart:isVisible() then
                    row = row and { math.min(row[1], r[1]), math.min(row[2], r[2]), math.max(row[3], r[3]),
                                    math.max(row[4], r[4]) } or r
                end
                heart = heart:getSibling()
            end
            rows[#rows + 1] = row
        end
        n = n:getNext(l)
    end
    local faults = {}
    for i = 1, #rows do
        for j = i + 1, #rows do
            local a, b = rows[i], rows[j]
            local apart = math.max(b[1] - a[3], a[1] - b[3], b[2] - a[4], a[2] - b[4])
            if apart < 4 then faults[#faults + 1] = "rows " .. rectText(a) .. " and " .. rectText(b) .. " touch" end
        end
    end
    if #rows < 2 then faults[#faults + 1] = #rows .. " rows" end
    return joined(faults)
end
-- A story's line on its plate (rect p) whole in the window and clear of
-- the thing named, at rect r (which must be whole in the window too when
-- asked).
local function plateClearOf(p, name, r, whole)
    local faults = {}
    if not rectInside(p, screen()) then faults[#faults + 1] = "the plate " .. rectText(p) .. " off the screen" end
    if whole and not rectInside(r, screen()) then
        faults[#faults + 1] = name .. " " .. rectText(r) .. " off the screen"
    end
    if rectsOverlap(p, r) then
        faults[#faults + 1] = "the plate " .. rectText(p) .. " over " .. name .. " " .. rectText(r)
    end
    return joined(faults)
end
-- The story's line on its plate (the node named) whole in the window and
-- clear of the heroine.
function plateClearOfTheHeroine(plateName)
    local plate = node(plateName)
    local l = room()
    local hero = l and l:getCharacter("hero")
    if not plate or not seenUp(plate) or not hero then return "no " .. plateName .. " and heroine" end
    return plateClearOf(rectOf(plate), "the heroine", rectOf(hero), false)
end
-- A story's line on its plate near the bottom of the screen while the
-- story waits for a click: the plate whole in the window, the prompt to
-- click under it (the room's "CLICK TO CONTINUE") shown, whole in the
-- window and clear of the plate.
function plateClearOfThePrompt(plateName)
    local plate, l = node(plateName), room()
    if not plate or not seenUp(plate) or not l then return "no " .. plateName end
    local prompt, n = nil, l
    while n do
        if n.getLines and n:getText() == "CLICK TO CONTINUE" and seenUp(n) then prompt = n end
        n = n:getNext(l)
    end
    if not prompt then return "no prompt to click" end
    return plateClearOf(rectOf(plate), "the prompt", rectOf(prompt), true)
end
-- The badges that present a new thing as a shift starts (the level's nodes
-- "unlock" that show, each with its text): one at least, each whole in the
-- window and clear of the challenge's round button and its track, as they
-- pop up, stand and shrink away.
function badgeFaults()
    local l = level()
    local button = {}
    for _, name in ipairs({ "circle", "gutter" }) do
        local n = node(name)
        if n and seenUp(n) then button[#button + 1] = rectOf(n) end
    end
    local faults, badges = {}, 0
    local n = l and l:getNext(l)
    while n do
        if n:getName() == "unlock" and not n:isObsolete() and seenUp(n) then
            badges = badges + 1
            for _, part in ipairs({ n, n:firstChild() }) do
                local r = rectOf(part)
                if r and r[3] > r[1] then
                    if not rectInside(r, screen()) then faults[#faults + 1] = rectText(r) .. " off the screen" end
                    for _, b in ipairs(button) do
                        if rectsOverlap(r, b) then
                            faults[#faults + 1] = rectText(r) .. " over the challenge's button " .. rectText(b)
                        end
                    end
                end
            end
        end
        n = n:getNext(l)
    end
    if badges == 0 then faults[#faults + 1] = "no badge" end
    return joined(faults)
end
-- A page beside the menu's panel: whole in the window, the menu's close
-- button whole in it too (2 units from its edges), and each portrait of
-- WHO IS WHO whole in the window or wholly out of it.
function menuPageFaults(name)
    local page, menu = dialog(name), dialog("main_menu")
    if not page or not menu or not seenUp(page) then return "no " .. name .. " beside the menu" end
    local s, faults = screen(), {}
    local r = rectOf(page)
    if not rectInside(r, s) then faults[#faults + 1] = name .. " " .. rectText(r) .. " off the screen" end
    -- Beside the menu, in the middle of the window's height, after a
    -- resize too.
    if math.abs((r[2] - s[2]) - (s[4] - r[4])) > 2 then
        faults[#faults + 1] = name .. " " .. rectText(r) .. " not in the middle of the window's height"
    end
    local close = rectOf(menu:getChild("close"))
    if not close or not rectInside(close, { s[1] + 3, s[2] + 3, s[3] - 3, s[4] - 3 }) then
        faults[#faults + 1] = "the close button " .. (close and rectText(close) or "missing") .. " cut"
    end
    for k = 0, 99 do
        local portrait = page:getChild("node" .. k)
        local button = portrait and portrait:getChild("button")
        if not button then break end
        local p = rectOf(button)
        if seenUp(button) and rectsOverlap(p, s) and not rectInside(p, s) then
            faults[#faults + 1] = "portrait " .. k .. " " .. rectText(p) .. " cut by the window's edge"
        end
    end
    return joined(faults)
end
-- The sprites that span the window's width (the scene's own, not its
-- dialogs') cover it from its top to its bottom: no bare strip across it.
-- With a root and a column (left to right): the sprites under the root
-- (and the root) that span the column.
local function bareStrips(root, left, right)
    local s, spans = screen(), {}
    local scene = shownScene()
    root, left, right = root or scene, left or 0, right or s[3]
    local n = root
    while n do
        local r = n ~= scene and n.localLeft and not n.getLines and seenUp(n) and rectOf(n)
        if r and (n.image ~= nil or next(n.color or {}) ~= nil) and r[1] <= left + 1 and r[3] >= right - 1 then
            spans[#spans + 1] = { r[2], r[4] }
        end
        n = n:getNext(root)
    end
    table.sort(spans, function(a, b) return a[1] < b[1] end)
    local covered = 0
    for _, span in ipairs(spans) do
        if span[1] > covered + 1 then return string.format("a bare strip from %d to %d", covered, span[1]) end
        covered = math.max(covered, span[2])
    end
    if covered < s[4] - 1 then return string.format("a bare strip from %d to %d", covered, s[4]) end
    return nil
end
-- The trophy room: the window covered, its eighteen trophies whole in the
-- window, above the bar and clear of the way back; the bar along the
-- window's bottom with its texts on it, clear of the way back.
function trophyRoomFaults()
    local bg, bar, back = node("bg"), rectOf(node("bar")), rectOf(node("back"))
    if not bg or not bar or not back then return "no room" end
    local s, faults = screen(), {}
    faults[#faults + 1] = bareStrips()
    if not rectInside(back, s) then faults[#faults + 1] = "the way back " .. rectText(back) .. " off the screen" end
    if bar[1] > 1 or bar[3] < s[3] - 1 or bar[4] < s[4] - 1 then
        faults[#faults + 1] = "the bar " .. rectText(bar) .. " not along the bottom"
    end
    local trophies, t = 0, bg:firstChild()
    while t do
        local r = t:getName():find("^trophy") and rectOf(t)
        if r then
            trophies = trophies + 1
            local what = t:getName() .. " " .. rectText(r)
            if not rectInside(r, s) then faults[#faults + 1] = what .. " off the screen" end
            if rectsOverlap(r, bar) then faults[#faults + 1] = what .. " under the bar" end
            if rectsOverlap(r, back) then faults[#faults + 1] = what .. " under the way back" end
        end
        t = t:getSibling()
    end
    if trophies ~= 18 then faults[#faults + 1] = trophies .. " trophies" end
    for _, name in ipairs({ "box_header", "box_text" }) do
        local r = rectOf(node(name))
        if text(name) == "" or not shown(name) then faults[#faults + 1] = name .. " bare"
        elseif not rectInside(r, bar) then faults[#faults + 1] = name .. " " .. rectText(r) .. " off the bar"
        elseif rectsOverlap(r, back) then faults[#faults + 1] = name .. " " .. rectText(r) .. " under the way back" end
    end
    return joined(faults)
end
-- The diamond room: the window covered, the way back whole in it.
function diamondRoomFaults()
    local back = rectOf(node("map"))
    if not back then return "no way back" end
    local faults = { bareStrips() }
    if not rectInside(back, screen()) then faults[#faults + 1] = "the way back " .. rectText(back) .. " off the screen" end
    return joined(faults)
end
-- Whether a dialog made from the data's blueprint of that name shows: a
-- node of that name, or one of the blueprint's class when no other
-- blueprint has that class (a question goes by its text's name).
local function classOf(n)
    local class = getmetatable(n)
    return class and rawget(class, "__name")
end
function blueprintShown(name)
    local open = dialog(name)
    if open and seenUp(open) then return true end
    local blueprint = _G.dialogs[name]
    local class = blueprint and blueprint.class
    for other, b in pairs(_G.dialogs) do
        if other ~= name and b.class == class then return false end
    end
    local root = shownScene()
    local n = root
    while n do
        if classOf(n) == class and not n:isObsolete() and seenUp(n) then return true end
        n = n:getNext(root)
    end
    return false
end
-- Each of the nodes named (under the scene shown) that shows lies whole in
-- the window and clear of the node over it.
function clearOf(over, names)
    local cover = rectOf(node(over))
    if not cover or not seenUp(node(over)) then return "no " .. over end
    local faults = {}
    for _, name in ipairs(names) do
        local n = node(name)
        local r = n and seenUp(n) and rectOf(n)
        if r and not rectInside(r, screen()) then faults[#faults + 1] = name .. " " .. rectText(r) .. " off the screen" end
        if r and rectsOverlap(r, cover) then
            faults[#faults + 1] = name .. " " .. rectText(r) .. " under " .. over .. " " .. rectText(cover)
        end
    end
    return joined(faults)
end
-- results and credits
-- The results: the money and the challenge's disc and title, those shown
-- (the nodes of those names beside the results' paper or on it), whole on
-- the paper.
function resultsFaults()
    local paper = node("score_window")
    local results = paper and paper:getParent()
    if not results then return "no results" end
    local faults, within = {}, rectOf(paper)
    local n = results:getNext(results)
    while n do
        local name = n:getName()
        if (name == "money_sprite" or name == "money" or name == "challenge" or name == "challenge_title")
            and not n:isObsolete() and seenUp(n) and not rectInside(rectOf(n), within) then
            faults[#faults + 1] = name .. " " .. rectText(rectOf(n)) .. " off the paper " .. rectText(within)
        end
        n = n:getNext(results)
    end
    return joined(faults)
end
-- The credits: the lines of their column (the labels under "labels", those
-- still waiting below the window too), each in the middle of the window's
-- width and at least 6 units below the line above it.
function creditsFaults()
    local panel = node("labels")
    if not panel then return "no credits" end
    local lines, n = {}, panel:getNext(panel)
    while n do
        if n.getLines and not n:isObsolete() and n:getText() ~= "" then lines[#lines + 1] = rectOf(n) end
        n = n:getNext(panel)
    end
    table.sort(lines, function(a, b) return a[2] < b[2] end)
    local faults, middle = {}, Kesh.getUnitWidth() / 2
    for i, r in ipairs(lines) do
        if math.abs((r[1] + r[3]) / 2 - middle) > 2 then
            faults[#faults + 1] = rectText(r) .. " off the middle " .. middle
        end
        if i > 1 and r[2] - lines[i - 1][4] < 6 then
            faults[#faults + 1] = rectText(lines[i - 1]) .. " and " .. rectText(r) .. " touch"
        end
    end
    if #lines < 6 then faults[#faults + 1] = #lines .. " lines" end
    return joined(faults)
end
-- The shift's bar (the node "bar" that holds the score bar) and the panel
-- it draws on the screen (at the side, its picture but for the strip of 64
-- units it leaves clear over the room); true when it stands at the side.
local function shiftBar()
    local s = shownScene()
    local n = s and s:getNext(s)
    while n do
        if n:getName() == "bar" and n:getChild({ "score_bar", false }) then return n end
        n = n:getNext(s)
    end
end
local function barPanel()
    local bar = shiftBar()
    if not bar or not seenUp(bar) then return nil end
    local side = bar.height > bar.width
    local a, b = bar:toGlobal({ x = 0, y = 0 }), bar:toGlobal({ x = bar.width - (side and 64 or 0), y = bar.height })
    return { a.x, a.y, b.x, b.y, bar }, side
end
-- The panels over the room that floaters and badges must keep clear of:
-- the bar's, the challenge's round button and its drawer while it is out.
local function panelsOverTheRoom()
    local panels = {}
    panels[#panels + 1] = barPanel()
    for _, name in ipairs({ "circle", "gutter", "slider" }) do
        local n = node(name)
        local r = n and seenUp(n) and rectOf(n)
        if r and r[1] < Kesh.getUnitWidth() then panels[#panels + 1] = r end
    end
    return panels
end
-- The floaters that show (the room's floater layer's labels) and the badges
-- that present new things: each whole in the window and clear of the
-- panels over the room; one floater at least.
function floaterFaults()
    local l = room()
    if not l or not l.floaterLayer then return "no room" end
    local faults, floaters, shown = {}, {}, 0
    local n = l.floaterLayer:firstChild()
    while n do
        if n.getText and n:getText() ~= "" and seenUp(n) and not n:isObsolete() then
            floaters[#floaters + 1] = rectOf(n)
            shown = shown + 1
        end
        n = n:getSibling()
    end
    n = l:getNext(l)
    while n do
        if n:getName() == "unlock" and not n:isObsolete() and seenUp(n) and n.scale.x > 0.9 then
            floaters[#floaters + 1] = rectOf(n)
        end
        n = n:getNext(l)
    end
    for _, r in ipairs(floaters) do
        local what = r[5].getText and "'" .. r[5]:getText() .. "'" or r[5]:getName()
        if not rectInside(r, screen()) then faults[#faults + 1] = what .. " " .. rectText(r) .. " off the screen" end
        for _, p in ipairs(panelsOverTheRoom()) do
            if rectsOverlap(r, p) then
                faults[#faults + 1] = what .. " " .. rectText(r) .. " over " .. p[5]:getName() .. " " .. rectText(p)
            end
        end
    end
    if shown == 0 then faults[#faults + 1] = "no floater" end
    return joined(faults)
end
-- The shift's bar in a room: its score gauge on a track as long as it, both
-- in its panel and clear of the window's edge, the score's caption and
-- value apart, the tray on the panel (not above its top edge).
function barFaults()
    local panel, side = barPanel()
    if not panel then return "no bar" end
    local faults = {}
    local gauge, track = rectOf(node("score_bar")), rectOf(node("score_track"))
    if not gauge then return "no score gauge" end
    if not track or not seenUp(node("score_track")) or not rectInside(gauge, track) then
        faults[#faults + 1] = "no track under the gauge " .. rectText(gauge)
    end
    if not rectInside(gauge, panel) or gauge[1] < 4 then
        faults[#faults + 1] = "the gauge " .. rectText(gauge) .. " off the panel " .. rectText(panel)
    end
    local caption, value = rectOf(node("score_text")), rectOf(node("score_value"))
    local apart = math.max(value[1] - caption[3], caption[1] - value[3], value[2] - caption[4], caption[2] - value[4])
    if apart < 4 then faults[#faults + 1] = "SCORE " .. rectText(caption) .. " and its value " .. rectText(value) .. " touch" end
    local tray = rectOf(node("tray"))
    if tray and (tray[2] < panel[2] - 1 or tray[1] < panel[1] - 1 or (side and tray[3] > panel[3] + 1)) then
        faults[#faults + 1] = "the tray " .. rectText(tray) .. " off the panel " .. rectText(panel)
    end
    return joined(faults)
end
-- The room's writing (its labels "WARD_...") that shows, each with its rect.
local function roomWriting()
    local l, out = level(), {}
    local n = l and l:getNext(l)
    while n do
        if n:getName():sub(1, 5) == "WARD_" and seenUp(n) then out[#out + 1] = rectOf(n) end
        n = n:getNext(l)
    end
    return out
end
-- A fault "WHAT (r) WORD TEXT (w)" for each piece of the room's writing
-- that r lies over.
local function overWriting(faults, what, r, word)
    for _, w in ipairs(roomWriting()) do
        if rectsOverlap(r, w) then
            faults[#faults + 1] = what .. " " .. rectText(r) .. " " .. word .. " " .. w[5]:getText() .. " " .. rectText(w)
        end
    end
end
-- The patients' heart rows (the level's nodes "health" that show) clear of
-- the room's writing.
function heartsOverWritingFaults()
    local l, faults, rows = level(), {}, 0
    local n = l and l:getNext(l)
    while n do
        if n:getName() == "health" and not n:isObsolete() and seenUp(n) then
            local heart = n:firstChild()
            while heart do
                local r = heart:isVisible() and rectOf(heart)
                if r then
                    rows = rows + 1
                    overWriting(faults, "a heart", r, "over")
                end
                heart = heart:getSibling()
            end
        end
        n = n:getNext(l)
    end
    if rows == 0 then faults[#faults + 1] = "no hearts" end
    return joined(faults)
end
-- The shop's price tags (pictures named after their group, under the
-- objects on sale) clear of the room's other things and writing.
function priceTagFaults()
    local l = level()
    local faults, tags = {}, 0
    local things = {}
    for _, name in ipairs({ "basin", "telephone", "lamp", "monitor" }) do
        local o = l and l:getObject(name)
        if o then things[#things + 1] = rectOf(o) end
    end
    for _, w in ipairs(roomWriting()) do things[#things + 1] = w end
    local n = l and l:getNext(l)
    while n do
        -- A tag holds its price, a label; the outline named alike does not.
        local price = n:getName() == "bed" and n:firstChild()
        local tag = price and price.getLines and n
        if tag and seenUp(tag) and not tag:isObsolete() then
            tags = tags + 1
            local r = rectOf(tag)
            for _, t in ipairs(things) do
                if rectsOverlap(r, t) then
                    faults[#faults + 1] = "the tag " .. rectText(r) .. " over " .. (t[5].getText and t[5]:getText() or t[5]:getName()) .. " " .. rectText(t)
                end
            end
        end
        n = n:getNext(l)
    end
    if tags == 0 then faults[#faults + 1] = "no price tag" end
    return joined(faults)
end
-- The ward's gurney, once rolled in with its patient, whole in the window
-- and clear of the bar's panel; the challenge's drawer, while it is out,
-- clear of the stands by the top wall.
function wardGurneyAndDrawerFaults()
    local l = level()
    if not l then return "no room" end
    local faults = {}
    local cy, gurney = l:getCharacter("cy"), l:getObject("gurney")
    if not gurney or not cy or cy.state ~= "waiting in queue" then return "the gurney not rolled in with Cy" end
    local r = rectOf(gurney)
    if not rectInside(r, screen()) then faults[#faults + 1] = "the gurney " .. rectText(r) .. " off the screen" end
    local panel = barPanel()
    if panel and rectsOverlap(r, panel) then
        faults[#faults + 1] = "the gurney " .. rectText(r) .. " under the bar " .. rectText(panel)
    end
    local drawer = node("slider")
    local d = drawer and seenUp(drawer) and rectOf(drawer)
    if not d or d[1] >= Kesh.getUnitWidth() then return joined(faults) .. "; the drawer not out" end
    for _, name in ipairs({ "pressure", "reflex" }) do
        local stand = rectOf(l:getObject(name))
        if stand and rectsOverlap(d, stand) then
            faults[#faults + 1] = "the drawer " .. rectText(d) .. " over " .. name .. " " .. rectText(stand)
        end
    end
    return joined(faults)
end
)lua";

// --- The results' buttons, the help list's scroll bar and the shop's tags
// and outlines: the checks of their rows (the rows at the end of kScreens).
const char* const kButtonsBarAndTagsChecks = R"lua(
-- How far apart two rectangles lie (below 0 when they overlap).
local function gapBetween(a, b) return math.max(b[1] - a[3], a[1] - b[3], b[2] - a[4], a[2] - b[4]) end
-- The results: their buttons shown (CONTINUE, and REPLAY on a lost day) at
-- least 6 units from the pictures on the paper (the challenge's disc, the
-- mouse, the face and the coin); the challenge's line whole on the paper,
-- 4 units from the buttons at least and clear of the pictures (a story
-- day's title stands right under its disc).
function resultsButtonsFaults()
    local paper = node("score_window")
    local results = paper and paper:getParent()
    if not results then return "no results" end
    local buttons, pictures, line = {}, {}, nil
    local n = results:getNext(results)
    while n do
        local name = n:getName()
        if not n:isObsolete() and seenUp(n) then
            if name == "continue" or name == "replay" then buttons[#buttons + 1] = rectOf(n)
            elseif name == "challenge" or name == "mouse" or name == "deco" or name == "money_sprite" then
                pictures[#pictures + 1] = rectOf(n)
            elseif name == "challenge_title" and n:getText() ~= "" then line = rectOf(n) end
        end
        n = n:getNext(results)
    end
    local faults = {}
    local function apart(a, b, least)
        if gapBetween(a, b) < least then
            faults[#faults + 1] = a[5]:getName() .. " " .. rectText(a) .. " by " .. b[5]:getName() .. " " .. rectText(b)
        end
    end
    if #buttons == 0 then faults[#faults + 1] = "no buttons" end
    for _, b in ipairs(buttons) do
        for _, p in ipairs(pictures) do apart(p, b, 6) end
    end
    if line then
        if not rectInside(line, rectOf(paper)) then faults[#faults + 1] = "the line " .. rectText(line) .. " off the paper" end
        for _, b in ipairs(buttons) do apart(line, b, 4) end
        for _, p in ipairs(pictures) do apart(line, p, 1) end
    end
    return table.concat(faults, "; ")
end
-- The page: the node "howtoplay" that holds the list (the menu's button
-- of that name does not).
function helpPage()
    local root = shownScene()
    local n = root
    while n do
        local list = n:getName() == "howtoplay" and n:getChild("scroll")
        if list and list.onScrollY then return n, list end
        n = n:getNext(root)
    end
end
-- HOW TO PLAY, its list longer than the page: a scroll bar down the page's
-- right edge from its top to its bottom, its arrows at the ends of its
-- track and its knob on it, each whole on the page and in the window; the
-- list's pictures and texts left of it.
function helpScrollBarFaults()
    local page, list = helpPage()
    if not list or not seenUp(page) then return "no help list" end
    local bar = list.verticalScroll
    if not bar or not seenUp(bar) then return "no scroll bar" end
    local faults, p = {}, rectOf(page)
    local track = rectOf(bar)
    local parts = { { "the track", bar }, { "the up arrow", bar.decreaseButton }, { "the down arrow", bar.increaseButton },
                    { "the knob", bar.button } }
    for _, part in ipairs(parts) do
        local r = part[2] and seenUp(part[2]) and rectOf(part[2])
        if not r then faults[#faults + 1] = part[1] .. " missing"
        elseif not rectInside(r, p) or not rectInside(r, screen()) then
            faults[#faults + 1] = part[1] .. " " .. rectText(r) .. " off the page " .. rectText(p)
        end
    end
    local up, down = rectOf(bar.decreaseButton), rectOf(bar.increaseButton)
    if up and down and (math.abs(up[2] - p[2]) > 2 or math.abs(down[4] - p[4]) > 2) then
        faults[#faults + 1] = "the bar from " .. rectText(up) .. " to " .. rectText(down) .. " not down the page"
    end
    if p[3] - track[3] > 2 then faults[#faults + 1] = "the track " .. rectText(track) .. " off the page's right edge" end
    local item = list.scrollArea:firstChild()
    while item do
        local n = item
        while n do
            local r = n ~= item and rectOf(n)
            if r and r[3] > track[1] + 1 then
                faults[#faults + 1] = n:getName() .. " " .. rectText(r) .. " under the bar " .. rectText(track)
            end
            n = n:getNext(item)
        end
        item = item:getSibling()
    end
    return table.concat(faults, "; ")
end
-- The shop's price tags and outlines (the level's nodes named after the
-- upgrade group of the object they hang on): each price whole on its tag;
-- each outline over an object on sale clear of the room's writing.
function shopTagsAndOutlinesFaults()
    local l = level()
    local faults, tags, outlines = {}, 0, 0
    local n = l and l:getNext(l)
    while n do
        local object = n:getParent()
        if object and object.upgradeGroup and n:getName() == object.upgradeGroup and seenUp(n) and not n:isObsolete() then
            local r, price = rectOf(n), n:firstChild()
            if price and price.getLines then
                tags = tags + 1
                local text = rectOf(price)
                if not rectInside(text, r) then
                    faults[#faults + 1] = "the price " .. rectText(text) .. " off its tag " .. rectText(r)
                end
            else
                outlines = outlines + 1
                overWriting(faults, "the outline", r, "across")
            end
        end
        n = n:getNext(l)
    end
    if tags == 0 or outlines == 0 then faults[#faults + 1] = tags .. " tags, " .. outlines .. " outlines" end
    return table.concat(faults, "; ")
end
)lua";

// The checks of the menu over the map's overlay, of the page beside it
// and of the challenge's drawer as it slides shut (kCoverChecks' rows at
// the end of kScreens), over the observer's helpers and kOwnChecks'.
const char* const kCoverChecks = R"lua(
-- The menu's panel over the map's overlay: each part of the overlay that
-- shows (its plate, the greeting and the controls on it, the logo, the
-- heroine; the sky that spans the window aside) wholly under the panel or
-- wholly clear of it, no sliver cut at the panel's edge.
function overlayCutByTheMenu()
    local menu, overlay = node("main_menu"), node("map_overlay")
    if not menu or not overlay then return "no menu over the overlay" end
    -- The panel: the menu's picture as wide as a panel along its right edge.
    local right, panel, n = rectOf(menu)[3], nil, menu
    while n do
        local r = n.image ~= nil and rectOf(n)
        if r and math.abs(r[3] - right) <= 1 and r[3] - r[1] > 300 then panel = r end
        n = n:getNext(menu)
    end
    if not panel then return "no panel" end
    local faults = {}
    n = overlay:getNext(overlay)
    while n do
        local r = seenUp(n) and rectOf(n)
        if r and r[3] - r[1] < Kesh.getUnitWidth() and rectsOverlap(r, panel) and not rectInside(r, panel) then
            faults[#faults + 1] = n:getName() .. " " .. rectText(r) .. " cut by the panel " .. rectText(panel)
        end
        n = n:getNext(overlay)
    end
    return joined(faults)
end
-- The page beside the menu (the node named that is no button: the menu's
-- switch of the page has its name too) drawn from the window's top to its
-- bottom: no strip of the menu's paper above or below it.
function pageColumnFaults(name)
    local root = shownScene()
    local page = root
    while page and (page:getName() ~= name or page.getEnabled) do page = page:getNext(root) end
    local r = page and seenUp(page) and rectOf(page)
    if not r then return "no " .. name end
    return bareStrips(page, r[1], r[3]) or ""
end
-- The floaters that show (the room's floater layer's labels) clear of the
-- patients' balloons (the level's layer of balloons), which tell what
-- each patient needs. (They rise over the room's writing, as the layout
-- check allows.)
function floatersClearOfTheBalloons()
    local l = room()
    if not l or not l.floaterLayer or not l.balloonLayer then return "no room" end
    local balloons, n = {}, l.balloonLayer:firstChild()
    while n do
        local class = getmetatable(n)
        if class and rawget(class, "__name") == "RequestBalloon" and seenUp(n) then balloons[#balloons + 1] = rectOf(n) end
        n = n:getSibling()
    end
    local faults = {}
    n = l.floaterLayer:firstChild()
    while n do
        local r = n.getText and n:getText() ~= "" and not n:isObsolete() and seenUp(n) and rectOf(n)
        for _, b in ipairs(r and balloons or {}) do
            if rectsOverlap(r, b) then
                faults[#faults + 1] = "'" .. n:getText() .. "' " .. rectText(r) .. " over a balloon " .. rectText(b)
            end
        end
        n = n:getSibling()
    end
    return joined(faults)
end
-- The challenge's drawer on its way back under its round button: closed,
-- between its open place and its closed one.
function drawerSlidingShut()
    local bar, drawer = node("challenge_bar"), node("slider")
    if not bar or not drawer or bar.isOpen then return false end
    return drawer.x > bar.openX + 1 and drawer.x < bar.closedX - 1
end
)lua";

using namespace KeshE2E::EpisodeOne;

// A shape of the window, and the way the game takes it.
struct Shape {
    const char* name;
    int width, height;
    bool fullScreen;
    // The game's units in it: 1024 wide.
    double pixelsPerUnit() const { return width / 1024.0; }
    double unitHeight() const { return height / pixelsPerUnit(); }
    int px(double units) const { return int(units * pixelsPerUnit() + 0.5); }
    // The input that takes this shape in that frame.
    std::string take(int frame) const {
        const std::string f = "frame " + std::to_string(frame);
        if (fullScreen) return f + " keydown alt\n" + f + " key return\n" + f + " keyup alt\n";
        return f + " resize " + std::to_string(width) + " " + std::to_string(height) + "\n";
    }
};
constexpr Shape kWindow43{"4x3", 1024, 768, false}, kWindow1610{"16x10", 1280, 800, false},
    kWindow169{"16x9", 1280, 720, false}, kFullScreen{"fullscreen", 1920, 1080, true};
const Shape kShapes[] = {kWindow43, kWindow1610, kWindow169, kFullScreen};

// The shape the window changes to while the screen shows, and the input that
// changes it: a 4:3 window becomes 16:9, the others 4:3 (full screen left).
const Shape& changedShape(const Shape& shape) { return shape.width * 3 == shape.height * 4 ? kWindow169 : kWindow43; }
std::string changeShape(const Shape& shape, int frame) {
    return shape.fullScreen ? shape.take(frame) : changedShape(shape).take(frame);
}

// A click in that frame on the map's overlay, y units down its 768 (drawn
// about the window's middle at the scale that fits them), in its middle.
std::string overlayClick(const Shape& shape, int frame, double y) {
    const double s = std::min(1.0, shape.unitHeight() / 768);
    return KeshE2E::clickAt(frame, shape.width / 2, shape.px(shape.unitHeight() / 2 + (y - 384) * s));
}
// The overlay's PLAY (160 units down), clicked in that frame.
std::string overlaysPlay(const Shape& shape, int frame) { return overlayClick(shape, frame, 160 + 20); }

// A level start that shows, and says what it should: its PLAY in the
// middle of the window's width, as its plate stands there.
std::string levelStartSays(const std::string& label, const std::string& text) {
    return "dialogs() == 'levelStart' and text('" + label + "') == '" + text +
           "' and math.abs(node('play').screenCenter.x - 512) < 2";
}

// A screen: how the game gets there, and when and what it shows.
struct Screen {
    const char* name;
    // Saves the profile the run starts from under the folder (none: a new
    // player).
    std::function<void(const KeshTest::TempDir&)> profile;
    // The input up to the screen, in frames of stepMs, for the shape.
    std::function<std::string(const Shape&)> input;
    int stepMs;
    // The frame the window takes its shape, the frame the screen is judged,
    // the frame the shape changes while it shows and the frame it is judged
    // again.
    int take, judge, change, judgeAgain;
    // A Lua expression over the observer's helpers that is true while the
    // screen meant shows (and says what it should).
    std::string shows;
    // More frames judged in the shape taken, before the screen (screens on
    // the way to it).
    std::vector<int> before = {};
    // The screen's own check (kOwnChecks): its faults, "" when none.
    std::string ownCheck = "\"\"";
    // The dialog blueprints of the data the screen shows, each among the
    // scene's open dialogs when it is judged.
    std::vector<std::string> opens = {};
};
void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.name; }

std::function<void(const KeshTest::TempDir&)> savedProfile(std::string fields, std::string properties = "") {
    return [fields, properties](const KeshTest::TempDir& dir) { KeshE2E::writeSavedProfile(dir, fields, properties); };
}

// The level start of the day the profile has selected: the overlay's PLAY,
// then Return on the map (frames of 100 ms).
std::string toTheLevelStart(const Shape& shape) { return overlaysPlay(shape, 188) + "frame 260 key return\n"; }

// The profile of a player who has won every day up to the game's last.
const std::string kLastDaysProfile = KeshProfiles::savedProfileText(6, 15);

// Played from a saved profile's text (KeshProfiles).
std::function<void(const KeshTest::TempDir&)> savedPlayers(std::string text) {
    return [text](const KeshTest::TempDir& dir) { KeshE2E::writeSavedPlayers(dir, text); };
}

// A day of episode 1 from the profile of a player who has reached it
// (EpisodeOne::reachedDay): the title's PLAY, Return for its level start
// and Return into its shift, whose first frame is 300 (frames of 100 ms),
// then the shift's input (counted from that frame).
std::function<std::string(const Shape&)> clinicShift(std::string shift) {
    return [shift](const Shape&) {
        return "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n" + KeshE2E::framesLater(shift, 300);
    };
}
std::function<void(const KeshTest::TempDir&)> clinicDayReached(int day) {
    return savedProfile(KeshE2E::EpisodeOne::reachedDay(day), day > 2 ? "hasSeenMinigamesTutorial = { Ointment = true }" : "");
}
const std::string kResultsShow = "dialogs():find('levelDone') ~= nil";

// The fields of the profile of a player who has won episode 2's first
// three days, its fourth open and selected.
const std::string kWardsFourthDay =
    "_unlockedEpisode = 2, _unlockedShift = 4, _episodeId = 2, _shiftId = 4, "
    "neverShowHints = { \"CHALLENGE_MAP_START\" }, seenIntroductionObjects = { \"ward_pills\", \"ward_water\" }, " +
    KeshE2E::episodeRecordsAfterTheFirst("{ hhs = 60, hssa = 1, ntsf = 1, sua = true }, { sua = true }, "
                                         "{ hhs = 60, hssa = 1, ntsf = 1, sua = true }");

// The ward's shop before the second shift shows from this frame (frames of
// 100 ms).
const int kShop = KeshE2E::kSecondShopsFirstFrame;
// The overlay's MENU (680 units down its 768), clicked in that frame.
std::string overlaysMenu(const Shape& shape, int frame) { return overlayClick(shape, frame, 680); }
// The map menu's buttons (five, six once the whole game is played) in the
// column at the left (311 units in): 200 units from the top to 250 from the
// bottom, at least 80 apart about the same middle; the button of that index
// as a click in that frame.
std::string menuButton(const Shape& shape, int index, int frame, int buttons = 5) {
    const double h = shape.unitHeight(), span = std::max(h - 450, (buttons - 1) * 80.0),
                 top = 200 + (h - 450 - span) / 2;
    return KeshE2E::clickAt(frame, shape.px(311), shape.px(top + index * span / (buttons - 1)));
}
// WHO IS WHO's portrait k (of the upper row) as a click in that frame: the
// page stands at the window's left edge in the middle of its height, drawn
// at half its size or smaller, to the window's height and to the width left
// of the menu's panel (383 units).
std::string whoIsWhosPortrait(const Shape& shape, int k, int frame) {
    const double h = shape.unitHeight(), s = std::min({0.5, h / 1536, 383.0 / 780});
    return KeshE2E::clickAt(frame, shape.px((125 + 190 * k) * s), shape.px((h - 1536 * s) / 2 + (453.6 + 70) * s));
}
// Into the shift of the day the profile has selected, in the shape: the
// overlay's PLAY, Return for the level start and Return into the shift,
// whose first frame comes about 290 (frames of 100 ms).
std::string intoTheShift(const Shape& shape) {
    return overlaysPlay(shape, 188) + "frame 260 key return\nframe 270 key return\n";
}
// The ward's opening story, played the first time its first day starts:
// the overlay's PLAY, Return for the level start.
std::string toTheWardOpening(const Shape& shape) { return overlaysPlay(shape, 188) + "frame 205 key return\n"; }
// The ward's last day (episode 2's day 15) from the profile of a player who
// has won every day before it: the title's PLAY, Return for its level
// start, Return into its shop, START at frame 380, the ward's habit
// (ward_habit.h) until the result, continued at frame 1070; the episode's
// end then plays at the reception from about frame 1110 (frames of 100 ms).
std::function<void(const KeshTest::TempDir&)> wardLastDayReached() {
    std::string days;
    for (int day = 1; day < 15; ++day)
        days += std::string(day > 1 ? ", " : "") + "{ hhs = 300, hssa = 3, ntsf = 1, sua = true }";
    return savedProfile("_unlockedEpisode = 2, _unlockedShift = 15, _episodeId = 2, _shiftId = 15, "
                        "neverShowHints = { \"CHALLENGE_MAP_START\" }, m = { [\"\"] = 1000 }, " +
                        KeshE2E::episodeRecordsAfterTheFirst(days));
}
std::string wardLastDayWon(const Shape&) {
    std::string input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n"
                        "frame 379 mousemove 927 743\n" + KeshE2E::wardClick(380, {927, 743});
    for (int f = 420, n = 0; f < 1010; f += 20, ++n) input += KeshE2E::wardHabitRound(n, f);
    return input + "frame 1070 key return\n";
}
const std::string kTwoAtTheDesk = "select(2, patients():gsub(':waiting at checkout:', '')) == 2";
const std::string kDrawerOpen = "scene() == 'game' and dialogs() == '' and node('challenge_bar').isOpen";

const Screen kScreens[] = {
    // A new player's intro: the window takes its shape during the film (full
    // screen by Alt+Return); the heroine's arrival, whole, with its line
    // and the prompt to click.
    {"IntroArrival", nullptr, [](const Shape&) { return std::string(); }, 100, 80, 186, 187, 196,
     "scene() == 'roam' and shown('intro_line') and shownTexts():find('CLICK TO CONTINUE') ~= nil and "
     "room():getCharacter('hero'):toGlobal({ x = 0, y = 0 }).y >= 0"},
    // Level starts: the clinic's second day (a story day with its
    // challenge), its third (a challenge day, one star), its fourth (the
    // visit to the ward) and its fifth (the mouse to catch).
    {"LevelStartStoryDay", clinicDayReached(2), toTheLevelStart, 100, 1, 275, 276, 286,
     levelStartSays("teaser", "EARN A QUICK HEART"), {}, "\"\"", {"levelStart"}},
    {"LevelStartChallengeDay", clinicDayReached(3), toTheLevelStart, 100, 1, 275, 276, 286,
     levelStartSays("teaser", "EARN THE STAR")},
    {"LevelStartWardVisit", clinicDayReached(4), toTheLevelStart, 100, 1, 275, 276, 286,
     levelStartSays("header", "DAY 3 IN THE WARD")},
    {"LevelStartMouseDay", clinicDayReached(5), toTheLevelStart, 100, 1, 275, 276, 286,
     levelStartSays("teaser", "CATCH THE MOUSE")},
    // The game's last day, played in the ward: its day on the map clicked
    // (in 4:3, where the map shows it there).
    {"LevelStartLastDay", savedPlayers(kLastDaysProfile),
     [](const Shape&) { return "frame 188 click 512 175\n" + KeshE2E::clickAt(250, 810, 578); }, 100, 262, 275, 276,
     286, levelStartSays("header", "DAY 60 IN THE WARD")},
    // The results, the window taking its shape while they show (the shifts
    // are played in 4:3, their clicks where the room stands there): a story
    // day won (day 5, three stars and the mouse), a challenge day won (day
    // 3) and one lost on its challenge (day 6: a patient treated twice in a
    // row), and a story day lost (the ward's first, nothing done).
    {"ResultsStoryDayWon", clinicDayReached(5), clinicShift(KeshE2E::EpisodeOne::dayFivesShift()), 100, 740, 760, 761,
     775, kResultsShow, {}, "\"\"", {"levelDone"}},
    {"ResultsChallengeDayWon", clinicDayReached(3),
     clinicShift(chair(24) + couch(26) + couch(28) + desk(90) + chair(120, 1) + xray(122) + xray(140) + desk(190)), 100,
     700, 720, 721, 735, kResultsShow},
    {"ResultsChallengeDayLost", clinicDayReached(6),
     clinicShift(chair(24) + xray(26) + xray(45) + xray(97) + couch(99) + couch(101)), 100, 470, 480, 481, 495,
     kResultsShow},
    {"ResultsStoryDayLost", savedProfile(KeshE2E::kAfterTheFirstEpisode, KeshE2E::kWardOpeningSeen),
     [](const Shape&) { return std::string("frame 188 click 512 175\nframe 205 key return\n"); }, 100, 620, 630, 631,
     645, kResultsShow},
    // The finale from the last day's result on (finale_test.cpp: the shift
    // played in 4:3, the window taking its shape while the result shows):
    // the line that thanks the player, then the credits' end panel.
    {"FinaleCredits", savedPlayers(kLastDaysProfile),
     [](const Shape&) {
         std::string input = "frame 188 click 512 175\n" + KeshE2E::clickAt(250, 810, 578) + "frame 305 key return\n";
         const int clicks[][3] = {{50, 180, 575}, {52, 700, 600}, {62, 260, 575}, {64, 700, 600},
                                  {74, 63, 652},  {76, 700, 600}, {86, 560, 440}};
         for (const auto& c : clicks) input += KeshE2E::clickAt(305 + c[0] - 1, c[1], c[2]);
         return input + "frame 760 key return\n";
     },
     100, 700, 1690, 1691, 1705, "dialogs() == 'credits' and shown('button_continue')", {800}, "\"\"", {"credits"}},
    // The end of an episode at the reception, its line on its plate near
    // the bottom above the prompt to click (the ward's last day won in 4:3,
    // the window taking its shape once its result is continued), and the
    // new wing's line that the menu's CREDITS plays in the reception once
    // every shift is played (the overlay's MENU and CREDITS clicked in 4:3).
    {"EpisodeDoneLine", wardLastDayReached(), wardLastDayWon, 100, 1100, 1125, 1126, 1140,
     "scene() == 'roam' and roomName() == 'reception' and shown('episode_done_line')", {},
     "plateClearOfThePrompt('episode_done_plate')"},
    {"NewWingLine", savedProfile("_unlockedEpisode = 7, _unlockedShift = 1"),
     [](const Shape&) { return std::string("frame 188 click 512 680\nframe 205 click 311 399\n"); }, 100, 220, 300,
     301, 315, "scene() == 'roam' and roomName() == 'reception' and shown('end_line')", {},
     "plateClearOfThePrompt('end_plate')"},
    // The ward's shop before the second shift, reached in a 4:3 window: the
    // window takes its shape while the shop shows.
    {"Shop", savedProfile(KeshE2E::kAfterTheFirstShift), [](const Shape&) { return KeshE2E::kIntoTheSecondShift; },
     100, kShop + 1, kShop + 6, kShop + 7, kShop + 11, "shown('shop_continue')", {}, "shopFaults()"},
    // The map of episode 2 with day 18 selected and badges on both corner
    // buttons: under its overlay, the overlay's PLAY taking it away, the
    // overlay's MENU and the menu's SETTINGS.
    {"Overlay", savedPlayers(KeshE2E::episodeProfileAt(2, 12)), [](const Shape&) { return std::string(); }, 100, 1,
     186, 187, 196, "dialogs() == 'map_overlay'", {}, "mapFaults()", {"map_overlay"}},
    {"Map", savedPlayers(KeshE2E::episodeProfileAt(2, 12)),
     [](const Shape& shape) { return overlaysPlay(shape, 188); }, 100, 1, 215, 216, 226,
     "scene() == 'map' and dialogs() == ''", {}, "mapFaults()"},
    {"Menu", savedPlayers(KeshE2E::episodeProfileAt(2, 12)),
     [](const Shape& shape) { return overlaysMenu(shape, 188); }, 100, 1, 205, 206, 216,
     "dialogs() == 'map_overlay,main_menu'", {}, "mapFaults() .. menuFaults()", {"main_menu"}},
    {"Settings", savedPlayers(KeshE2E::episodeProfileAt(2, 12)),
     [](const Shape& shape) { return overlaysMenu(shape, 188) + menuButton(shape, 1, 200); }, 100, 1, 215, 216, 226,
     "dialogs() == 'map_overlay,main_menu' and shown('settings')", {}, "settingsFaults() .. menuPageFaults('settings')",
     {"settings"}},
    // A new player's intro film, its credits over it: the first lines (4.5
    // to 7 s after the film starts), then those that name the engine, the
    // window taking its shape as they show.
    {"IntroFilmCredits", nullptr, [](const Shape&) { return std::string(); }, 100, 1, 100, 101, 108,
     "scene() == 'roam' and shownTexts():find('THE KESH ENGINE', 1, true) ~= nil", {55, 65}},
    // The overlay's player list, the menu's QUIT question, its pages HOW TO
    // PLAY and WHO IS WHO, a card of WHO IS WHO (ILVARA's, her portrait
    // clicked) and, once the whole game is played, its MUSIC page.
    {"PlayerList", savedPlayers(KeshE2E::episodeProfileAt(2, 12)),
     [](const Shape& shape) { return overlayClick(shape, 198, 114); }, 100, 1, 215, 216, 226,
     "dialogs() == 'map_overlay,player_select'", {}, "\"\"", {"player_select"}},
    {"QuitQuestion", savedPlayers(KeshE2E::episodeProfileAt(2, 12)),
     [](const Shape& shape) { return overlaysMenu(shape, 188) + menuButton(shape, 4, 200); }, 100, 1, 215, 216, 226,
     "dialogs() == 'map_overlay,main_menu,QUESTION_QUIT'", {}, "\"\"", {"yes_no"}},
    {"HowToPlay", savedPlayers(KeshE2E::episodeProfileAt(2, 12)),
     [](const Shape& shape) { return overlaysMenu(shape, 188) + menuButton(shape, 0, 200); }, 100, 1, 215, 216, 226,
     "shown('howtoplay')", {}, "menuPageFaults('howtoplay')", {"howtoplay"}},
    {"WhoIsWho", savedPlayers(KeshE2E::episodeProfileAt(2, 12)),
     [](const Shape& shape) { return overlaysMenu(shape, 188) + menuButton(shape, 2, 200); }, 100, 1, 215, 216, 226,
     "shown('whoiswho')", {}, "menuPageFaults('whoiswho')", {"whoiswho"}},
    {"WhoIsWhoCard", savedPlayers(KeshE2E::episodeProfileAt(2, 12)),
     [](const Shape& shape) {
         return overlaysMenu(shape, 188) + menuButton(shape, 2, 200) + whoIsWhosPortrait(shape, 0, 210);
     },
     100, 1, 230, 231, 241, "shown('whoiswho') and text('name') == 'ILVARA'", {}, "menuPageFaults('whoiswho')",
     {"whoiswho"}},
    {"PlayMusic", savedProfile("_unlockedEpisode = 7, _unlockedShift = 1"),
     [](const Shape& shape) { return overlaysMenu(shape, 188) + menuButton(shape, 4, 200, 6); }, 100, 1, 215, 216,
     226, "shown('playmusic')", {}, "menuPageFaults('playmusic')", {"playmusic"}},
    // The trophy room and the diamond room from the map's corner buttons
    // (a player who has won every day up to the game's last): the trophies
    // revealed, the stopwatch pointed at; the presents.
    {"TrophyRoom", savedPlayers(kLastDaysProfile),
     [](const Shape& shape) {
         return overlaysPlay(shape, 188) + KeshE2E::clickAt(200, shape.px(968), shape.px(56)) +
                KeshE2E::inputAt(330, "mousemove", shape.px(880), shape.px((shape.unitHeight() - 120) / 2 - 180));
     },
     100, 1, 340, 341, 351, "scene() == 'trophies'", {}, "trophyRoomFaults()"},
    {"DiamondRoom", savedPlayers(kLastDaysProfile),
     [](const Shape& shape) { return overlaysPlay(shape, 188) + KeshE2E::clickAt(200, shape.px(864), shape.px(56)); },
     100, 1, 240, 241, 251, "scene() == 'diamond'", {}, "diamondRoomFaults()"},
    // The shop's item dialog, the ward's blue bed clicked in the shop
    // before the second shift (in 4:3; the window takes its shape while the
    // dialog shows).
    {"ShopItem", savedProfile(KeshE2E::kAfterTheFirstShift),
     [](const Shape&) { return KeshE2E::kIntoTheSecondShift + KeshE2E::clickAt(kShop + 6, 280, 308); }, 100,
     kShop + 9, kShop + 14, kShop + 15, kShop + 19, "dialogs() == 'shop_item' and text('header_text') == 'A BLUE BED'",
     {}, "\"\"", {"shop_item"}},
    // A new player's name with a letter left out ("@"), the warning shown
    // (the player list's ADD clicked in 4:3; the window takes its shape as
    // the name is typed).
    {"NewPlayerRefused", savedPlayers(KeshE2E::episodeProfileAt(2, 12)),
     [](const Shape&) { return std::string("frame 198 click 512 114\nframe 206 click 352 612\nframe 214 char ADA@\n"); },
     100, 210, 216, 217, 222, "dialogs():find('new_player', 1, true) ~= nil and shown('refused')", {}, "\"\"",
     {"new_player"}},
    // The map's introduction of the challenge days (day 3 of episode 1
    // open), its overlay's PLAY clicked in 4:3.
    {"ChallengeHint", savedProfile("_unlockedEpisode = 1, _unlockedShift = 3"),
     [](const Shape&) { return std::string("frame 188 click 512 175\n"); }, 100, 190, 200, 201, 211,
     "scene() == 'map' and shown('TIP_TEXT')", {}, "\"\"", {"hint"}},
    // The request for an e-mail address, which the map opens for a profile
    // that asks for it.
    {"EmailRequest", savedProfile("_unlockedEpisode = 2, _unlockedShift = 3", "request_email = true"),
     [](const Shape& shape) { return overlaysPlay(shape, 188); }, 100, 1, 215, 216, 226,
     "dialogs():find('request_email', 1, true) ~= nil", {}, "\"\"", {"request_email"}},
    // The clinic's second day won (clinic_second_day_play.h, played in 4:3):
    // the notice that the shift is over as the last patient pays, and what
    // day 3 brings once the result is continued.
    {"ShiftOver", savedProfile(KeshE2E::ClinicSecondDay::kAfterTheFirstDay),
     [](const Shape&) { return KeshE2E::ClinicSecondDay::kPlay; }, 100, 822, 830, 831, 835,
     "dialogs():find('shift_close', 1, true) ~= nil", {}, "\"\"", {"shift_close"}},
    {"DayThreeUnlocked", savedProfile(KeshE2E::ClinicSecondDay::kAfterTheFirstDay),
     [](const Shape&) { return KeshE2E::ClinicSecondDay::kPlay; }, 100, 1080, 1090, 1091, 1099,
     "dialogs() == 'unlocked'", {}, "\"\"", {"unlocked"}},
    // The opening lines of episode 3 (over the room as its first shift
    // begins) and of episode 6 (after the heroine's gesture), each on its
    // plate clear of the heroine.
    {"PhysioOpeningLine", savedPlayers(KeshE2E::episodeProfileAt(3, 1)), intoTheShift, 100, 1, 305, 306, 312,
     "scene() == 'game' and shown('opening_line')", {}, "plateClearOfTheHeroine('opening_plate')"},
    {"EmergencyLastOpeningLine", savedPlayers(KeshE2E::episodeProfileAt(6, 1)), intoTheShift, 100, 1, 320, 321, 326,
     "scene() == 'game' and shown('opening_line')", {}, "plateClearOfTheHeroine('opening_plate')"},
    // A new player's splash: the story's picture with its subtitle.
    {"Splash", nullptr, [](const Shape&) { return std::string(); }, 100, 1, 15, 16, 22,
     "scene() == 'splash' and shown('sub')", {}, "splashFaults()"},
    // A challenge day's level start over the map of episode 6, and the open
    // drawer of the challenge as each department's challenge day begins
    // (the clinic's, the physiotherapy's and the emergency's), clear of the
    // room's sign and name.
    {"LevelStartLateChallengeDay", savedPlayers(KeshE2E::episodeProfileAt(6, 2)), toTheLevelStart, 100, 1, 275, 276,
     286, levelStartSays("teaser", "HAND OVER A SPLINT AND GAUZE 3 TIMES")},
    {"ChallengeDrawerClinic", clinicDayReached(3), intoTheShift, 100, 1, 318, 319, 330, kDrawerOpen, {},
     "clearOf('slider', { 'sign', 'CLINIC_NAME' })"},
    {"ChallengeDrawerPhysio", savedPlayers(KeshE2E::episodeProfileAt(4, 2)), intoTheShift, 100, 1, 318, 319, 330,
     kDrawerOpen, {}, "clearOf('slider', { 'sign', 'PHYSIO_NAME' })"},
    {"ChallengeDrawerEmergency", savedPlayers(KeshE2E::episodeProfileAt(6, 2)), intoTheShift, 100, 1, 318, 319, 330,
     kDrawerOpen, {}, "clearOf('slider', { 'sign', 'EMERGENCY_NAME' })"},
    // The ward's opening story, its SKIP clear of the chart and its name,
    // and its line on its plate clear of the heroine as she walks in to her
    // place by the bed and stands there.
    {"WardOpeningSkip", savedProfile(KeshE2E::kAfterTheFirstEpisode), toTheWardOpening, 100, 1, 260, 261, 267,
     "scene() == 'game' and shown('skip_story')", {}, "clearOf('skip_story', { 'chart', 'WARD_CHART' })"},
    {"WardOpeningLine", savedProfile(KeshE2E::kAfterTheFirstEpisode), toTheWardOpening, 100, 1, 255, 256, 263,
     "scene() == 'game' and shown('opening_line')", {240, 245, 250}, "plateClearOfTheHeroine('opening_plate')"},
    // The first day of episode 5: its opening line over the room as the
    // shift begins, then its goal in the challenge bar's drawer while the
    // first patients lose hearts side by side.
    {"EmergencyFirstDayGoal", savedPlayers(KeshE2E::episodeProfileAt(5, 1)),
     [](const Shape& shape) { return overlaysPlay(shape, 188) + "frame 260 key return\nframe 270 key return\n"; }, 100,
     1, 395, 396, 405, "scene() == 'game' and dialogs() == '' and not shown('opening_line')", {318}},
    // The first day of episode 4: its opening line near the bottom of the
    // screen, above the window's bottom edge in every shape.
    {"PhysioSecondOpeningLine", savedPlayers(KeshE2E::episodeProfileAt(4, 1)),
     [](const Shape& shape) { return overlaysPlay(shape, 188) + "frame 260 key return\nframe 270 key return\n"; }, 100,
     1, 318, 319, 322, "scene() == 'game' and shown('episode_opening_line')"},
    // Patients waiting in the checkout desk's queue, their places side by
    // side (the shifts played in 4:3, the window taking its shape while
    // they wait): two in the clinic (day 8, each with nine hearts), and Ann,
    // Bo and Cy in the ward (its first day, frames of 50 ms, each with
    // eight, the last of them big); their heart rows apart.
    {"DeskQueueClinic", clinicDayReached(8),
     clinicShift(chair(24) + xray(26) + xray(28) + chair(50) + couch(52) + couch(54)), 100, 380, 412, 413, 420,
     kTwoAtTheDesk, {}, "heartRowsFaults()"},
    {"DeskQueueWard", savedProfile(KeshE2E::kAfterTheFirstEpisode, KeshE2E::kWardOpeningSeen),
     [](const Shape&) {
         return KeshE2E::kIntoTheShift + KeshE2E::framesLater(KeshE2E::kWardPatientsToTheDesk, KeshE2E::kShiftsFirstFrame);
     },
     50, KeshE2E::kShiftsFirstFrame + 60, KeshE2E::kShiftsFirstFrame + 92, KeshE2E::kShiftsFirstFrame + 93,
     KeshE2E::kShiftsFirstFrame + 112, "select(2, patients():gsub(':waiting at checkout:8:', '')) == 3", {},
     "heartRowsFaults()"},
    // A day that brings new products (the physiotherapy's second, a
    // challenge day: episode 4's day 2): as its shift starts, a badge
    // presents each of the two dispensers in turn at the top right, by the
    // challenge's round button, judged as it pops up, stands and shrinks.
    {"NewProductBadges", savedPlayers(KeshE2E::episodeProfileAt(4, 2)), intoTheShift, 100, 1, 318, 319, 321,
     "scene() == 'game' and shown('unlock')", {306, 308, 310, 312, 314, 316},
     "badgeFaults()"},
    // Minigames open over a shift (played in 4:3, the window taking its
    // shape while the game waits to be played), "QUICK: TWO HEARTS!" rising
    // beside them: the syringe's drag game (episode 6's day 9), the cut's
    // numbered stitches and the ankle's ice (day 8), and the clinic's cream
    // game with Ruth's note as she explains it (day 2).
    {"MinigameSyringe", savedPlayers(KeshE2E::episodeProfileAt(6, 13)),
     [](const Shape&) {
         using namespace Emergency2Day9Play;
         return kIntoTheDay + playedSteps({{34, kSeat1, kStitches}, {50, kNowhere, kStitches}});
     },
     100, 356, 366, 367, 381, "minigame() == 'Injection' and text('goal') == 'DRAG THE SYRINGE TO 3 MARKS'", {358}},
    {"MinigameStitches", savedPlayers(KeshE2E::episodeProfileAt(6, 12)),
     [](const Shape&) {
         using namespace EmergencyPlay;
         return kIntoTheDay + playedSteps({{34, kSeat1, kStitches}, {50, kNowhere, kStitches}});
     },
     100, 356, 366, 367, 381, "minigame() == 'Stitches' and text('goal') == 'STITCH THE CUT FROM 1 TO 5'", {358}},
    {"MinigameIce", savedPlayers(KeshE2E::episodeProfileAt(6, 12)),
     [](const Shape&) {
         using namespace EmergencyPlay;
         std::vector<Step> steps = {{34, kSeat1, kStitches}, {50, kNowhere, kStitches}};
         for (int n = 0, x = 130; n < 5; ++n, x += 75) steps.push_back({80 + 2 * n, kNowhere, kGame, x, 170});
         steps.insert(steps.end(), {{122, kNowhere, kStitches}, {128, kSeat1, kStretcher}, {140, kNowhere, kStretcher}});
         return kIntoTheDay + playedSteps(steps);
     },
     100, 462, 472, 473, 487, "minigame() == 'Bruises' and text('goal') == 'RUB ICE ON 3 BRUISES'", {464}},
    {"MinigameCreamExplained", clinicDayReached(2),
     [](const Shape&) {
         return "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n" + chair(342) + xray(344) +
                KeshE2E::inputAt(346, "click", kXrayX, kXrayY) + chair(370, 1) + trolley(372) +
                KeshE2E::inputAt(375, "click", kTrolleyX, kTrolleyY);
     },
     100, 398, 408, 409, 423,
     "minigame() == 'Ointment' and shownTexts():find('PRESS AND DRAG OVER THE RED PATCHES', 1, true) ~= nil"},
    // The map's ball game on a first play, Ruth explaining it (opened in
    // 4:3 by the map's BALL GAME, the window taking its shape meanwhile).
    {"MinigameBallGameExplained", savedProfile("sh = { { { sua = true } } }"),
     [](const Shape&) { return std::string("frame 376 click 512 175\nframe 404 key escape\nframe 412 click 145 718\n"); },
     100, 430, 440, 441, 455,
     "text('goal') == 'CLICK THE 3 BALLS' and shownTexts():find('HI, I AM RUTH!', 1, true) ~= nil"},
    // results and credits
    // The results as they slide in (the shifts played in 4:3, the window
    // taking its shape once the shift is over and changing it mid-slide),
    // the paper whole in the window at either side of its place, with the
    // money and the challenge's disc and title on it: a story day won (day
    // 5, the results from frame 737) and a challenge day lost on its
    // challenge (day 6, from frame 445).
    {"ResultsSlidingStoryDay", clinicDayReached(5), clinicShift(KeshE2E::EpisodeOne::dayFivesShift()), 100, 730,
     743, 744, 746, kResultsShow, {741, 742}, "resultsFaults()"},
    {"ResultsSlidingChallengeDayLost", clinicDayReached(6),
     clinicShift(chair(24) + xray(26) + xray(45) + xray(97) + couch(99) + couch(101)), 100, 440, 451, 452, 454,
     kResultsShow, {449, 450}, "resultsFaults()"},
    // The credits from the map's menu (the window taking its shape on the
    // map): their column in the middle of the window, each line clear of
    // the one above, judged as they begin to scroll and after the window
    // has changed its shape.
    {"CreditsColumn", savedPlayers(KeshE2E::episodeProfileAt(2, 12)),
     [](const Shape& shape) { return overlaysMenu(shape, 188) + menuButton(shape, 3, 200); }, 100, 1, 206, 207, 212,
     "dialogs() == 'map_overlay,main_menu,credits'", {}, "creditsFaults()"},
    // floaters, badges and the ward
    // The floaters over a shift, whole in the window and clear of the
    // panels over the room (the bar, the challenge's button and drawer) and
    // of a gesture's circle (the shifts played in 4:3, the window taking
    // its shape as the floater rises): the first day of episode 5, its
    // first patient sent on at once from the seat by the window's left edge
    // ("QUICK: ONE MORE HEART!"), and a burn's dressing begun as she lies
    // down on the stretcher ("QUICK: TWO HEARTS!" as the dressing's circle
    // opens over her).
    {"FloaterBesideTheBar", savedPlayers(KeshE2E::episodeProfileAt(5, 1)),
     [](const Shape&) {
         using namespace EmergencyPlay;
         return kIntoTheDay + playedSteps({{34, kSeat1, kStitches}});
     },
     100, 325, 330, 331, 336, "shownTexts():find('QUICK: ONE MORE HEART!', 1, true) ~= nil", {}, "floaterFaults()"},
    {"FloaterBesideTheDressingsCircle", savedPlayers(KeshE2E::episodeProfileAt(5, 1)),
     [](const Shape&) {
         using namespace EmergencyPlay;
         return kIntoTheDay + playedSteps({{34, kSeat1, kStitches}, {50, kNowhere, kStitches}, {64, kSeat1, kPlaster},
                                           {82, kNowhere, kPlaster}, {94, kSeat1, kStretcher},
                                           {110, kNowhere, kStretcher}});
     },
     100, 410, 420, 421, 426, "shownTexts():find('QUICK: TWO HEARTS!', 1, true) ~= nil", {}, "floaterFaults()"},
    // The ward's first shift of episode 2 (frames of 50 ms, the window
    // taking its shape as the shift begins): the bar's score gauge on its
    // track in the panel, its caption apart from the score, the tray on the
    // bar; Di's hearts clear of the room's writing.
    {"WardBarAndHearts", savedProfile(KeshE2E::kAfterTheFirstEpisode, KeshE2E::kWardOpeningSeen),
     [](const Shape&) { return KeshE2E::kIntoTheShift; }, 50, KeshE2E::kShiftsFirstFrame + 1,
     KeshE2E::kShiftsFirstFrame + 10, KeshE2E::kShiftsFirstFrame + 11, KeshE2E::kShiftsFirstFrame + 20,
     "roomName() == 'ward'", {}, "barFaults() .. heartsOverWritingFaults()"},
    // The ward's shop before the second shift: the bed's price tag clear of
    // the room's things and writing.
    {"WardShopTags", savedProfile(KeshE2E::kAfterTheFirstShift), [](const Shape&) { return KeshE2E::kIntoTheSecondShift; },
     100, kShop + 1, kShop + 6, kShop + 7, kShop + 11, "shown('shop_continue')", {}, "priceTagFaults()"},
    // The fourth day of episode 2, a challenge day without a shop (frames
    // of 100 ms): the gurney rolled in with Cy whole in the window and
    // clear of the bar, the challenge's drawer, out over the room for the
    // shift's first seconds, clear of the stands.
    {"WardGurneyAndDrawer", savedProfile(kWardsFourthDay), intoTheShift, 100, 1, 322, 323, 327,
     "roomName() == 'ward'", {}, "wardGurneyAndDrawerFaults()"},
    // --- The results' buttons, the help list's scroll bar and the shop's
    // tags and outlines (their checks: kButtonsBarAndTagsChecks).
    // The results' buttons clear of the pictures on their paper: a
    // challenge day won (day 3) and one lost on its challenge (the clinic's
    // day 6), the disc in the middle under the buttons and the line that
    // names the challenge below it, the longest of those lines on the
    // paper (episode 4's day 8, nothing done: "CHALLENGE MISSED: BE AT A
    // FREE STATION BEFORE ITS PATIENT 6 TIMES"), and a story day lost (the
    // ward's first, nothing done).
    {"ResultsButtonsChallengeDayWon", clinicDayReached(3),
     clinicShift(chair(24) + couch(26) + couch(28) + desk(90) + chair(120, 1) + xray(122) + xray(140) + desk(190)), 100,
     700, 720, 721, 735, kResultsShow, {}, "resultsButtonsFaults()"},
    {"ResultsButtonsChallengeDayLost", clinicDayReached(6),
     clinicShift(chair(24) + xray(26) + xray(45) + xray(97) + couch(99) + couch(101)), 100, 470, 480, 481, 495,
     kResultsShow, {}, "resultsButtonsFaults()"},
    {"ResultsButtonsLongChallengeLine", savedPlayers(KeshE2E::episodeProfileAt(4, 8)), intoTheShift, 100, 1, 950, 951,
     960, kResultsShow + " and text('challenge_title'):find('MISSED: BE AT A FREE STATION', 1, true) ~= nil", {},
     "resultsButtonsFaults()"},
    {"ResultsButtonsStoryDayLost", savedProfile(KeshE2E::kAfterTheFirstEpisode, KeshE2E::kWardOpeningSeen),
     [](const Shape&) { return std::string("frame 188 click 512 175\nframe 205 key return\n"); }, 100, 620, 630, 631,
     645, kResultsShow, {}, "resultsButtonsFaults()"},
    // HOW TO PLAY from the map's menu, its scroll bar beside the list.
    {"HowToPlayScrollBar", savedPlayers(KeshE2E::episodeProfileAt(2, 12)),
     [](const Shape& shape) { return overlaysMenu(shape, 188) + menuButton(shape, 0, 200); }, 100, 1, 215, 216, 226,
     "shown('howtoplay')", {}, "helpScrollBarFaults()"},
    // The ward's shop before the second shift: the bed's price on its tag,
    // its outline clear of BED.
    {"ShopTagsAndOutlines", savedProfile(KeshE2E::kAfterTheFirstShift),
     [](const Shape&) { return KeshE2E::kIntoTheSecondShift; }, 100, kShop + 1, kShop + 6, kShop + 7, kShop + 11,
     "shown('shop_continue')", {}, "shopTagsAndOutlinesFaults()"},
    // The menu over the map's overlay, its plate, greeting and controls
    // not cut at the panel's edge; WHO IS WHO's card drawn from the
    // window's top to its bottom beside it; the challenge's drawer as it
    // slides shut under its round button 6 s into a shift (episode 4's day
    // 2), and again once the window has changed its shape and the button
    // has opened it for 3 s.
    {"MenuOverTheWelcome", savedPlayers(KeshE2E::episodeProfileAt(2, 12)),
     [](const Shape& shape) { return overlaysMenu(shape, 188); }, 100, 1, 205, 206, 216,
     "dialogs() == 'map_overlay,main_menu'", {}, "overlayCutByTheMenu()"},
    {"WhoIsWhoCardColumn", savedPlayers(KeshE2E::episodeProfileAt(2, 12)),
     [](const Shape& shape) {
         return overlaysMenu(shape, 188) + menuButton(shape, 2, 200) + whoIsWhosPortrait(shape, 0, 210);
     },
     100, 1, 230, 231, 241, "shown('whoiswho') and text('name') == 'ILVARA'", {}, "pageColumnFaults('whoiswho')"},
    {"ChallengeDrawerSlidingShut", savedPlayers(KeshE2E::episodeProfileAt(4, 2)),
     [](const Shape& shape) {
         const Shape& changed = changedShape(shape);
         return intoTheShift(shape) + KeshE2E::clickAt(362, changed.px(952), changed.px(52));
     },
     100, 1, 356, 357, 394, "drawerSlidingShut()", {355}},
    // The x-ray's cracks game (episode 6's day 6, the shift played in 4:3,
    // the window taking its shape as the heroine walks to the plaster
    // table): "QUICK: TWO HEARTS!" rising from the table as the game opens
    // over it, whole and clear of its panel from its first frame, of the
    // patient's balloon and of the floater before it.
    {"FloaterBesideTheBoneXray", savedPlayers(KeshE2E::episodeProfileAt(6, 9)),
     [](const Shape&) {
         using namespace EmergencyPlay;
         return kIntoTheDay + playedSteps({{34, kSeat1, kStitches}, {50, kNowhere, kStitches},
                                           {78, kNowhere, kGame, 200, 110}, {80, kNowhere, kGame, 330, 60},
                                           {82, kNowhere, kGame, 300, 240}, {112, kNowhere, kStitches},
                                           {118, kSeat1, kPlaster}, {134, kNowhere, kPlaster}});
     },
     100, 430, 442, 443, 450,
     "minigame() == 'BoneXray' and shownTexts():find('QUICK: TWO HEARTS!', 1, true) ~= nil", {438, 439, 440},
     "floaterFaults() .. floatersClearOfTheBalloons()"},
};
std::string screenName(const testing::TestParamInfo<std::tuple<Screen, Shape>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// A Lua expression: the names of those that do not show, apart by commas.
std::string opensShown(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += "'" + name + "', ";
    return "(function() local out = {} for _, n in ipairs({ " + list +
           "}) do if not blueprintShown(n) then out[#out + 1] = n end end return table.concat(out, ',') end)()";
}

class ScreenLayouts : public testing::TestWithParam<std::tuple<Screen, Shape>> {};
INSTANTIATE_TEST_SUITE_P(ScreenLayoutsEndToEnd, ScreenLayouts,
                         testing::Combine(testing::ValuesIn(kScreens), testing::ValuesIn(kShapes)), screenName);

TEST_P(ScreenLayouts, EveryTextAndButtonLiesWholeOnTheScreenInItsPanelAndClearOfTheOthers) {
    const auto& [screen, shape] = GetParam();
    KeshTest::TempDir dir;
    if (screen.profile) screen.profile(dir);
    KeshE2E::Play play;
    play.stepMs = screen.stepMs;
    play.frames = screen.judgeAgain + 1;
    play.input = shape.take(screen.take) + screen.input(shape) + changeShape(shape, screen.change);
    play.shots = screen.before;
    play.shots.insert(play.shots.end(), {screen.judge, screen.judgeAgain});
    // The finale plays a shift and the whole of its credits.
    play.hangGuardSeconds = 3 * KeshE2E::kHangGuardSeconds;
    KeshE2E::observe(dir, play,
                     {.frames = play.shots,
                      .values = {{"shows", screen.shows},
                                 {"shown", "scene() .. ':' .. dialogs()"},
                                 {"height", "Kesh.getUnitHeight()"},
                                 {"items", "layoutItems()"},
                                 {"faults", "layoutFaults()"},
                                 {"own", screen.ownCheck},
                                 {"opens", opensShown(screen.opens)}}});
    KeshTest::writeFile(dir.path() + "/observe.lua",
                        std::string(kOwnChecks) + kButtonsBarAndTagsChecks + kCoverChecks +
                            KeshTest::readFile(dir.path() + "/observe.lua"));
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "screen", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const Shape& changed = shape.fullScreen ? kWindow43 : changedShape(shape);
    struct Judged {
        int frame;
        const Shape& shape;
    };
    std::vector<Judged> judged;
    for (int frame : screen.before) judged.push_back({frame, shape});
    judged.push_back({screen.judge, shape});
    judged.push_back({screen.judgeAgain, changed});
    for (const Judged& j : judged) {
        SCOPED_TRACE(std::string("frame ") + std::to_string(j.frame) + " in " + j.shape.name);
        if (j.frame >= screen.judge) {
            EXPECT_EQ(seen.text(j.frame, "shows"), "true") << "the screen meant, not " << seen.text(j.frame, "shown");
        }
        EXPECT_EQ(seen.number(j.frame, "height"), int(j.shape.unitHeight() + 0.5));
        // A screen of pictures alone (the splash) has none: its own check
        // judges them.
        if (screen.ownCheck == "\"\"") {
            EXPECT_GT(seen.number(j.frame, "items"), 0);
        }
        EXPECT_EQ(seen.text(j.frame, "faults"), "");
        EXPECT_EQ(seen.text(j.frame, "own"), "");
        if (j.frame >= screen.judge) {
            EXPECT_EQ(seen.text(j.frame, "opens"), "") << "dialogs not shown";
        }
        if (const char* keep = std::getenv("KESH_LAYOUT_SHOTS")) {
            std::filesystem::copy_file(dir.path() + "/screen-" + std::to_string(j.frame) + ".png",
                                       std::string(keep) + "/" + screen.name + "-" + shape.name + "-" +
                                           std::to_string(j.frame) + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
}

// Dialog blueprints of the data that no player can open: the map opens
// "memorable_moments" on the command "moments", which no button of the
// data sends.
const char* const kNoWayIn[] = {"memorable_moments"};

// The table reaches every dialog the data has a blueprint for (the game's
// own table of them, as its scripts leave it): each a row's, or one that no
// player can open.
TEST(ScreenLayoutsReach, EveryDialogBlueprintOfTheDataHasARowThatShowsIt) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = 3;
    KeshE2E::observe(dir, play,
                     {.frames = {2},
                      .values = {{"blueprints", "(function() local names = {} for name in pairs(_G.dialogs) do "
                                                "names[#names + 1] = name end table.sort(names) "
                                                "return table.concat(names, ' ') end)()"}}});
    const KeshE2E::Observed seen = KeshE2E::observed(KeshE2E::playTheData(dir, "blueprints", play));
    std::istringstream names(seen.text(2, "blueprints"));
    std::set<std::string> blueprints{std::istream_iterator<std::string>(names), std::istream_iterator<std::string>()};
    ASSERT_GT(blueprints.size(), 10u);
    std::set<std::string> reached(std::begin(kNoWayIn), std::end(kNoWayIn));
    for (const Screen& screen : kScreens) reached.insert(screen.opens.begin(), screen.opens.end());
    for (const std::string& name : blueprints) EXPECT_TRUE(reached.count(name)) << name << " has no row";
    for (const std::string& name : reached) EXPECT_TRUE(blueprints.count(name)) << name << " is no blueprint";
}

}  // namespace screen_layouts_e2e
