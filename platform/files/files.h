#pragma once
// File services of the program: the program folder, stored paths with backslashes and any
// letter case mapped onto the real file system, safe rewrites, text lines with CR LF, file
// information, the hidden mark and the lock that keeps a second instance out.
//
// Every function that takes a path resolves it first (see resolve), so callers pass paths as
// the program stores them ("lbs\Engels.lbs", "PID.ini", "Auto Tests\run1.atf") or absolute
// paths. Text is Windows-1252 bytes in std::string and is never transcoded here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fs {

// ---- Folders and paths ----

// The folder that holds the executable (its res/ files beside it). Defaults to the folder of
// /proc/self/exe; tests point it at a temporary folder. No trailing '/'.
std::string programFolder();
void setProgramFolder(const std::string& folder);

// The process's working folder; start-up makes it the program folder.
std::string workingFolder();
bool setWorkingFolder(const std::string& path);

// Turns a stored path into a native one: '\' becomes '/', a relative path is taken against the
// program folder, and each part of the path that does not exist with its exact spelling is
// matched case-insensitively (ASCII letters) against the names in its folder. Parts that match
// nothing keep their spelling, so a new file is created with the name the program gives it.
// When several names match, the exact one wins, else the first in byte order.
std::string resolve(std::string_view storedPath);

// Joins a folder and a name with '/', accepting either separator in both ("%s\\Logger").
std::string join(std::string_view folder, std::string_view name);

// ---- Existence and file operations ----

enum class Exists {
    Yes,        // the path names a file or folder
    No,         // nothing is there
    QueryFailed // the file system would not say (permission, I/O error): do not assume absent
};
Exists exists(std::string_view path);
bool isFolder(std::string_view path);

// Copies a file's bytes; the destination is written through rewriteFile, so a failed copy
// leaves an existing destination whole.
bool copyFile(std::string_view from, std::string_view to);
bool renameFile(std::string_view from, std::string_view to);
bool deleteFile(std::string_view path);
// Creates the folder and any missing parents; true when the folder exists afterwards.
bool makeFolder(std::string_view path);

bool fileSize(std::string_view path, std::uint64_t& bytes);

// Local date and time of the last modification.
struct DateTime {
    int year = 0, month = 0, day = 0; // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
};
bool fileDateTime(std::string_view path, DateTime& out);

// The hidden mark of the settings files. Linux has no such attribute: it is kept as the
// extended attribute "user.hidden" where the file system supports one, else nothing happens.
// The file is never renamed. setHidden fails only when the file is absent.
bool setHidden(std::string_view path, bool hidden);
bool isHidden(std::string_view path); // false where extended attributes are not supported

// ---- Whole files ----

// Reads all bytes of a file (binary).
bool readAll(std::string_view path, std::string& bytes);

// Replaces a file without ever leaving half of it: the content goes to a temporary file in the
// same folder, is flushed to disk, and is renamed over the old file. When anything fails the
// old file stays as it was and the temporary file is removed. A new file gets mode 0666 less
// the umask; a replaced file keeps its mode.
bool rewriteFile(std::string_view path, std::string_view bytes);
// Removes from `folder` (stored or native path) the temporary files of rewrites that never
// ended, as a program killed inside a rewrite leaves them; returns how many went. Only for a
// folder no running rewrite uses (the program holds its instance lock).
int removeStaleRewrites(std::string_view folder);

// ---- Text lines ----

enum class Line {
    Ok,   // a line was read (possibly cut, see LineReader::cut)
    End,  // end of file, or the file never opened
    Error // a read error: stop reading
};

// What a CR that no LF follows means to a LineReader: text (a field of a curve file or a log
// keeps it), or a line end of its own, as in a file saved with the old Macintosh line ends.
enum class LoneCr { Text, EndsLine };

// Reads a text file line by line. Lines end in LF or CR LF (and with LoneCr::EndsLine also in
// a CR alone); the line end is not returned. A line longer than maxLength characters keeps its
// first maxLength characters and the rest of it is skipped (it never comes back as the next
// line). A last line without a line end still counts. A file that cannot be opened reads as
// empty (next returns End at once); opened() tells the caller which case it was.
class LineReader {
  public:
    static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

    explicit LineReader(std::size_t maxLength = kNoLimit, LoneCr loneCr = LoneCr::Text);
    LineReader(std::string_view path, std::size_t maxLength, LoneCr loneCr = LoneCr::Text);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool open(std::string_view path); // closes a file opened before
    void close();
    bool opened() const { return fd_ >= 0; }

    Line next(std::string& line);
    bool cut() const { return cut_; } // the last line read was longer than maxLength

  private:
    bool fill();

    std::size_t maxLength_;
    LoneCr loneCr_;
    int fd_ = -1;
    bool cut_ = false;
    bool skipLf_ = false; // the last line ended in a CR: an LF right after it belongs to it
    bool eof_ = false;
    bool error_ = false;
    std::string buffer_;
    std::size_t pos_ = 0;
};

// Writes a text file. write() turns each '\n' into CR LF (a "\r\n" already in the text stays
// as it is), writeLine() adds CR LF, writeRaw() writes bytes as given. Each call reaches the
// file before it returns, so the file's size already counts it. Any failure is remembered:
// close() returns false when some write went wrong.
class TextWriter {
  public:
    enum class Mode { Truncate, Append };

    TextWriter() = default;
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    bool open(std::string_view path, Mode mode = Mode::Truncate);
    bool opened() const { return fd_ >= 0; }
    bool write(std::string_view text);
    bool writeLine(std::string_view line);
    bool writeRaw(std::string_view bytes);
    bool close();
    bool failed() const { return failed_; }

  private:
    int fd_ = -1;
    bool failed_ = false;
    bool lastWasCR_ = false;
};

// Turns each '\n' not preceded by '\r' into CR LF; for text built in memory before a rewrite.
std::string withCrLf(std::string_view text);

// ---- Single instance ----

// An advisory lock on a file in the program folder, so a second copy of the program started
// from the same folder can tell the first is running. The kernel drops the lock when the
// holding process ends in any way. Copies in different program folders do not see each other.
class InstanceLock {
  public:
    enum class Result { Acquired, HeldElsewhere, Failed };
    static constexpr const char* kFileName = "pervalintor.lock";

    InstanceLock() = default;
    ~InstanceLock(); // releases
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Result acquire(); // in the program folder; Acquired again when this object already holds it
    void release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

} // namespace fs
