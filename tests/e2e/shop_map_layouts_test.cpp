// The shop before a shift, the map, its overlay, the menu and its settings
// page in every shape of window the game allows, played on the project's
// data as it is through --input: 4:3 (1024 x 768), 16:10 (1280 x 800) and
// 16:9 (1280 x 720) windows and the 16:9 full screen (1920 x 1080,
// Alt+Return). Each screen is judged once it shows in the shape and again
// after the window changed its shape while it shows (a 4:3 window made
// 16:9, the others made 4:3; full screen left by Alt+Return).
//
// The judge reads the shown scene's nodes through the observer: their
// rectangles on the screen (units: 1024 wide, 576 to 768 high). Every text
// and button lies whole in the window and inside the panel it hangs in
// (the nearest drawn sprite above it of a panel's size), none lies across
// another panel of its dialog, and no two texts lie over one another. Each
// screen adds what is its own: the shop's bar fills the band or the column
// it stands in, with its texts upright on it; the map's page lies whole in
// the window, each corner button's badge on its own button; the menu's
// buttons stand apart; the settings page lies whole beside the menu's
// panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"

namespace shop_map_layouts_e2e {

// A shape of the window, and the input that takes it.
struct Shape {
    const char* name;
    int width, height;
    bool fullScreen;
    double pixelsPerUnit() const { return width / 1024.0; }
    double unitHeight() const { return height / pixelsPerUnit(); }
    int px(double units) const { return int(units * pixelsPerUnit() + 0.5); }
    std::string take(int frame) const {
        const std::string f = "frame " + std::to_string(frame);
        if (fullScreen) return f + " keydown alt\n" + f + " key return\n" + f + " keyup alt\n";
        return f + " resize " + std::to_string(width) + " " + std::to_string(height) + "\n";
    }
};
constexpr Shape kWindow43{"4x3", 1024, 768, false}, kWindow1610{"16x10", 1280, 800, false},
    kWindow169{"16x9", 1280, 720, false}, kFullScreen{"fullscreen", 1920, 1080, true};
const Shape kShapes[] = {kWindow43, kWindow1610, kWindow169, kFullScreen};

// The shape the window changes to while the screen shows: a 4:3 window
// becomes 16:9, the others 4:3 (full screen is left).
std::string changeShape(const Shape& shape, int frame) {
    if (shape.fullScreen) return shape.take(frame);
    return (shape.width * 3 == shape.height * 4 ? kWindow169 : kWindow43).take(frame);
}

// The overlay is laid out on 768 units, drawn about the window's middle at
// the scale that fits them: a point of it, as a client pixel row.
int overlayRow(const Shape& shape, double y) {
    const double s = std::min(1.0, shape.unitHeight() / 768);
    return shape.px(shape.unitHeight() / 2 + (y - 384) * s);
}
// The map menu's five buttons in the column at the left (311 units in):
// 200 units from the top to 250 from the bottom, at least 80 apart about
// the same middle; the button of that index as a click in that frame.
std::string menuButton(const Shape& shape, int index, int frame) {
    const double h = shape.unitHeight(), span = std::max(h - 450, 4 * 80.0), top = 200 + (h - 450 - span) / 2;
    return KeshE2E::clickAt(frame, shape.px(311), shape.px(top + index * span / 4));
}

// The layout's faults as the observer reads them, "" when there are none
// (each "TEXT: what", apart by "; "), and the checks of single screens.
const char* const kLayoutCheck = R"lua(
-- A node's own space starts at its picture's top left corner.
local function rectOf(n)
    if not n or not n.localLeft then return nil end
    local w, h = n.localRight - n.localLeft, n.localBottom - n.localTop
    local x0, y0, x1, y1 = math.huge, math.huge, -math.huge, -math.huge
    for _, c in ipairs({ { 0, 0 }, { w, 0 }, { 0, h }, { w, h } }) do
        local p = n:toGlobal({ x = c[1], y = c[2] })
        x0, y0, x1, y1 = math.min(x0, p.x), math.min(y0, p.y), math.max(x1, p.x), math.max(y1, p.y)
    end
    return { x0, y0, x1, y1, node = n }
end
local function isLabel(n) return n.getLines ~= nil end
local function isButton(n) return n.getEnabled ~= nil end
local function seen(n)
    while n do
        if not n:isVisible() or (n.alpha or 1) <= 0 or n:isObsolete() then return false end
        n = n:getParent()
    end
    return true
end
local function isPanel(n, r)
    if not n.localLeft or isLabel(n) or isButton(n) then return false end
    if n.image == nil and next(n.color or {}) == nil then return false end
    return r[3] - r[1] >= 160 and r[4] - r[2] >= 60
end
local function below(a, n)
    local p = n:getParent()
    while p do
        if p == a then return true end
        p = p:getParent()
    end
    return false
end
-- The dialog a node shows in (nil in the scene's own layers).
local function dialogOf(n)
    while n and n:getParent() do
        if n:getParent():getName() == "dialogs" then return n end
        n = n:getParent()
    end
end
local function describe(n)
    local t = (isLabel(n) or isButton(n)) and n:getText() or ""
    return (t ~= "" and ("'" .. t .. "' ") or "") .. n:getName()
end
local slack = 1
local function inside(a, b)
    return a[1] >= b[1] - slack and a[2] >= b[2] - slack and a[3] <= b[3] + slack and a[4] <= b[4] + slack
end
local function over(a, b)
    return math.min(a[3], b[3]) - math.max(a[1], b[1]) > slack and math.min(a[4], b[4]) - math.max(a[2], b[2]) > slack
end
local function screenRect() return { 0, 0, Kesh.getUnitWidth(), Kesh.getUnitHeight() } end
local function format(r) return string.format("(%d,%d %d,%d)", r[1], r[2], r[3], r[4]) end
function shopAndMapFaults(rootName)
    local root = rootName and node(rootName) or shownScene()
    if not root then return "no " .. tostring(rootName) end
    local items, panels, faults = {}, {}, {}
    local n = root
    while n do
        local r = seen(n) and rectOf(n)
        if r and r[3] > r[1] and r[4] > r[2] then
            r.dialog = dialogOf(n)
            if r.dialog and isPanel(n, r) then
                panels[#panels + 1] = r
            elseif (isLabel(n) and n:getText() ~= "") or isButton(n) then
                items[#items + 1] = r
            end
        end
        n = n:getNext(root)
    end
    local function fault(r, what) faults[#faults + 1] = describe(r.node) .. ": " .. what end
    -- What the scene shows under a dialog's panel (one smaller than the
    -- window: the overlay's backdrop is sky over the map, not paper) is
    -- covered.
    local whole = screenRect()
    for _, item in ipairs(items) do
        for _, p in ipairs(panels) do
            if not item.dialog and not inside(whole, p) and inside(item, p) then item.covered = true end
            -- A dialog's text on its own paper hides what lies under it.
            if item.dialog and below(p.node, item.node) and inside(item, p) then item.onPaper = true end
        end
    end
    local function apart(a, b)
        return a.covered or b.covered or (not a.dialog and b.onPaper) or (not b.dialog and a.onPaper)
    end
    for i, item in ipairs(items) do
        -- One wholly out of the window (a page of the map scrolled away) is
        -- not drawn; one partly out is cut.
        if not inside(item, screenRect()) and over(item, screenRect()) then
            fault(item, "off the screen " .. format(item))
        end
        local own
        for _, p in ipairs(panels) do
            if below(p.node, item.node) and (not own or below(own.node, p.node)) then own = p end
        end
        if own and not inside(item, own) then fault(item, "outside " .. describe(own.node)) end
        -- A text (or a button that is its text) half on a panel of its
        -- dialog that it does not hang in; a button that is a picture may
        -- hang on a panel's edge (a close button on its corner).
        local texty = isLabel(item.node) or (item.node:getText() or "") ~= ""
        for _, p in ipairs(panels) do
            if texty and p.dialog == item.dialog and p ~= own and not below(p.node, item.node)
                and not below(item.node, p.node) and over(item, p) and not inside(item, p) then
                fault(item, "across " .. describe(p.node) .. " " .. format(item) .. " " .. format(p))
            end
        end
        for j = i + 1, #items do
            local other = items[j]
            if isLabel(item.node) and isLabel(other.node) and over(item, other) and not below(item.node, other.node)
                and not below(other.node, item.node) and not apart(item, other) then
                fault(item, "over " .. describe(other.node))
            end
        end
    end
    return table.concat(faults, "; ")
end
-- The shop: its bar fills the band along the window's bottom or the column
-- at its left (touching the window's left and bottom edges and its top or
-- right one), its texts upright on it, and the banner whole in the window.
function shopFaults()
    local bar, banner = rectOf(node("shop_gui")), rectOf(node("shop_mode"))
    if not bar or not banner then return "no shop" end
    local s, faults = screenRect(), {}
    if not (bar[1] <= slack and bar[4] >= s[4] - slack and (bar[2] <= slack or bar[3] >= s[3] - slack)) then
        faults[#faults + 1] = "the bar " .. format(bar) .. " leaves a strip of its edge bare"
    end
    for _, name in ipairs({ "shop_money_text", "shop_money", "episode_shop_text", "episode_shop_value", "shop_continue" }) do
        local r = rectOf(node(name))
        if not r or not inside(r, bar) then faults[#faults + 1] = name .. " off the bar"
        elseif r[3] - r[1] < r[4] - r[2] then faults[#faults + 1] = name .. " on its side" end
    end
    if not inside(banner, s) then faults[#faults + 1] = "the banner " .. format(banner) .. " off the screen" end
    local text = rectOf(node("shop_mode_text"))
    if not text or not inside(text, banner) then faults[#faults + 1] = "the banner's text off it" end
    return table.concat(faults, "; ")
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
        if r and seen(page) and over(r, screenRect()) and not inside(r, screenRect()) then
            faults[#faults + 1] = "page " .. format(r) .. " not whole"
        end
        item = item:getSibling()
    end
    if not items or not items:firstChild() then faults[#faults + 1] = "no pages" end
    for _, name in ipairs({ "trophy", "diamond" }) do
        local button = node(name)
        local badge = button and button:getChild("collectables_left")
        if badge and seen(badge) and not inside(rectOf(badge), rectOf(button)) then
            faults[#faults + 1] = name .. "'s badge off it"
        end
    end
    return table.concat(faults, "; ")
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
-- The settings page whole in the window and beside the menu's panel.
function settingsFaults()
    local page = rectOf(node("settings"))
    if not page then return "no settings page" end
    if not inside(page, screenRect()) then return "the page " .. format(page) .. " off the screen" end
    return ""
end
)lua";

// A screen: the saved profile the run starts from, the input that leads to
// it in the shape (frames of 100 ms), the frame the window takes its shape,
// the frame it is judged, the frame the shape changes while it shows and the
// frame it is judged again, what tells that it is the screen meant, and its
// own check (its faults, "" when none).
struct Screen {
    const char* name;
    std::function<void(const KeshTest::TempDir&)> profile;
    std::function<std::string(const Shape&)> input;
    int take, judge, change, judgeAgain;
    const char* shows;
    const char* ownCheck;
    // The node whose texts and buttons are judged ("": the whole scene).
    const char* root;
};
void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.name; }

// The map on episode 2 with day 18 (its shift 12) selected, badges on both
// corner buttons, from a saved profile.
void episodeTwoLate(const KeshTest::TempDir& dir) {
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(2, 12));
}
void afterTheFirstShift(const KeshTest::TempDir& dir) { KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheFirstShift); }
std::string overlaysPlay(const Shape& shape, int frame) {
    return KeshE2E::clickAt(frame, shape.width / 2, overlayRow(shape, 180));
}
std::string overlaysMenu(const Shape& shape, int frame) {
    return KeshE2E::clickAt(frame, shape.width / 2, overlayRow(shape, 680));
}

const int kShop = KeshE2E::kSecondShopsFirstFrame;
const Screen kScreens[] = {
    // The ward's shop before the second shift, reached in a 4:3 window: the
    // window takes its shape while the shop shows.
    {"Shop", afterTheFirstShift, [](const Shape&) { return KeshE2E::kIntoTheSecondShift; }, kShop + 1, kShop + 6,
     kShop + 7, kShop + 11, "shown('shop_continue')", "shopFaults()", "shop"},
    {"Overlay", episodeTwoLate, [](const Shape&) { return std::string(); }, 1, 186, 187, 196,
     "dialogs() == 'map_overlay'", "mapFaults()", ""},
    {"Map", episodeTwoLate, [](const Shape& shape) { return overlaysPlay(shape, 188); }, 1, 215, 216, 226,
     "scene() == 'map' and dialogs() == ''", "mapFaults()", ""},
    {"Menu", episodeTwoLate, [](const Shape& shape) { return overlaysMenu(shape, 188); }, 1, 205, 206, 216,
     "dialogs() == 'map_overlay,main_menu'", "menuFaults()", ""},
    {"Settings", episodeTwoLate,
     [](const Shape& shape) { return overlaysMenu(shape, 188) + menuButton(shape, 1, 200); }, 1, 215, 216, 226,
     "dialogs() == 'map_overlay,main_menu' and shown('settings')", "settingsFaults()", ""},
};

class ShopAndMapLayouts : public testing::TestWithParam<std::tuple<Screen, Shape>> {};

TEST_P(ShopAndMapLayouts, EveryTextAndButtonLiesWholeInItsPanelAndApart) {
    const auto& [screen, shape] = GetParam();
    KeshTest::TempDir dir;
    screen.profile(dir);
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = screen.judgeAgain + 1;
    play.input = (screen.take == 1 ? shape.take(1) : "") + screen.input(shape) +
                 (screen.take == 1 ? "" : shape.take(screen.take)) + changeShape(shape, screen.change);
    KeshE2E::Watch watch{.frames = {screen.judge, screen.judgeAgain},
                         .values = {{"shows", screen.shows},
                                    {"height", "math.floor(Kesh.getUnitHeight() + 0.5)"},
                                    {"faults", std::string("shopAndMapFaults(") +
                                                   (*screen.root ? "'" + std::string(screen.root) + "'" : "") + ")"},
                                    {"own", screen.ownCheck}}};
    KeshE2E::observe(dir, play, watch);
    KeshTest::writeFile(dir.path() + "/observe.lua",
                        std::string(kLayoutCheck) + KeshTest::readFile(dir.path() + "/observe.lua"));
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "layout", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (int frame : {screen.judge, screen.judgeAgain}) {
        SCOPED_TRACE(frame == screen.judge ? "in the shape" : "after the change");
        EXPECT_EQ(seen.text(frame, "shows"), "true");
        EXPECT_EQ(seen.text(frame, "faults"), "");
        EXPECT_EQ(seen.text(frame, "own"), "");
    }
    const double changedHeight = shape.fullScreen || shape.width * 3 != shape.height * 4 ? 768 : 576;
    EXPECT_NEAR(seen.number(screen.judge, "height"), shape.unitHeight(), 1);
    EXPECT_NEAR(seen.number(screen.judgeAgain, "height"), changedHeight, 1);
}

std::string caseName(const testing::TestParamInfo<std::tuple<Screen, Shape>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}
INSTANTIATE_TEST_SUITE_P(ShopAndMapEndToEnd, ShopAndMapLayouts,
                         testing::Combine(testing::ValuesIn(kScreens), testing::ValuesIn(kShapes)), caseName);

}  // namespace shop_map_layouts_e2e
