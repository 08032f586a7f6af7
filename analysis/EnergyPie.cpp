// Pie charts on a canvas: each slice a filled polygon, the legend beside it.

#include "analysis/EnergyPie.h"

#include "platform/core/convert.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

std::vector<ui::Point> GetArcPoints(int r, double& angle, double endAngle) {
    std::vector<ui::Point> points{{r, r}};
    auto at = [r](double a) {
        return ui::Point{conv::toInt<int>(r - r * std::cos(a)),
                         conv::toInt<int>(r - r * std::sin(a))};
    };
    // The step grows with the pie, so a pie of any size has about the same number of points; a
    // pie of no size has only its end.
    const double step = r * 0.0005;
    if (step > 0.0)
        for (double a = angle; a < endAngle; a += step)
            points.push_back(at(a));
    points.push_back(at(endAngle));
    angle = endAngle;
    return points;
}

int CreatePie(int panel, int top, int left, int width, int height, const char* title, int count,
              const int values[], const int colours[], const char* const labels[], bool legend) {
    long long sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    if (sum > 100) return kPieTooFull;

    const int canvas =
        ui::newCtrl(panel, ui::KIND_CANVAS, title, top, left, legend ? width + 200 : width, height);
    if (canvas < 0) return canvas;
    ui::setCtrlAttribute(panel, canvas, ui::ATTR_LABEL_LEFT, left + width / 2);
    ui::setCtrlAttribute(panel, canvas, ui::ATTR_LABEL_BGCOLOR, ui::COLOR_TRANSPARENT);
    int pen = ui::COLOR_BLACK;
    ui::getCtrlAttribute(panel, canvas, ui::ATTR_PEN_COLOR, pen);

    const int r = std::min(width, height) / 2;
    double angle = 0.0;
    int k = 0;
    for (int i = 0; i < count; ++i) {
        if (values[i] <= 0) continue;
        // A share left out for being negative leaves the others more than a whole pie: the
        // slices stop at the full turn instead of painting over the first ones.
        const double end =
            std::min(angle + values[i] * 2.0 * std::numbers::pi / 100.0, 2.0 * std::numbers::pi);
        ui::setCtrlAttribute(panel, canvas, ui::ATTR_PEN_FILL_COLOR, colours[i]);
        if (end > angle) {
            const std::vector<ui::Point> slice = GetArcPoints(r, angle, end);
            ui::canvasDrawPoly(panel, canvas, slice.data(), static_cast<int>(slice.size()), true,
                               ui::DRAW_FRAME_AND_FILL);
        }
        if (legend) {
            const int y = top < 150 ? top + 20 * (k - 1) : 22 + 20 * k;
            ui::canvasDrawRect(panel, canvas, {y, width + 20, 15, 15}, ui::DRAW_FRAME_AND_FILL);
            const std::string text = conv::format("%s (%d%%)", labels[i], values[i]);
            ui::canvasDrawText(panel, canvas, text, {width + 40, y});
        }
        ++k;
    }
    return canvas;
}
