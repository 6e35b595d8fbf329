#pragma once
// The scale of the walks that trophies and challenges count in metres.

// The Lua global "pixelsPerMeter" (level units in a metre) when it is a
// positive finite number; otherwise 0, and no distance counts (named once
// on stderr).
double pixelsPerMeter();
