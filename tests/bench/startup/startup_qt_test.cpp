// The start on the real (Qt) screen, drawn offscreen: a panel file the program cannot start
// without is named in a message box, and the program then ends.

#include "bench/BenchState.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/qt/qtui.h"
#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace stdfs = std::filesystem;

// The damaged file lives in a temporary copy of the res folder, so the source tree stays
// untouched. Program folder and panel folder both point at that copy before VermbankMain runs.
TEST(StartOnScreen, ADamagedPanelFileIsNamedInAMessageBoxAndTheProgramEnds) {
    char cwd[4096];
    const std::string oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    std::string folder = (stdfs::temp_directory_path() / "startqt-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::error_code ec;
    stdfs::copy(stdfs::path(BENCH_SOURCE_DIR) / "res", folder, stdfs::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    // Truncating leaves a file that exists but holds unfinished JSON, so the load fails while
    // parsing and not while looking for the file.
    std::ofstream(folder + "/panels/vermb1.json", std::ios::trunc) << "{\"panels\": [";
    fs::setProgramFolder(folder);
    ui::setPanelFolder(folder + "/panels");

    // The operator reads the box and presses OK.
    std::vector<std::string> boxes;
    // VermbankMain stays inside the box's modal loop until somebody answers. This timer still
    // fires there every 20 ms, notes the text and accepts the box; without it the call would not
    // return.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->text().toStdString());
            box->accept();
        }
    });
    answer.start(20);
    const auto start = std::chrono::steady_clock::now();
    const int rc = VermbankMain();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    answer.stop();

    EXPECT_NE(rc, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("panels/vermb1.json"), std::string::npos) << boxes[0];
    EXPECT_LT(seconds, 5.0);

    ui::discardEverything();
    ResetBenchState();
    ui::qt::processEvents(0);
    // The old working directory comes back before the folder is deleted, so the process is not
    // left standing in a removed directory.
    EXPECT_EQ(chdir(oldCwd.c_str()), 0);
    stdfs::remove_all(folder, ec);
}

} // namespace
