// Tab controls: a row of tabs over the page panels. Each page is a panel of its own, drawn by
// its own PanelArea, which the tab control holds and shows one at a time.

#include "platform/qt/qtgui.h"

#include <QResizeEvent>
#include <QTabBar>

namespace ui::qt {

namespace {

// The model owns the selected page. Snapshots come in through applyKind, which matches the tabs to
// the labels and then lays out the pages; a click goes out through currentChanged to
// input::pickTabPage.
class TabHost : public CtrlHost {
  public:
    TabHost(PanelArea* a, const read::ControlState& s) : CtrlHost(a, s) {
        bar_ = new QTabBar(this);
        bar_->setContextMenuPolicy(Qt::NoContextMenu);
        bar_->setExpanding(false);
        pages_ = new QWidget(this);
        QObject::connect(bar_, &QTabBar::currentChanged, bar_, [this](int i) {
            // Adding, removing or selecting tabs in applyKind also emits currentChanged, which
            // must not go back as a pick; the index is -1 once no tab is left.
            if (applying_ || i < 0) return;
            input::pickTabPage(panel(), ctrl(), i);
            showPage(i);
        });
    }
    void relayout() override { layoutPages(); }

  protected:
    bool applyKind(const read::ControlState&, bool) override {
        applying_ = true;
        // Surplus tabs go from the end, so the remaining ones keep their index, which is also the
        // index into tabPages.
        while (bar_->count() > static_cast<int>(s_.tabLabels.size()))
            bar_->removeTab(bar_->count() - 1);
        for (std::size_t i = 0; i < s_.tabLabels.size(); ++i) {
            const QString t = toQt(s_.tabLabels[i]);
            if (static_cast<int>(i) >= bar_->count())
                bar_->addTab(t);
            else if (bar_->tabText(static_cast<int>(i)) != t)
                bar_->setTabText(static_cast<int>(i), t);
        }
        const int current = static_cast<int>(s_.number);
        if (current >= 0 && current < bar_->count()) bar_->setCurrentIndex(current);
        bar_->setEnabled(editable());
        // The bar and the page area are not adopted children: they take the control's name here.
        bar_->setAccessibleName(accessibleNameOf(s_));
        pages_->setAccessibleName(accessibleNameOf(s_));
        applying_ = false;
        layoutPages();
        return false;
    }
    void resizeEvent(QResizeEvent*) override { layoutPages(); }

  private:
    void layoutPages() {
        const int bh = bar_->sizeHint().height();
        bar_->setGeometry(0, 0, width(), bh);
        // With a host 200 high and a bar of 24, the pages start at 24 and get 176; a host lower
        // than its bar gives them 0, not a negative height.
        pages_->setGeometry(0, bh, width(), std::max(0, height() - bh));
        Gui* gui = Gui::instance();
        if (!gui) return;
        for (std::size_t i = 0; i < s_.tabPages.size(); ++i) {
            PanelArea* page = gui->ensureArea(s_.tabPages[i]);
            if (!page) continue;
            // setParent hides a widget, so showPage has to run after this loop to bring the
            // current page back.
            if (page->parentWidget() != pages_) page->setParent(pages_);
            page->setGeometry(0, 0, pages_->width(), pages_->height());
        }
        showPage(static_cast<int>(s_.number));
    }
    // An index outside tabPages hides them all.
    void showPage(int index) {
        Gui* gui = Gui::instance();
        if (!gui) return;
        for (std::size_t i = 0; i < s_.tabPages.size(); ++i)
            if (PanelArea* page = gui->area(s_.tabPages[i]))
                page->setVisible(static_cast<int>(i) == index);
    }

    QTabBar* bar_;
    QWidget* pages_;
    bool applying_ = false;
};

} // namespace

CtrlHost* makeTabHost(PanelArea* area, const read::ControlState& s) {
    return new TabHost(area, s);
}

} // namespace ui::qt
