// Every delivered panel as a screen reader meets it: each control has a name, and a value the
// program shows lies inside the range told, also one the program put beyond the control's own.

#include "fixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<int> panelNumbers(const std::filesystem::path& path) {
    std::vector<int> out;
    std::ifstream in(path);
    const nlohmann::json file = nlohmann::json::parse(in);
    for (const auto& p : file.at("panels"))
        out.push_back(p.at("number").get<int>());
    return out;
}

void expectValueInRange(QAccessibleInterface* a, const std::string& when) {
    QAccessibleValueInterface* v = a->valueInterface();
    if (!v) return;
    const double cur = v->currentValue().toDouble();
    EXPECT_LE(v->minimumValue().toDouble(), cur) << when;
    EXPECT_GE(v->maximumValue().toDouble(), cur) << when;
}

} // namespace

TEST(QtDeliveredPanels, EveryControlHasANameAndShowsItsValueWithinTheRangeTold) {
    const std::filesystem::path folder = BENCH_SOURCE_DIR "/res/panels";
    ui::setPanelFolder(folder.string());
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const std::string uir = entry.path().stem().string() + ".uir";
        for (const int number : panelNumbers(entry.path())) {
            const int top = ui::loadPanel(0, uir, number);
            ASSERT_GT(top, 0) << uir << " " << number << ": " << ui::lastError();
            ui::qt::processEvents(0);
            ui::qt::refreshNow();
            // The panel and its tab pages.
            for (const int p : ui::read::panels()) {
                const ui::read::PanelState st = ui::read::panel(p);
                ui::qt::PanelArea* area = ui::qt::Gui::instance()->area(p);
                ASSERT_NE(area, nullptr);
                for (const int c : st.controls) {
                    const std::string where = uir + " panel " + std::to_string(st.number) +
                                              " control " + std::to_string(c);
                    ui::qt::CtrlHost* h = area->host(c);
                    if (!h) {
                        EXPECT_EQ(ui::read::control(p, c).kind, ui::KIND_TIMER) << where;
                        continue;
                    }
                    ++checked;
                    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(h);
                    ASSERT_NE(a, nullptr) << where;
                    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << where;
                    // What takes the keyboard focus speaks for the control too.
                    for (QWidget* w : h->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                        if (QAccessibleInterface* inner =
                                QAccessible::queryAccessibleInterface(w)) {
                            EXPECT_FALSE(inner->text(QAccessible::Name).isEmpty()) << where;
                        }
                    }
                    if (!a->valueInterface()) continue;
                    expectValueInRange(a, where + " as loaded");
                    // The program may show a value beyond the control's range (a report field
                    // filled with a speed): the range told then reaches it.
                    const ui::read::ControlState s = h->state();
                    for (const double beyond : {s.max + 1000, s.min - 1000}) {
                        ui::setCtrlVal(p, c, beyond);
                        ui::qt::refreshNow();
                        expectValueInRange(a, where + " at " + std::to_string(beyond));
                    }
                }
            }
            ui::discardPanel(top);
            ui::qt::processEvents(0);
        }
    }
    EXPECT_GT(checked, 400);
}
