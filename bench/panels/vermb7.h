/*
 * Collects the numbers in four lists whose rows are handed to a macro parameter X, and expands
 * each list once with a generator from panel_constants.h. The report window, its pages, the print
 * pages and the print settings are separate panels, so controls for the same quantity on screen
 * and on paper have their own rows, numbers and often kinds. Control numbers start afresh in each
 * panel and must be used with the panel of their row. Two runs of print settings are listed only
 * by their first and last number, and the numbers between them are reached by counting.
 */
#pragma once
// Numbers of the panels, menu bars, controls and menu items of the panel file "vermb7.uir"
// (the test report window with its three pages, the two print pages, the print settings and
// the report menu bar) that the code addresses.
// Each table lists name, number and, for a control, its panel and kind; the panel-constants
// test checks every entry against res/panels, so a number edited in one place fails there.

#include "bench/panels/panel_constants.h"

// The three tab pages are panels in their own right, 5 to 7, beside the window kReportPanel that
// holds the tab control. A control on a page is therefore addressed through the page and not
// through the window: kTab1Graph belongs to panel 5, while number 2 in panel 4 is kRepTab. The
// same care is needed between the print pages, where number 15 is the graph kPrn1Graph on panel 1
// but the table kPrn2Table on panel 2.
#define VERMB7_PANELS(X)                                                                           \
    X(kPrintPage1Panel, 1)                                                                         \
    X(kPrintPage2Panel, 2)                                                                         \
    X(kPrintSettPanel, 3)                                                                          \
    X(kReportPanel, 4)                                                                             \
    X(kReportGraphPage, 5)                                                                         \
    X(kReportResultsPage, 6)                                                                       \
    X(kReportCommentPage, 7)

// A menu bar row has the two columns of a panel row, which is why the same generator can expand
// both lists. Number 1 also belongs to kPrintPage1Panel, so the number alone does not tell a menu
// bar from a panel; the code has to use the constant that fits the kind of object it wants.
#define VERMB7_MENUBARS(X) X(kReportMenuBar, 1)

// Screen and print numbers cannot be derived from each other by a fixed offset: kTab1HydrMaxFlow
// 20 becomes 27 in print (+7), kTab1HydrTestFlow 23 becomes 31 (+8) and kTab1HydrEfficiency 27
// becomes 30 (+3). Their kinds differ too, since these three are numeric on screen and textmsg in
// print. In the print settings, text n counted from 0 is 7 + n, so n = 8 gives kSettWeb at 15, and
// option n is 16 + n, so n = 4 gives kSettPrintNumeric at 20. The runs touch each other and
// kSettClose at 21, so neither can grow without renumbering.
#define VERMB7_CONTROLS(X)                                                                         \
    X(kRepTab, kReportPanel, 2, tab)                                                               \
    X(kRepCloseButton, kReportPanel, 3, command)                                                   \
    X(kTab1Graph, kReportGraphPage, 2, graph)                                                      \
    X(kTab1EngineText, kReportGraphPage, 3, textbox)                                               \
    X(kTab1TestSettTitle, kReportGraphPage, 4, textmsg)                                            \
    X(kTab1StartRpm, kReportGraphPage, 5, numeric)                                                 \
    X(kTab1StopRpm, kReportGraphPage, 6, numeric)                                                  \
    X(kTab1StepRpm, kReportGraphPage, 7, numeric)                                                  \
    X(kTab1Deviation, kReportGraphPage, 8, numeric)                                                \
    X(kTab1SecStable, kReportGraphPage, 9, numeric)                                                \
    X(kTab1MaxTorque, kReportGraphPage, 10, numeric)                                               \
    X(kTab1MaxTorqueRpm, kReportGraphPage, 11, numeric)                                            \
    X(kTab1MaxPower, kReportGraphPage, 12, numeric)                                                \
    X(kTab1MaxPowerRpm, kReportGraphPage, 13, numeric)                                             \
    X(kTab1TorqueUnit1, kReportGraphPage, 14, textmsg)                                             \
    X(kTab1TorqueUnit2, kReportGraphPage, 15, textmsg)                                             \
    X(kTab1PowerUnit1, kReportGraphPage, 16, textmsg)                                              \
    X(kTab1PowerUnit2, kReportGraphPage, 17, textmsg)                                              \
    X(kTab1MaxRatingsTitle, kReportGraphPage, 18, textmsg)                                         \
    X(kTab1GraphTitle, kReportGraphPage, 19, textmsg)                                              \
    X(kTab1HydrMaxFlow, kReportGraphPage, 20, numeric)                                             \
    X(kTab1HydrMaxPress, kReportGraphPage, 21, numeric)                                            \
    X(kTab1HydrMaxTemp, kReportGraphPage, 22, numeric)                                             \
    X(kTab1HydrTestFlow, kReportGraphPage, 23, numeric)                                            \
    X(kTab1HydrTestDruk, kReportGraphPage, 24, numeric)                                            \
    X(kTab1HydrTestOlieT, kReportGraphPage, 25, numeric)                                           \
    X(kTab1HydrOilType, kReportGraphPage, 26, string)                                              \
    X(kTab1HydrEfficiency, kReportGraphPage, 27, numeric)                                          \
    X(kTab1PointSelector, kReportGraphPage, 28, ring)                                              \
    X(kTab1PressureTable, kReportGraphPage, 29, table)                                             \
    X(kTab2Table, kReportResultsPage, 2, table)                                                    \
    X(kTab2Title, kReportResultsPage, 3, textmsg)                                                  \
    X(kTab3CommentBox, kReportCommentPage, 2, textbox)                                             \
    X(kTab3SaveButton, kReportCommentPage, 3, command)                                             \
    X(kTab3ClearButton, kReportCommentPage, 4, command)                                            \
    X(kTab3Title, kReportCommentPage, 5, textmsg)                                                  \
    X(kPrnLogo, kPrintPage1Panel, 2, picture)                                                      \
    X(kPrnCaption, kPrintPage1Panel, 3, textmsg)                                                   \
    X(kPrnCompany, kPrintPage1Panel, 4, textmsg)                                                   \
    X(kPrnAddress, kPrintPage1Panel, 5, textmsg)                                                   \
    X(kPrnCountry, kPrintPage1Panel, 6, textmsg)                                                   \
    X(kPrnPhoneFax, kPrintPage1Panel, 7, textmsg)                                                  \
    X(kPrnEmail, kPrintPage1Panel, 8, textmsg)                                                     \
    X(kPrnTestReport, kPrintPage1Panel, 9, textmsg)                                                \
    X(kPrnDate, kPrintPage1Panel, 10, string)                                                      \
    X(kPrnEngineName, kPrintPage1Panel, 11, string)                                                \
    X(kPrnEngineType, kPrintPage1Panel, 12, string)                                                \
    X(kPrnTestedBy, kPrintPage1Panel, 13, string)                                                  \
    X(kPrnTestFile, kPrintPage1Panel, 14, string)                                                  \
    X(kPrn1Graph, kPrintPage1Panel, 15, graph)                                                     \
    X(kPrn1MaxTorque, kPrintPage1Panel, 16, textmsg)                                               \
    X(kPrn1MaxPower, kPrintPage1Panel, 17, textmsg)                                                \
    X(kPrn1TorqueUnit, kPrintPage1Panel, 18, textmsg)                                              \
    X(kPrn1PowerUnit, kPrintPage1Panel, 19, textmsg)                                               \
    X(kPrn1MaxRatingsTitle, kPrintPage1Panel, 20, textmsg)                                         \
    X(kPrn1TestSettTitle, kPrintPage1Panel, 21, textmsg)                                           \
    X(kPrn1StartRpm, kPrintPage1Panel, 22, textmsg)                                                \
    X(kPrn1StopRpm, kPrintPage1Panel, 23, textmsg)                                                 \
    X(kPrn1StepRpm, kPrintPage1Panel, 24, textmsg)                                                 \
    X(kPrn1Deviation, kPrintPage1Panel, 25, textmsg)                                               \
    X(kPrn1SecStable, kPrintPage1Panel, 26, textmsg)                                               \
    X(kPrn1HydrMaxFlow, kPrintPage1Panel, 27, textmsg)                                             \
    X(kPrn1HydrMaxPress, kPrintPage1Panel, 28, textmsg)                                            \
    X(kPrn1HydrMaxTemp, kPrintPage1Panel, 29, textmsg)                                             \
    X(kPrn1HydrEfficiency, kPrintPage1Panel, 30, textmsg)                                          \
    X(kPrn1HydrTestFlow, kPrintPage1Panel, 31, textmsg)                                            \
    X(kPrn1HydrTestDruk, kPrintPage1Panel, 32, textmsg)                                            \
    X(kPrn1HydrTestOlieT, kPrintPage1Panel, 33, textmsg)                                           \
    X(kPrn1HydrOilType, kPrintPage1Panel, 34, textmsg)                                             \
    X(kPrn1PressureTable, kPrintPage1Panel, 35, table)                                             \
    X(kPrn1CommentTitle, kPrintPage1Panel, 36, textmsg)                                            \
    X(kPrn1CommentBox, kPrintPage1Panel, 37, textbox)                                              \
    X(kPrn1PowerTorqueTitle, kPrintPage1Panel, 38, textmsg)                                        \
    X(kPrn1CloseButton, kPrintPage1Panel, 39, command)                                             \
    X(kPrn2Table, kPrintPage2Panel, 15, table)                                                     \
    X(kPrn2NumValTitle, kPrintPage2Panel, 16, textmsg)                                             \
    X(kPrn2Legend, kPrintPage2Panel, 17, textbox)                                                  \
    X(kPrn2CloseButton, kPrintPage2Panel, 18, command)                                             \
    X(kSettLogoRing, kPrintSettPanel, 2, ring)                                                     \
    X(kSettLogoPath, kPrintSettPanel, 3, string)                                                   \
    X(kSettBrowse, kPrintSettPanel, 4, command)                                                    \
    X(kSettAddPicture, kPrintSettPanel, 5, command)                                                \
    X(kSettDeletePicture, kPrintSettPanel, 6, command)                                             \
    X(kSettCompanyName, kPrintSettPanel, 7,                                                        \
      string) /* 7..15: the nine letterhead texts in table order */                                \
    X(kSettWeb, kPrintSettPanel, 15, string)                                                       \
    X(kSettPrintCurve, kPrintSettPanel, 16, checkbox) /* 16..20: the five options in key order */  \
    X(kSettPrintNumeric, kPrintSettPanel, 20, checkbox)                                            \
    X(kSettClose, kPrintSettPanel, 21, command)                                                    \
    X(kSettPage1Title, kPrintSettPanel, 22, textmsg)                                               \
    X(kSettPage2Title, kPrintSettPanel, 23, textmsg)

// The columns run name, menu bar, number, with the number last, unlike the control rows where it
// stands third before the kind. Numbering starts at 1 with kRepMenu and runs without a gap to
// kRepMenuExit at 7, so the preview entry, 3, and its two companions, 4 and 5, sit in one count
// with the other items. An item inserted in the middle shifts the numbers after it, and those rows
// then have to change together.
#define VERMB7_MENU_ITEMS(X)                                                                       \
    X(kRepMenu, kReportMenuBar, 1)                                                                 \
    X(kRepMenuPrintSett, kReportMenuBar, 2)                                                        \
    X(kRepMenuPreview, kReportMenuBar, 3)                                                          \
    X(kRepMenuPreview1, kReportMenuBar, 4)                                                         \
    X(kRepMenuPreview2, kReportMenuBar, 5)                                                         \
    X(kRepMenuPrint, kReportMenuBar, 6)                                                            \
    X(kRepMenuExit, kReportMenuBar, 7)

// Each list needs the generator that matches its columns: two for panels and menu bars, four for
// controls, three for menu items. A row with a column too few or too many fails to fit the
// parameters of a generator with a fixed count. The panel and menu bar lists are expanded before
// the lists whose rows name their entries. Because the lists stay defined after this point, a file
// that includes the header can expand them once more with its own X.
VERMB7_PANELS(PANEL_CONSTANT)
VERMB7_MENUBARS(PANEL_CONSTANT)
VERMB7_CONTROLS(CONTROL_CONSTANT)
VERMB7_MENU_ITEMS(MENU_ITEM_CONSTANT)
