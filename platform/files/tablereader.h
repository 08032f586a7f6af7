#pragma once
// Reads tables of columns (logs, recordings) row by row from a file or from memory, without
// ever holding more than one row: fields apart by a separator, rows ending in LF or CR LF,
// optional header rows, a limit on the rows, fields and characters kept. Numbers are read with
// a decimal point whatever the user's locale.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

struct TableFormat {
    static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

    char separator = ';';
    // Up to this many leading rows whose first field is no number are header rows: header()
    // holds them and next() passes over them. A file without them reads just the same.
    std::size_t headerRows = 0;
    std::size_t maxRows = kNoLimit; // data rows returned; reading stops there
    std::size_t maxColumns = 256;   // fields past these are passed over
    std::size_t maxField = 400;     // characters kept of a field; the rest is passed over
    // Space, tab and the other blanks end a row as a line end does (recordings are read so);
    // otherwise blanks around a field are dropped and only LF ends a row.
    bool blanksEndRows = false;
};

enum class Row {
    Ok,   // a row was read
    End,  // no further row: end of the text, the row limit, or nothing was opened
    Error // a read error: stop reading
};

class TableReader {
  public:
    explicit TableReader(TableFormat format = {});
    ~TableReader();
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

    // A file (stored or native path); false when it cannot be opened, which then reads empty.
    bool open(std::string_view path);
    // Text in memory, which must stay alive while it is read.
    void openText(std::string_view text);
    void close();

    // The next data row; rows without any field (blank lines) are passed over.
    Row next();

    // The current row's fields, at most maxColumns; a column past them reads as empty.
    std::size_t columns() const { return ends_.size(); }
    std::string_view field(std::size_t column) const;
    // The number at the start of the field (an optional '+' or '-', digits, a decimal point,
    // an exponent, "inf" or "nan"), as the C library's atof takes it; 0 when there is none.
    double number(std::size_t column) const;
    bool isNumber(std::size_t column) const; // the field starts with a number
    // The current row had more fields or longer ones than kept.
    bool cut() const { return cut_; }

    std::size_t rows() const { return rows_; }             // data rows returned so far
    bool rowLimitReached() const { return limitReached_; } // a row past maxRows is there
    const std::vector<std::vector<std::string>>& header() const { return header_; }

  private:
    bool fill();
    Row readRow();
    void endField();

    TableFormat format_;
    int fd_ = -1;
    bool error_ = false;
    std::string buffer_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;

    std::string text_;              // the fields of the current row, one after the other
    std::vector<std::size_t> ends_; // where each field ends in text_
    std::size_t fieldStart_ = 0;
    std::size_t column_ = 0;
    bool cut_ = false;

    std::size_t rows_ = 0;
    bool inHeader_ = true;
    bool limitReached_ = false;
    std::vector<std::vector<std::string>> header_;
};

} // namespace fs
