/*
 * Maps stored paths, which may hold backslashes or the wrong letter case, onto real files and does
 * the file work on them. Most functions pass their path through resolve(), which puts relative
 * paths under the program folder, a shared value guarded by a mutex. Replacing a file writes a
 * temporary beside it and renames that over the target, so a reader finds the old content or the
 * new. LineReader, TextWriter and InstanceLock each own one descriptor, closed at the latest by
 * the destructor; the writer makes CR LF line ends, and the lock lasts while its descriptor is
 * held.
 */
#include "platform/files/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fs {
namespace {

// Guards the value below, so that a first lookup cannot collide with another one or with
// setProgramFolder.
std::mutex folderMutex;
std::string programFolderValue; // empty until first asked or set

// The link names the running program, and what stands before its last slash is the folder:
// /opt/bench/prog gives /opt/bench. If it cannot be read, the working folder serves instead.
std::string folderOfExecutable() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        // readlink writes no terminator, so the string is built from the count.
        std::string exe(buf, static_cast<std::size_t>(n));
        const std::size_t slash = exe.rfind('/');
        if (slash != std::string::npos) return slash == 0 ? "/" : exe.substr(0, slash);
    }
    return workingFolder();
}

std::string withoutTrailingSlash(std::string s) {
    // The size test keeps a lone "/", which is the root.
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// Folds A to Z only and ignores the locale; the bytes of other letters, as in UTF-8 names, must
// match exactly.
bool asciiEqualFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The name in `folder` that equals `name` apart from letter case; empty when none.
std::string findFolded(const std::string& folder, std::string_view name) {
    // resolve() passes a folder without a trailing slash, so the root arrives as an empty text.
    DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir) return {};
    std::vector<std::string> matches;
    while (const dirent* e = ::readdir(dir))
        if (asciiEqualFolded(e->d_name, name)) matches.emplace_back(e->d_name);
    ::closedir(dir);
    if (matches.empty()) return {};
    // readdir's order depends on the file system. Taking the smallest in byte order makes the
    // choice repeatable: of Data.txt and DATA.TXT the latter wins.
    return *std::min_element(matches.begin(), matches.end());
}

// A temporary of rewriteFile: "." name ".tmp" pid "-" counter.
bool isRewriteTemporary(std::string_view name) {
    // The pattern is strict because removeStaleRewrites deletes what matches. In ".a.txt.tmp123-4"
    // the last .tmp is at 6, and the tail 123-4 has digits on both sides of the dash. A position
    // below 2 would leave no name after the first dot.
    if (name.size() < 2 || name[0] != '.') return false;
    const std::size_t at = name.rfind(".tmp");
    if (at == std::string_view::npos || at < 2) return false;
    const std::string_view tail = name.substr(at + 4);
    const std::size_t dash = tail.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == tail.size()) return false;
    auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

// lstat looks at a symbolic link itself, so one with a missing target still counts as present.
// After a false result resolve() reads errno, so nothing may disturb it on the way out.
bool lexists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// write may accept fewer bytes than offered, so the loop goes on with the rest, and a call
// interrupted by a signal is repeated.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The new name made by a rename belongs to the folder, so the folder is flushed too. Failure is
// ignored because the file is already in place by then.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Keeps the temporaries of several threads apart; the process id in the name does so for several
// processes.
std::atomic<unsigned> tempCounter{0};

// On Linux the "user." prefix is the attribute namespace open to ordinary processes.
constexpr const char* kHiddenAttribute = "user.hidden";

} // namespace

// ---- Folders and paths ----

std::string programFolder() {
    std::lock_guard lock(folderMutex);
    if (programFolderValue.empty()) programFolderValue = folderOfExecutable();
    return programFolderValue;
}

void setProgramFolder(const std::string& folder) {
    // Kept absolute: resolve() walks the folder from the root.
    std::string absolute = folder;
    std::replace(absolute.begin(), absolute.end(), '\\', '/');
    if (absolute.empty() || absolute.front() != '/') absolute = join(workingFolder(), absolute);
    std::lock_guard lock(folderMutex);
    programFolderValue = withoutTrailingSlash(absolute);
}

std::string workingFolder() {
    std::vector<char> buf(PATH_MAX);
    if (::getcwd(buf.data(), buf.size()) == nullptr) return ".";
    return buf.data();
}

bool setWorkingFolder(const std::string& path) {
    return ::chdir(resolve(path).c_str()) == 0;
}

std::string resolve(std::string_view storedPath) {
    if (storedPath.empty()) return {};
    std::string path(storedPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.front() != '/') path = join(programFolder(), path);
    // The spelling as given wins, so the folders are searched only for names that do not exist
    // that way.
    if (lexists(path)) return path;

    // Walk the parts, matching each missing one against its folder regardless of case.
    std::vector<std::string_view> parts;
    // Empty parts from doubled slashes are dropped. The views point into path, which must not
    // change from here on.
    for (std::size_t i = 0; i < path.size();) {
        const std::size_t slash = std::min(path.find('/', i), path.size());
        if (slash > i) parts.push_back(std::string_view(path).substr(i, slash - i));
        i = slash + 1;
    }
    std::string out;
    std::size_t k = 0;
    for (; k < parts.size(); ++k) {
        std::string candidate = out + "/" + std::string(parts[k]);
        if (lexists(candidate)) {
            out = std::move(candidate);
            continue;
        }
        // errno still comes from the lstat in lexists. Only a missing name is worth a search; a
        // refused permission or a plain file used as a folder ends the walk.
        if (errno != ENOENT) break;
        const std::string match = findFolded(out, parts[k]);
        if (match.empty()) break;
        out += "/" + match;
    }
    // What found no match is added as written, so a file about to be created lands in the existing
    // folder: with /data/Logs on disk, /data/logs/new.txt becomes /data/Logs/new.txt.
    for (; k < parts.size(); ++k)
        out += "/" + std::string(parts[k]);
    return out.empty() ? "/" : out;
}

// Leaves exactly one slash at the joint: "a/" and "/b" give a/b. With an empty folder the name
// loses its leading slashes and becomes relative; with an empty name the folder comes back alone.
std::string join(std::string_view folder, std::string_view name) {
    std::string out(folder);
    std::replace(out.begin(), out.end(), '\\', '/');
    std::string tail(name);
    std::replace(tail.begin(), tail.end(), '\\', '/');
    while (!out.empty() && out.back() == '/' && out.size() > 1)
        out.pop_back();
    std::size_t skip = 0;
    while (skip < tail.size() && tail[skip] == '/')
        ++skip;
    if (out.empty()) return tail.substr(skip);
    if (skip == tail.size()) return out;
    return (out == "/" ? out : out + "/") + tail.substr(skip);
}

// ---- Existence and file operations ----

Exists exists(std::string_view path) {
    const std::string p = resolve(path);
    if (p.empty()) return Exists::No;
    struct stat st;
    if (::stat(p.c_str(), &st) == 0) return Exists::Yes;
    // Only these two errors prove that nothing is there. Others, such as a refused permission,
    // leave the question open.
    return (errno == ENOENT || errno == ENOTDIR) ? Exists::No : Exists::QueryFailed;
}

bool isFolder(std::string_view path) {
    struct stat st;
    return ::stat(resolve(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The target is replaced only after the source has been read completely into memory, so an
// unreadable source leaves it untouched.
bool copyFile(std::string_view from, std::string_view to) {
    std::string bytes;
    return readAll(from, bytes) && rewriteFile(to, bytes);
}

bool renameFile(std::string_view from, std::string_view to) {
    return ::rename(resolve(from).c_str(), resolve(to).c_str()) == 0;
}

bool deleteFile(std::string_view path) {
    return ::unlink(resolve(path).c_str()) == 0;
}

bool makeFolder(std::string_view path) {
    const std::string p = resolve(path);
    if (p.empty()) return false;
    // Creates the leading parts in turn: for /a/b/c it tries /a, /a/b and the whole path. The
    // search starts at 1 to pass over the root's slash, and parts that already exist are accepted.
    for (std::size_t slash = p.find('/', 1);; slash = p.find('/', slash + 1)) {
        const std::string prefix = p.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // mkdir reports EEXIST for a plain file of that name too, so the answer comes from a fresh
    // look.
    return isFolder(p);
}

bool fileSize(std::string_view path, std::uint64_t& bytes) {
    struct stat st;
    if (::stat(resolve(path).c_str(), &st) != 0) return false;
    bytes = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool fileDateTime(std::string_view path, DateTime& out) {
    struct stat st;
    if (::stat(resolve(path).c_str(), &st) != 0) return false;
    std::tm tm{};
    if (::localtime_r(&st.st_mtime, &tm) == nullptr) return false;
    // tm counts years from 1900 and months from 0.
    out = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    return true;
}

bool setHidden(std::string_view path, bool hidden) {
    const std::string p = resolve(path);
    struct stat st;
    if (p.empty() || ::stat(p.c_str(), &st) != 0) return false;
    // Without extended attributes there is simply no hidden mark; that is not a failure.
    if (hidden)
        ::setxattr(p.c_str(), kHiddenAttribute, "1", 1, 0);
    else
        ::removexattr(p.c_str(), kHiddenAttribute);
    return true;
}

bool isHidden(std::string_view path) {
    char value = 0;
    // A longer value does not fit the one-byte buffer and makes the call fail, so it counts as not
    // hidden, as does a file without the attribute.
    return ::getxattr(resolve(path).c_str(), kHiddenAttribute, &value, 1) == 1 && value == '1';
}

// ---- Whole files ----

bool readAll(std::string_view path, std::string& bytes) {
    const int fd = ::open(resolve(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string out;
    struct stat st;
    // The size is only a hint. Reading goes on until read returns 0, so a file that reports size
    // 0, as many in /proc do, or that grows meanwhile is still read to its end.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // The caller's text changes only on success.
    bytes = std::move(out);
    return true;
}

// A temporary still being written matches as well, so no rewriteFile may be at work in the folder
// during this call.
int removeStaleRewrites(std::string_view folder) {
    const std::string dirPath = resolve(folder);
    DIR* dir = ::opendir(dirPath.empty() ? "." : dirPath.c_str());
    if (!dir) return 0;
    // Names are gathered first and deleted after the folder is closed, so that the deletions do
    // not disturb readdir.
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir))
        if (isRewriteTemporary(e->d_name)) stale.emplace_back(e->d_name);
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : stale) {
        const std::string p = dirPath.empty() ? name : dirPath + "/" + name;
        struct stat st;
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(p.c_str()) == 0)
            ++removed;
    }
    return removed;
}

bool rewriteFile(std::string_view path, std::string_view bytes) {
    const std::string target = resolve(path);
    if (target.empty()) return false;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
    const std::string base = target.substr(slash + 1);

    // Mode 0666 lets the umask decide a new file's rights, as for any created file.
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name already present, perhaps left by an earlier process with the same id,
    // and the next counter value is tried. The temporary lies in the target's folder because
    // rename works only within one file system.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "/." + base + ".tmp" + std::to_string(::getpid()) + "-" +
               std::to_string(tempCounter.fetch_add(1));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    struct stat old;
    bool ok = true;
    // A replaced file hands its permission bits on to the new one.
    if (::stat(target.c_str(), &old) == 0) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // The bytes must be on disk before the rename; otherwise a crash could leave the target's name
    // on incomplete content.
    ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close stands first so that it also runs after an earlier failure.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

// ---- Text lines ----

LineReader::LineReader(std::size_t maxLength, LoneCr loneCr)
    : maxLength_(maxLength), loneCr_(loneCr) {}

LineReader::LineReader(std::string_view path, std::size_t maxLength, LoneCr loneCr)
    : maxLength_(maxLength), loneCr_(loneCr) {
    // The result is not reported here; after a failed open next() returns End at once.
    open(path);
}

LineReader::~LineReader() {
    close();
}

bool LineReader::open(std::string_view path) {
    close();
    fd_ = ::open(resolve(path).c_str(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0;
}

void LineReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // A pending skipLf_ must not carry over, or it could swallow the first byte of the next file.
    cut_ = eof_ = error_ = skipLf_ = false;
    buffer_.clear();
    pos_ = 0;
}

// Overwrites the buffer, so it may be called only when all of it has been used. End and error are
// remembered, and later calls return false without reading.
bool LineReader::fill() {
    if (eof_ || error_) return false;
    buffer_.resize(65536);
    pos_ = 0;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            (n == 0 ? eof_ : error_) = true;
            buffer_.clear();
            return false;
        }
        buffer_.resize(static_cast<std::size_t>(n));
        return true;
    }
}

namespace {

// The first LF, or with lone CRs as line ends the first CR or LF.
const char* findLineEnd(const char* b, std::size_t n, LoneCr loneCr) {
    if (loneCr == LoneCr::Text) return static_cast<const char*>(std::memchr(b, '\n', n));
    for (const char* p = b; p != b + n; ++p)
        if (*p == '\n' || *p == '\r') return p;
    return nullptr;
}

} // namespace

Line LineReader::next(std::string& line) {
    line.clear();
    cut_ = false;
    if (fd_ < 0) return Line::End;
    if (error_) return Line::Error;
    // The previous line ended at a CR, and an LF directly after it belongs to the same line end.
    // The check waits until now because that LF may lie in a block not yet read.
    if (skipLf_) {
        skipLf_ = false;
        if (pos_ < buffer_.size() || fill()) {
            if (buffer_[pos_] == '\n') ++pos_;
        } else if (error_) {
            return Line::Error;
        }
    }
    // Only the first maxLength characters are kept; a CR that ends the line is dropped below.
    const std::size_t keep = maxLength_;
    std::size_t total = 0;
    bool lastCR = false, any = false;
    for (;;) {
        if (pos_ == buffer_.size() && !fill()) {
            if (error_) return Line::Error;
            // Tells the end of the file from a last line without a line end: "a", LF, "b" gives a,
            // b and then End.
            if (!any) return Line::End;
            break;
        }
        const char* b = buffer_.data() + pos_;
        const std::size_t n = buffer_.size() - pos_;
        const char* end = findLineEnd(b, n, loneCr_);
        const std::size_t take = end ? static_cast<std::size_t>(end - b) : n;
        any = true;
        if (take > 0) {
            // Storing stops at the limit while total goes on counting, so an overlong line is
            // consumed to its end without filling memory.
            if (line.size() < keep) line.append(b, std::min(take, keep - line.size()));
            // A CR LF pair may be split between two blocks. If the new block starts with the LF,
            // take is 0 and lastCR keeps what the previous block set.
            lastCR = loneCr_ == LoneCr::Text && b[take - 1] == '\r';
            total += take;
        }
        pos_ += take;
        if (end) {
            ++pos_;
            skipLf_ = *end == '\r';
            break;
        }
    }
    // With maxLength 5, "abcde" and CR LF has total 6 and length 5, so it is not cut; "abc" and CR
    // LF stored four characters and is shortened to three.
    const std::size_t length = total - (lastCR ? 1 : 0);
    if (line.size() > length) line.resize(length);
    if (length > maxLength_) {
        cut_ = true;
        line.resize(maxLength_);
    }
    return Line::Ok;
}

TextWriter::~TextWriter() {
    close();
}

bool TextWriter::open(std::string_view path, Mode mode) {
    close();
    failed_ = false;
    lastWasCR_ = false;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    fd_ = ::open(resolve(path).c_str(), flags, 0666);
    return fd_ >= 0;
}

bool TextWriter::write(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (const char c : text) {
        // A bare LF gets a CR, while an existing CR LF stays as it is. The flag outlives the call,
        // so a pair split over two writes gets no second CR.
        if (c == '\n' && !lastWasCR_) out += '\r';
        out += c;
        lastWasCR_ = c == '\r';
    }
    return writeRaw(out);
}

bool TextWriter::writeLine(std::string_view line) {
    return write(line) && writeRaw("\r\n");
}

bool TextWriter::writeRaw(std::string_view bytes) {
    if (fd_ < 0 || !writeAll(fd_, bytes)) {
        failed_ = true;
        return false;
    }
    // Keeps the flag right when raw and translated writes are mixed.
    if (!bytes.empty()) lastWasCR_ = bytes.back() == '\r';
    return true;
}

// Also reports write failures since open, so a caller can write freely and check once here.
// Calling it again repeats the answer.
bool TextWriter::close() {
    if (fd_ < 0) return !failed_;
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    return !failed_;
}

// The same rule as TextWriter::write for one self-contained text; a CR at the end of an earlier
// text is not known here.
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    char previous = 0;
    for (const char c : text) {
        if (c == '\n' && previous != '\r') out += '\r';
        out += c;
        previous = c;
    }
    return out;
}

// ---- Single instance ----

InstanceLock::~InstanceLock() {
    release();
}

InstanceLock::Result InstanceLock::acquire() {
    if (fd_ >= 0) return Result::Acquired;
    const std::string path = join(programFolder(), kFileName);
    // The system drops the lock when the process ends, even by a crash, so a file left behind
    // blocks nobody. O_CLOEXEC keeps programs started from here from inheriting the descriptor and
    // holding the lock on.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Result::Failed;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // close may change errno, so it is saved first.
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
    }
    fd_ = fd;
    return Result::Acquired;
}

// The file itself stays: if it were deleted, two processes could each lock a different file of the
// same name.
void InstanceLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace fs
