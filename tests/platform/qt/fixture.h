#pragma once
// Shared fixture of the front-end tests: the every-kind panel loaded, callbacks recording what
// they receive, and helpers to reach the widgets and to wait for the screen.

#include "platform/qt/qtgui.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct Ev {
    int panel = 0, ctrl = 0, event = 0, d1 = 0, d2 = 0;
};

// Everything the test callbacks received, from any thread.
class Events {
  public:
    void add(const Ev& e);
    std::vector<Ev> all() const;
    // Events of one kind on one control (ctrl 0: the panel callback).
    std::vector<Ev> of(int ctrl, int event) const;
    void clear();
    int menuPicks(int item) const;
    void addMenu(int item);

  private:
    mutable std::mutex m_;
    std::vector<Ev> events_;
    std::vector<int> menu_;
};
Events& events();

class QtPanelTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs Qt's loop (and the model's events) until `done` holds or `ms` pass.
    static bool waitFor(const std::function<bool()>& done, int ms = 2000);
    static void pump(int ms = 0);
    ui::qt::CtrlHost* host(int ctrl, int panel = 0) const;
    // The Qt widget inside a control (the first child of the given type).
    template <class W> W* widget(int ctrl) const {
        auto* h = host(ctrl);
        return h ? h->findChild<W*>() : nullptr;
    }
    // The panel as it is drawn.
    QImage grab(int panel = 0) const;
    std::string tempPath(const std::string& name) const;

    int panel_ = 0;
    std::string tmp_;
};

// True when most pixels of the rectangle differ from `bg` (something is drawn there).
double coverage(const QImage& img, const QRect& r, QColor bg);
// Share of the rectangle's pixels close to the colour.
double share(const QImage& img, const QRect& r, QColor c, int tolerance = 40);
