/*
 * Runs the file layer against real files in temporary folders: path lookup, file operations,
 * whole-file rewriting, line reading, text writing and the single-instance lock. Relative names
 * are looked up in the program folder, which is one setting for the whole process, so a test that
 * changes it midway has to put it back before using such names again. Failures are provoked
 * through the system itself, with forked children, a file-size limit, a looping link and
 * /dev/full.
 */
#include "platform/files/files.h"

#include "platform/files/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// Lists a folder so that tests can compare its whole content, which also reveals stray temporaries
// and second spellings of a name. A folder that cannot be opened gives an empty list.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.emplace_back(e->d_name);
        ::closedir(d);
    }
    // readdir returns names in no fixed order. Sorting is by byte, so "PID.ini" comes before
    // "pid.bck" in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Collects lines until the reader returns anything but Ok, so a read error ends the list just as
// the end of the file does. When `cuts` is given it receives one flag per line, asked right after
// that line was read.
std::vector<std::string> readLines(const std::string& path, std::size_t limit,
                                   std::vector<bool>* cuts = nullptr,
                                   fs::LoneCr loneCr = fs::LoneCr::Text) {
    fs::LineReader reader(path, limit, loneCr);
    std::vector<std::string> lines;
    std::string line;
    while (reader.next(line) == fs::Line::Ok) {
        lines.push_back(line);
        if (cuts) cuts->push_back(reader.cut());
    }
    return lines;
}

// ---- Paths ----

TEST(Resolve, MapsStoredPathsOntoTheProgramFolderWhateverTheirCase) {
    ProgramFolder pf;
    pf.write("lbs/Engels.lbs", "x");
    pf.write("PID.ini", "x");
    pf.write("Curves/one.crv", "x");
    // Both spellings exist side by side, which needs a file system that tells case apart. "DATA"
    // matches neither exactly and goes to "Data", because 'D' (0x44) sorts before 'd' (0x64).
    pf.write("Data/a", "x");
    pf.write("data/a", "x");
    struct Case {
        const char* stored;
        std::string expected;
    };
    const Case cases[] = {
        {"lbs\\Engels.lbs", pf / "lbs/Engels.lbs"},
        {"LBS\\ENGELS.LBS", pf / "lbs/Engels.lbs"},
        {"pid.ini", pf / "PID.ini"},
        {"curves\\ONE.CRV", pf / "Curves/one.crv"},
        {"curves\\new.crv", pf / "Curves/new.crv"}, // a new file lands in the existing folder
        {"Nothing\\Here.txt", pf / "Nothing/Here.txt"},
        {"data\\a", pf / "data/a"}, // the exact name wins over another spelling
        {"DATA\\a", pf / "Data/a"}, // else the first in byte order
        {"./lbs//Engels.lbs", pf / "./lbs//Engels.lbs"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs::resolve(c.stored), c.expected) << c.stored;
    EXPECT_EQ(fs::resolve(pf / "curves/one.crv"), pf / "Curves/one.crv"); // absolute too
    // Backslashes become slashes, and the separators on both sides of the joint shrink to one.
    EXPECT_EQ(fs::join("a\\b\\", "\\c"), "a/b/c");
    EXPECT_EQ(fs::join("/", "x"), "/x");

    // This stands last because it replaces the folder that the lookups above rely on. A relative
    // folder is made absolute from the working folder, without its trailing slash.
    fs::setProgramFolder("relative\\folder/");
    EXPECT_EQ(fs::programFolder(), fs::workingFolder() + "/relative/folder");
}

TEST(ProgramFolder, DefaultsToTheFolderOfTheExecutable) {
    // In this style the death test starts the test program afresh instead of only forking it, so
    // the child does not inherit a program folder set by an earlier test and sees the default.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            char exe[4096] = {};
            const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
            std::string folder(exe, n > 0 ? static_cast<std::size_t>(n) : 0);
            folder.erase(folder.rfind('/'));
            std::exit(fs::programFolder() == folder ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Exists, TellsAbsentFromAFailedQuery) {
    ProgramFolder pf;
    pf.write("tolv.cfg", "");
    // The link points to itself, so following it fails with an error that says nothing about
    // whether a file is there.
    ASSERT_EQ(::symlink("loop", (pf / "loop").c_str()), 0);
    EXPECT_EQ(fs::exists("tolv.cfg"), fs::Exists::Yes);
    EXPECT_EQ(fs::exists("TOLV.CFG"), fs::Exists::Yes);
    EXPECT_EQ(fs::exists("tolv.bck"), fs::Exists::No);
    // A path that goes on below a plain file counts as absent, not as a failed query.
    EXPECT_EQ(fs::exists("tolv.cfg\\below"), fs::Exists::No);
    EXPECT_EQ(fs::exists(""), fs::Exists::No);
    EXPECT_EQ(fs::exists("loop"), fs::Exists::QueryFailed);
    // Usual Linux file systems limit a name to 255 bytes, so 300 makes the query itself fail.
    EXPECT_EQ(fs::exists(std::string(300, 'n')), fs::Exists::QueryFailed);
}

// ---- File operations ----

TEST(FileOperations, CopyRenameDeleteSizeAndFolders) {
    ProgramFolder pf;
    pf.write("pid.bck", "P = 1\r\n");
    pf.write("PID.ini", "old");

    EXPECT_TRUE(fs::copyFile("pid.bck", "pid.ini")); // one file with "PID.ini"
    EXPECT_EQ(pf.read("PID.ini"), "P = 1\r\n");
    // The copy went into the existing "PID.ini" and kept its spelling; a separate "pid.ini" would
    // appear here as a third name.
    EXPECT_EQ(namesIn(pf.path()), (std::vector<std::string>{"PID.ini", "pid.bck"}));
    EXPECT_FALSE(fs::copyFile("absent.bck", "PID.ini"));
    // A copy whose source is absent must not have emptied or removed the target.
    EXPECT_EQ(pf.read("PID.ini"), "P = 1\r\n");

    std::uint64_t size = 0;
    EXPECT_TRUE(fs::fileSize("pid.ini", size));
    // Five characters for "P = 1" and two for CR LF.
    EXPECT_EQ(size, 7u);
    EXPECT_FALSE(fs::fileSize("absent", size));

    EXPECT_TRUE(fs::makeFolder("Auto Tests\\deeper\\still"));
    EXPECT_TRUE(fs::isFolder(pf / "Auto Tests/deeper/still"));
    EXPECT_TRUE(fs::makeFolder("auto tests")); // already there
    EXPECT_FALSE(fs::makeFolder("PID.ini\\sub"));

    EXPECT_TRUE(fs::renameFile("pid.ini", "Auto Tests\\PID.old"));
    EXPECT_EQ(pf.read("Auto Tests/PID.old"), "P = 1\r\n");
    EXPECT_EQ(fs::exists("PID.ini"), fs::Exists::No);
    EXPECT_FALSE(fs::renameFile("PID.ini", "x"));

    EXPECT_TRUE(fs::deleteFile("AUTO TESTS\\pid.old"));
    EXPECT_EQ(fs::exists("Auto Tests\\PID.old"), fs::Exists::No);
    EXPECT_FALSE(fs::deleteFile("Auto Tests\\PID.old"));
}

TEST(FileOperations, DateAndTimeOfLastChange) {
    ProgramFolder pf;
    pf.write("log.txt", "x");
    // std::tm counts years from 1900 and months from 0, so March is 2 here, while fs::DateTime is
    // expected to give 2024 and 3.
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_sec = 9;
    // A negative value lets mktime work out whether summer time applies to that date.
    when.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (pf / "log.txt").c_str(), times, 0), 0);
    fs::DateTime dt;
    ASSERT_TRUE(fs::fileDateTime("LOG.TXT", dt));
    EXPECT_EQ(std::vector<int>({dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second}),
              std::vector<int>({2024, 3, 5, 14, 7, 9}));
    EXPECT_FALSE(fs::fileDateTime("absent", dt));
}

TEST(FileOperations, HiddenMarkNeverRenamesTheFile) {
    ProgramFolder pf;
    pf.write("tolv.cfg", "[A]\r\n");
    // Finds out whether this file system accepts user attributes. Without them setHidden must
    // still succeed and leave the file alone, but whether the mark can be read back is not
    // checked.
    const bool xattrs = ::setxattr((pf / "tolv.cfg").c_str(), "user.probe", "1", 1, 0) == 0;
    EXPECT_TRUE(fs::setHidden("tolv.cfg", true));
    // Hiding a file by putting a dot before its name would fail here.
    EXPECT_EQ(namesIn(pf.path()), std::vector<std::string>{"tolv.cfg"});
    EXPECT_EQ(pf.read("tolv.cfg"), "[A]\r\n");
    if (xattrs) {
        EXPECT_TRUE(fs::isHidden("tolv.cfg"));
        EXPECT_TRUE(fs::setHidden("tolv.cfg", false));
        EXPECT_FALSE(fs::isHidden("tolv.cfg"));
    }
    EXPECT_FALSE(fs::setHidden("absent.cfg", true));
}

// ---- Rewrite ----

TEST(RewriteFile, ReplacesWholeAndKeepsTheMode) {
    ProgramFolder pf;
    pf.write("tolv.cfg", "old content");
    ASSERT_EQ(::chmod((pf / "tolv.cfg").c_str(), 0640), 0);
    EXPECT_TRUE(fs::rewriteFile("TOLV.cfg", "new"));
    EXPECT_EQ(pf.read("tolv.cfg"), "new");
    struct stat st;
    ASSERT_EQ(::stat((pf / "tolv.cfg").c_str(), &st), 0);
    // The mask drops the file-type bits of st_mode, leaving the permissions to compare with the
    // 0640 set above.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(fs::rewriteFile("fresh.cfg", ""));
    EXPECT_EQ(namesIn(pf.path()), (std::vector<std::string>{"fresh.cfg", "tolv.cfg"}));
    EXPECT_FALSE(fs::rewriteFile("no folder\\x.cfg", "x"));
}

TEST(RewriteFile, OldFileStaysWholeWhenWritingFails) {
    ProgramFolder pf;
    const std::string old = "[Configuration Settings]\r\nRPMdial = 8000\r\n";
    pf.write("tolv.cfg", old);

    // A file-size limit makes the write itself fail half-way, as a full disk would.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A write beyond the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, the write returns an error that rewriteFile can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is set in the child alone, so the parent can go on writing files of any size.
        // The 100000 bytes are far beyond these 16.
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(fs::rewriteFile("tolv.cfg", std::string(100000, 'x')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this has to hold before the code is looked
    // at. Code 0 means that rewriteFile returned false.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the rewrite should have reported failure";
    EXPECT_EQ(pf.read("tolv.cfg"), old);
    EXPECT_EQ(namesIn(pf.path()), std::vector<std::string>{"tolv.cfg"}) << "no temporary left";

    // A target that cannot be replaced (a folder) fails too, and leaves no temporary.
    pf.write("busy/inner", "x");
    EXPECT_FALSE(fs::rewriteFile("busy", "x"));
    EXPECT_EQ(namesIn(pf.path()), (std::vector<std::string>{"busy", "tolv.cfg"}));
}

// ---- Text lines ----

TEST(LineReader, LineEndsAndLengthLimit) {
    struct Case {
        std::string content;
        std::size_t limit;
        std::vector<std::string> lines;
        std::vector<bool> cuts;
    };
    // The limit used with this line is 82, so the k's are exactly the part kept and the t's the
    // part cut off.
    const std::string l120 = std::string(82, 'k') + std::string(38, 't');
    // The limit counts text without the line end. In "abc\rd\n" the CR after three characters is
    // not followed by LF, so it is text over the limit and the line counts as cut. What is cut off
    // does not come back as a further line: 200000 z's under limit 10 give one line of ten, then
    // "end".
    const Case cases[] = {
        {"ab\r\ncd\n", 10, {"ab", "cd"}, {false, false}},
        {"ab\ncd", 10, {"ab", "cd"}, {false, false}}, // last line without line end
        {"", 10, {}, {}},
        {"\n", 10, {""}, {false}},
        {"\r\n\r\n", 10, {"", ""}, {false, false}},
        {"a\rb\n", 10, {"a\rb"}, {false}}, // a lone CR is text
        {l120 + "\r\nnext\r\n", 82, {std::string(82, 'k'), "next"}, {true, false}},
        {"abc\r\n", 3, {"abc"}, {false}}, // the CR of a full-length line is no character
        {"abc\rd\nx", 3, {"abc", "x"}, {true, false}},
        {"abcd", 3, {"abc"}, {true}},
        {std::string(200000, 'z') + "\nend", 10, {std::string(10, 'z'), "end"}, {true, false}},
        {std::string(70000, 'y') + "\r\n",
         fs::LineReader::kNoLimit,
         {std::string(70000, 'y')},
         {false}},
    };
    TempFolder tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 20));
        tmp.write("f.txt", c.content);
        std::vector<bool> cuts;
        EXPECT_EQ(readLines(tmp / "f.txt", c.limit, &cuts), c.lines);
        EXPECT_EQ(cuts, c.cuts);
    }
}

// Settings and language files saved with CR alone as line end read as the lines they hold; a
// CR LF stays one line end, also where the reader's buffer ends between the two.
TEST(LineReader, ALoneCrCanEndALine) {
    struct Case {
        std::string content;
        std::size_t limit;
        std::vector<std::string> lines;
        std::vector<bool> cuts;
    };
    // The CR is byte 65536 and the LF byte 65537. A reader that forgot the CR when refilling its
    // buffer would return an empty line before "next".
    const std::string atBoundary = std::string(65535, 'b') + "\r\nnext";
    // In "\r\r\n\r" the first CR ends a line, the CR LF pair ends the second and the last CR the
    // third, so three empty lines come out, not four.
    const Case cases[] = {
        {"a\rb\r", 10, {"a", "b"}, {false, false}},
        {"a\r\nb\nc\rd", 10, {"a", "b", "c", "d"}, {false, false, false, false}},
        {"\r\r\n\r", 10, {"", "", ""}, {false, false, false}},
        {"abcd\refg\r", 3, {"abc", "efg"}, {true, false}}, // the rest of a cut line is skipped
        {atBoundary, 10, {std::string(10, 'b'), "next"}, {true, false}},
    };
    TempFolder tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 20));
        tmp.write("f.txt", c.content);
        std::vector<bool> cuts;
        EXPECT_EQ(readLines(tmp / "f.txt", c.limit, &cuts, fs::LoneCr::EndsLine), c.lines);
        EXPECT_EQ(cuts, c.cuts);
    }
}

TEST(LineReader, MissingFileReadsEmptyAndReadErrorsAreReported) {
    ProgramFolder pf;
    fs::LineReader missing("lbs\\Absent.lbs", 109);
    EXPECT_FALSE(missing.opened());
    // Starting with old text shows that next empties the string when there is no line, so a caller
    // cannot take the previous line for a new one.
    std::string line = "previous";
    EXPECT_EQ(missing.next(line), fs::Line::End);
    EXPECT_EQ(line, "");

    pf.write("lbs/Engels.lbs", "MAIN_Title *Power\r\n");
    fs::LineReader reader(109);
    EXPECT_TRUE(reader.open("lbs\\engels.lbs"));
    EXPECT_EQ(reader.next(line), fs::Line::Ok);
    EXPECT_EQ(line, "MAIN_Title *Power");
    EXPECT_EQ(reader.next(line), fs::Line::End);
    // Asking again after the end gives End again.
    EXPECT_EQ(reader.next(line), fs::Line::End);

    // A folder opens but cannot be read: that is an error, not an empty file.
    fs::LineReader folder(pf.path(), 10);
    ASSERT_TRUE(folder.opened());
    EXPECT_EQ(folder.next(line), fs::Line::Error);
    // The error stays as well and does not turn into End on the next call.
    EXPECT_EQ(folder.next(line), fs::Line::Error);
}

TEST(TextWriter, WritesCrLfAndReportsFailures) {
    ProgramFolder pf;
    fs::TextWriter w;
    EXPECT_FALSE(w.open("Energy\\log.txt")); // no such folder yet
    ASSERT_TRUE(w.open("log.txt"));
    EXPECT_TRUE(w.write("a\nb\r\nc"));
    EXPECT_TRUE(w.writeLine("d"));
    // This CR and the LF that opens the next write form one line end. The writer has to remember
    // the last character between calls, or the file would hold CR CR LF.
    EXPECT_TRUE(w.write("x\r"));
    EXPECT_TRUE(w.write("\ny\n"));
    // writeRaw leaves a bare LF as it is, where write would put a CR before it.
    EXPECT_TRUE(w.writeRaw("raw\n"));
    std::uint64_t size = 0;
    EXPECT_TRUE(fs::fileSize("log.txt", size)); // already on disk before close
    // Traced by line with its end: a 3, b 3, cd 4, x 3, y 3 and raw 4 bytes, 20 together.
    EXPECT_EQ(size, 20u);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(pf.read("log.txt"), "a\r\nb\r\ncd\r\nx\r\ny\r\nraw\n");

    ASSERT_TRUE(w.open("log.txt", fs::TextWriter::Mode::Append));
    EXPECT_TRUE(w.writeLine("more"));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(pf.read("log.txt"), "a\r\nb\r\ncd\r\nx\r\ny\r\nraw\nmore\r\n");

    fs::TextWriter full;
    // /dev/full can be opened like a file, but each write to it fails as on a full disk.
    ASSERT_TRUE(full.open("/dev/full", fs::TextWriter::Mode::Append));
    EXPECT_FALSE(full.writeLine("lost"));
    EXPECT_TRUE(full.failed());
    // close reports the earlier failure again, so a caller that checks only close still learns of
    // the loss.
    EXPECT_FALSE(full.close());

    EXPECT_EQ(fs::withCrLf("a\nb\r\n\n"), "a\r\nb\r\n\r\n");
}

// ---- Single instance ----

TEST(InstanceLock, SecondProcessIsRefusedUntilTheHolderDies) {
    ProgramFolder pf;
    // The pipe orders the two processes: the parent's read waits until the child has tried to take
    // the lock, so the attempt below cannot come first.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        fs::InstanceLock lock;
        const char ok = lock.acquire() == fs::InstanceLock::Result::Acquired ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        // The child keeps the lock until it is killed, and must not return from here into the test
        // runner as a second copy of it.
        for (;;)
            ::pause();
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(ok, 'y');

    fs::InstanceLock mine;
    EXPECT_EQ(mine.acquire(), fs::InstanceLock::Result::HeldElsewhere);
    EXPECT_FALSE(mine.held());
    {
        ProgramFolder other; // another installation runs beside it
        fs::InstanceLock there;
        EXPECT_EQ(there.acquire(), fs::InstanceLock::Result::Acquired);
        // Making `other` moved the program folder of the whole process, so it is set back for the
        // attempts below to concern the first folder again.
        fs::setProgramFolder(pf.path());
    }

    ::kill(holder, SIGKILL);
    int status = 0;
    // Waiting for the child makes sure that it is gone, and its lock with it, before the next
    // attempt.
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_EQ(mine.acquire(), fs::InstanceLock::Result::Acquired);
    EXPECT_TRUE(mine.held());
    // Acquiring again while already holding the lock succeeds and does not count as held
    // elsewhere.
    EXPECT_EQ(mine.acquire(), fs::InstanceLock::Result::Acquired);

    // And now a second process is refused by this one.
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        // The child starts with a copy of the parent's memory and open files, yet a lock object of
        // its own must be refused.
        fs::InstanceLock lock;
        ::_exit(lock.acquire() == fs::InstanceLock::Result::HeldElsewhere ? 0 : 1);
    }
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
