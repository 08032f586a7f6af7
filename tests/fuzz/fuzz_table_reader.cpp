// Arbitrary bytes as a table of columns (logs, recordings): the reader must never crash, never
// keep more rows, fields or characters than its format allows, never return a line end or a
// separator inside a field, and read a file exactly as it reads the same bytes in memory.
// The first byte also picks the format. Seed the corpus with tests/fuzz/seeds/table.

#include "platform/files/tablereader.h"
#include "tests/fuzz/scratch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

std::string file;

fs::TableFormat formatFrom(std::uint8_t b) {
    static constexpr std::size_t kColumns[] = {1, 3, 10, 256};
    static constexpr std::size_t kField[] = {1, 5, 400, 4096};
    fs::TableFormat f;
    f.blanksEndRows = (b & 1) != 0;
    f.headerRows = (b >> 1) & 3;
    f.maxColumns = kColumns[(b >> 3) & 3];
    f.maxField = kField[(b >> 5) & 3];
    f.maxRows = (b & 0x80) ? 7 : fs::TableFormat::kNoLimit;
    return f;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

void check(bool ok) {
    if (!ok) std::abort();
}

// Every row as read, checked against the format on the way.
std::vector<std::string> readAll(fs::TableReader& reader, const fs::TableFormat& f) {
    std::vector<std::string> rows;
    while (reader.next() == fs::Row::Ok) {
        check(reader.columns() >= 1 && reader.columns() <= f.maxColumns);
        std::string row;
        for (std::size_t c = 0; c < reader.columns(); ++c) {
            const std::string_view v = reader.field(c);
            check(v.size() <= f.maxField);
            check(v.find('\n') == std::string_view::npos);
            check(v.find(f.separator) == std::string_view::npos);
            if (!v.empty()) check(!isBlank(v.front()) && !isBlank(v.back()));
            if (f.blanksEndRows)
                for (const char ch : v)
                    check(!isBlank(ch));
            (void)reader.number(c);
            row.append(v).push_back('\0');
        }
        check(reader.field(reader.columns()).empty());
        rows.push_back(std::move(row));
    }
    check(rows.size() == reader.rows() && rows.size() <= f.maxRows);
    check(reader.header().size() <= f.headerRows);
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    file = fuzzscratch::makeFolder("fuzz_table_reader") + "/table.csv";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fs::TableFormat f = formatFrom(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    fs::TableReader fromText(f);
    fromText.openText(text);
    const std::vector<std::string> rows = readAll(fromText, f);

    fuzzscratch::writeFile(file, data, size);
    fs::TableReader fromFile(f);
    check(fromFile.open(file));
    check(readAll(fromFile, f) == rows);
    check(fromFile.header() == fromText.header());
    check(fromFile.rowLimitReached() == fromText.rowLimitReached());
    return 0;
}
