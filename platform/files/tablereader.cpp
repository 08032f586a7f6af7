/*
 * Splits a byte stream into rows and fields character by character, holding a single row. next()
 * takes a row from readRow(), which consumes the bytes between pos_ and end_ and calls fill() for
 * another chunk when the two meet. Fields lie end to end in text_ and endField() notes where each
 * stops, so a view from field() holds only until the next row is read or the reader is closed.
 * Text in memory takes the same path without a descriptor, which makes fill() end it at once.
 */
#include "platform/files/tablereader.h"

#include "platform/files/files.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace fs {
namespace {

constexpr std::size_t kChunk = 65536;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// from_chars never looks at the locale; it only lacks the leading '+' that atof takes.
bool parseNumber(std::string_view text, double& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    return std::from_chars(first, last, value).ec == std::errc();
}

} // namespace

TableReader::TableReader(TableFormat format) : format_(format) {}

TableReader::~TableReader() {
    close();
}

bool TableReader::open(std::string_view path) {
    close();
    fd_ = ::open(resolve(path).c_str(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0;
}

void TableReader::openText(std::string_view text) {
    close();
    pos_ = text.data();
    end_ = pos_ + text.size();
}

// open() and openText() both start here, so whatever belongs to one source has to be reset here.
// fieldStart_ and column_ are left alone because readRow() sets them for each row.
void TableReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    error_ = false;
    buffer_.clear();
    pos_ = end_ = nullptr;
    text_.clear();
    ends_.clear();
    cut_ = false;
    rows_ = 0;
    inHeader_ = true;
    limitReached_ = false;
    header_.clear();
}

bool TableReader::fill() {
    if (fd_ < 0 || error_) return false;
    buffer_.resize(kChunk);
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) continue;
        // End and error both close the file, so later calls stop at the first test. error_ stays
        // set, which lets readRow() repeat Row::Error rather than turn it into an end.
        if (n <= 0) {
            error_ = n < 0;
            ::close(fd_);
            fd_ = -1;
            pos_ = end_ = nullptr;
            return false;
        }
        pos_ = buffer_.data();
        end_ = pos_ + n;
        return true;
    }
}

void TableReader::endField() {
    // A column past the limit leaves text_ and ends_ alone and only marks the row, even when it is
    // empty: with maxColumns 2, "1;2;" gives two fields and cut() is true.
    if (column_ < format_.maxColumns) {
        if (!format_.blanksEndRows)
            while (text_.size() > fieldStart_ && isBlank(text_.back()))
                text_.pop_back();
        ends_.push_back(text_.size());
        fieldStart_ = text_.size();
    } else {
        cut_ = true;
    }
    ++column_;
}

// With the default format, "1; 2 " and a line end run like this: '1' is kept, ';' ends field 0 at
// 1, the blank before '2' is skipped, the blank after it is kept until endField() pops it. text_
// is then "12" and ends_ is {1, 2}.
Row TableReader::readRow() {
    text_.clear();
    ends_.clear();
    fieldStart_ = 0;
    column_ = 0;
    cut_ = false;
    bool content = false; // a separator or a character that is no blank
    const char separator = format_.separator;
    const bool blanksEndRows = format_.blanksEndRows;
    for (;;) {
        if (pos_ == end_ && !fill()) {
            if (error_) return Row::Error;
            if (!content) return Row::End;
            endField(); // a last row without its line end still counts
            return Row::Ok;
        }
        while (pos_ != end_) {
            const char c = *pos_++;
            if (c == '\n' || (blanksEndRows && isBlank(c))) {
                if (!content) continue; // a blank line
                endField();
                return Row::Ok;
            }
            if (c == separator) {
                content = true;
                endField();
                continue;
            }
            const bool blank = isBlank(c);
            // Leading blanks of a field are never kept, trailing ones go in endField.
            if (blank && text_.size() == fieldStart_) continue;
            content = content || !blank;
            if (column_ < format_.maxColumns && text_.size() - fieldStart_ < format_.maxField)
                text_.push_back(c);
            else if (!blank)
                cut_ = true;
        }
    }
}

Row TableReader::next() {
    if (limitReached_) return Row::End;
    for (;;) {
        const Row r = readRow();
        if (r != Row::Ok) {
            text_.clear();
            ends_.clear();
            return r;
        }
        if (inHeader_ && header_.size() < format_.headerRows && !isNumber(0)) {
            std::vector<std::string>& h = header_.emplace_back();
            for (std::size_t c = 0; c < columns(); ++c)
                h.emplace_back(field(c));
            continue;
        }
        inHeader_ = false;
        // Tested after a further row has been read, so limitReached_ means that such a row exists:
        // a file of exactly maxRows data rows ends with it false.
        if (rows_ >= format_.maxRows) {
            limitReached_ = true;
            text_.clear();
            ends_.clear();
            return Row::End;
        }
        ++rows_;
        return Row::Ok;
    }
}

std::string_view TableReader::field(std::size_t column) const {
    if (column >= ends_.size()) return {};
    const std::size_t start = column == 0 ? 0 : ends_[column - 1];
    return std::string_view(text_).substr(start, ends_[column] - start);
}

double TableReader::number(std::size_t column) const {
    double v = 0.0;
    return parseNumber(field(column), v) ? v : 0.0;
}

bool TableReader::isNumber(std::size_t column) const {
    double v = 0.0;
    return parseNumber(field(column), v);
}

} // namespace fs
