#pragma once
// Pie charts drawn on a canvas made for them, with an optional legend beside the pie: the
// energy-balance calculator's two pies.

#include "platform/ui/ui.h"

#include <vector>

// What CreatePie answers when the drawn shares add up to more than 100.
constexpr int kPieTooFull = -10000;

// The polygon of one slice of a pie of radius r centred at (r, r): the centre, then points of
// the arc from `angle` to `endAngle` (radians; 0 at the left of the centre, growing clockwise
// through the top). `angle` becomes `endAngle`, the next slice's start.
std::vector<ui::Point> GetArcPoints(int r, double& angle, double endAngle);

// Draws a pie of shares in percent on a new canvas at (top, left) of the panel, titled by its
// label; slices of 0 or less are left out. With the legend the canvas is 200 pixels wider and
// lists each drawn slice as "label (n%)"; no slice runs past the full turn. Returns the canvas's
// control number, or kPieTooFull (nothing drawn) when the shares add up to more than 100.
int CreatePie(int panel, int top, int left, int width, int height, const char* title, int count,
              const int values[], const int colours[], const char* const labels[], bool legend);
