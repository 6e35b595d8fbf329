/*
 * Reads the Lua global "pixelsPerMeter" as level units per metre, returning 0 without an
 * application, a Lua state or a usable value.
 */
#include "game/world/level/pixels_per_meter.h"

#include <cmath>

#include "core/debug_output.h"
#include "game/world/level/level_notes.h"
#include "script/application.h"
#include "script/lua_state.h"

double pixelsPerMeter() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getLuaState()) return 0.0;
    const Kesh::LuaVar measure = app->getGlobal("pixelsPerMeter");
    // A non-number becomes NaN, which fails the test below and falls through to the one-time note.
    const double perMetre = measure.isNumber() ? measure.toNumber() : NAN;
    if (perMetre > 0.0 && std::isfinite(perMetre)) return perMetre;
    Kesh::outputDebugTextOnce("pixelsPerMeter", "Error: the Lua global \"pixelsPerMeter\" is " +
                                                    LevelNotes::describe(measure) +
                                                    ", not a positive number of level units a metre; no walk is "
                                                    "counted in metres.\n");
    return 0.0;
}
