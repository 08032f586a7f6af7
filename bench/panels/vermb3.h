/*
 * Holds the numbers as list macros that call their parameter X once per row, then expands the
 * lists at the end with the generator macros of panel_constants.h. The rows do not depend on what
 * X does with them, so the same list can be expanded again with a different macro. Control numbers
 * count within one panel, not through the whole list, so a control is identified only by its panel
 * and number together.
 */
#pragma once
// Numbers of the panels, menu bars, controls and menu items of the panel file "vermb3.uir"
// (the barometer and humidity panel and the load-cell calibration wizard) that the code addresses.
// Each table lists name, number and, for a control, its panel and kind; the panel-constants
// test checks every entry against res/panels, so a number edited in one place fails there.

#include "bench/panels/panel_constants.h"

// The numbers need not be consecutive: 1 is followed by 3, and a row must carry its own number
// rather than rely on its place in the list.
#define VERMB3_PANELS(X)                                                                           \
    X(kHumBaroPanelNumber, 1)                                                                      \
    X(kCalPanelNumber, 3)

// The empty list still has to exist because the expansion below names it; it then yields nothing.
#define VERMB3_MENUBARS(X)

// Number 2 is both kHumBaroPressField and kCalNextButton, told apart by the panel column. The rows
// of the calibration weights follow a pattern: for weight w from 1 to 3 the lamp is 12 + w, the
// volts 16 + 2w and the torque 17 + 2w, so weight 2 has 14, 20 and 21. Remarks inside the list
// need the block form, since a line comment would run on through the backslash and swallow the
// rows after it.
#define VERMB3_CONTROLS(X)                                                                         \
    X(kHumBaroPressField, kHumBaroPanelNumber, 2, numeric)                                         \
    X(kHumBaroPressGauge, kHumBaroPanelNumber, 3, gauge)                                           \
    X(kHumHumidityField, kHumBaroPanelNumber, 4, numeric)                                          \
    X(kHumHumidityGauge, kHumBaroPanelNumber, 5, gauge)                                            \
    X(kHumRoomTempField, kHumBaroPanelNumber, 6, numeric)                                          \
    X(kHumRoomTempGauge, kHumBaroPanelNumber, 7, gauge)                                            \
    X(kHumAuxTempField, kHumBaroPanelNumber, 8, numeric) /* intake-air temperature */              \
    X(kHumAuxTempGauge, kHumBaroPanelNumber, 9, gauge)                                             \
    X(kHumCloseButton, kHumBaroPanelNumber, 10, command)                                           \
    X(kCalNextButton, kCalPanelNumber, 2, command)                                                 \
    X(kCalCalibrateButton, kCalPanelNumber, 3, command)                                            \
    X(kCalOkButton, kCalPanelNumber, 4, command)                                                   \
    X(kCalCancelButton, kCalPanelNumber, 5, command)                                               \
    X(kCalUpperLine, kCalPanelNumber, 6, textmsg)                                                  \
    X(kCalLowerLine, kCalPanelNumber, 7, textmsg)                                                  \
    X(kCalStepIndicator, kCalPanelNumber, 8, numeric)                                              \
    X(kCalLiveVolts, kCalPanelNumber, 9, numeric)                                                  \
    X(kCalOneWeight, kCalPanelNumber, 10,                                                          \
      radio) /* the two options of the one/three weights group */                                  \
    X(kCalThreeWeights, kCalPanelNumber, 11, radio)                                                \
    X(kCalZeroLamp, kCalPanelNumber, 12, led)                                                      \
    X(kCalWeight1Lamp, kCalPanelNumber, 13, led)                                                   \
    X(kCalWeight2Lamp, kCalPanelNumber, 14, led)                                                   \
    X(kCalWeight3Lamp, kCalPanelNumber, 15, led)                                                   \
    X(kCalDoneLamp, kCalPanelNumber, 16, led)                                                      \
    X(kCalZeroVolts, kCalPanelNumber, 17, numeric)                                                 \
    X(kCalWeight1Volts, kCalPanelNumber, 18, numeric)                                              \
    X(kCalWeight1Torque, kCalPanelNumber, 19, numeric)                                             \
    X(kCalWeight2Volts, kCalPanelNumber, 20, numeric)                                              \
    X(kCalWeight2Torque, kCalPanelNumber, 21, numeric)                                             \
    X(kCalWeight3Volts, kCalPanelNumber, 22, numeric)                                              \
    X(kCalWeight3Torque, kCalPanelNumber, 23, numeric)                                             \
    X(kCalTimer, kCalPanelNumber, 24, timer)                                                       \
    X(kCalIntroText, kCalPanelNumber, 25, textmsg)

#define VERMB3_MENU_ITEMS(X)

// Panels and menu bars share a generator because their rows have the same two columns. The panels
// go first, as the control rows name them in their second column.
VERMB3_PANELS(PANEL_CONSTANT)
VERMB3_MENUBARS(PANEL_CONSTANT)
VERMB3_CONTROLS(CONTROL_CONSTANT)
VERMB3_MENU_ITEMS(MENU_ITEM_CONSTANT)
