#pragma once
// The ini store behind every settings file of the program: "[Section]" lines and
// "key = value" lines, read whole, changed key by key and written back whole. Lines that the
// program does not touch go back to the file byte for byte (only their line end becomes
// CR LF), so a hand-edited file keeps its comments, spacing and number spellings.
//
// Lines end in CR LF, LF or a CR alone.
//
// Names are exact: case-sensitive, inner blanks kept ("Brake  T check"); only the blanks and
// tabs around a name or a value are ignored. A file may have blanks around '=', comment lines
// (first non-blank ';' or '#'), blank lines and a section repeated further down (its keys join
// the first one; a key given twice keeps the later value). Values are single lines; anything
// that would break the line structure is refused by the put functions. A store holds no global
// state, so different threads may use different stores freely.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ini {

enum class Order {
    File,  // sections and keys in file order; new keys go to the end of their section and new
           // sections to the end of the file
    Sorted // sections and keys sorted by name (ASCII case folded, then bytes); blank lines are
           // dropped, comments stay at the top of their section
};

// How a double is written: the shortest text that reads back equal, or printf's "%.14e".
enum class Real { Shortest, Exp14 };

// Result of a file read: converts to true only for Ok; compare with Read::Missing and
// Read::Failed to tell the other two apart.
struct Read {
    enum Status {
        Ok,
        Missing, // no such file: the store is empty
        Failed   // the file exists but could not be read whole: the store holds what was read
    };
    Status status = Ok;
    operator bool() const { return status == Ok; }
    friend bool operator==(Read r, Status s) { return r.status == s; }
};

// Result of a get: converts to true only when a usable value was found. Absent keys, empty
// values and (for numbers and booleans) values that are not one leave the caller's variable
// unchanged.
struct Got {
    enum Status { Found, Absent, NotANumber };
    Status status = Absent;
    operator bool() const { return status == Found; }
    friend bool operator==(Got g, Status s) { return g.status == s; }
};

class Store {
  public:
    explicit Store(Order order = Order::File);

    Order order() const { return order_; }
    void clear();

    // Reads a whole file (stored or native path), replacing what the store held.
    Read readFile(std::string_view path);
    // Parses text as if it were a file's content.
    void readText(std::string_view text);
    // Writes the store over the file through fs::rewriteFile: a failed write leaves the old
    // file whole. The hidden mark is the caller's business.
    bool writeFile(std::string_view path) const;
    std::string toText() const; // CR LF line ends

    // Copies every section of another store into this one; a section this store already has
    // is replaced by the other's. Lines are copied as they are, so a following write keeps them
    // byte for byte. Into a sorted store the copied keys are sorted.
    void copySectionsFrom(const Store& other);

    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;
    bool removeSection(std::string_view section);
    bool removeKey(std::string_view section, std::string_view key);

    // Numbers accept the leading-number rule of conv::scanDouble / conv::scanInt: "12,5" reads
    // as 12, "1.5e+003" as 1500. An int outside int's range is clamped. Booleans are "True" and
    // "False", in any letter case. A string longer than maxLength keeps its first maxLength
    // characters.
    Got getString(std::string_view section, std::string_view key, std::string& out,
                  std::size_t maxLength = static_cast<std::size_t>(-1)) const;
    Got getInt(std::string_view section, std::string_view key, int& out) const;
    Got getDouble(std::string_view section, std::string_view key, double& out) const;
    Got getBool(std::string_view section, std::string_view key, bool& out) const;

    // Each put replaces the key's value in place, or adds the key (and its section). They
    // return false and change nothing when a name or value holds a line break, a key is empty,
    // starts with '[', ';' or '#', or holds '=', a section name holds ']', or a name has blanks
    // at either end or begins with a byte-order mark (none of these would read back as
    // written). Blanks around a value are
    // dropped, as a read would drop them.
    bool putString(std::string_view section, std::string_view key, std::string_view value);
    bool putInt(std::string_view section, std::string_view key, long long value);
    bool putDouble(std::string_view section, std::string_view key, double value,
                   Real form = Real::Shortest);
    bool putBool(std::string_view section, std::string_view key, bool value); // "True"/"False"

  private:
    struct Entry {
        std::string key;   // empty for comments, blank and unreadable lines
        std::string value; // trimmed value of a key line
        std::string raw;   // the line as read; empty once the program has put the key
        bool isKey = false;
    };
    struct Section {
        std::string name;
        std::string header;    // "[name]" line as read; empty for a section the program added
        bool hasHeader = true; // false for the lines before the first section
        std::vector<Entry> entries;
        // Position of each key in entries, so a file of many keys reads in linear time. Rebuilt
        // on the next lookup after anything moved entries around.
        mutable std::unordered_map<std::string, std::size_t> index;
        mutable bool indexValid = true;
        const Entry* find(std::string_view key) const;
        Entry* find(std::string_view key) {
            return const_cast<Entry*>(static_cast<const Section&>(*this).find(key));
        }
    };

    void parseLine(std::string_view raw, bool first, Section*& current);
    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    const Entry* findEntry(std::string_view section, std::string_view key) const;
    Section& insertSection(Section section);
    Section& sectionForPut(std::string_view name);
    void putEntry(Section& section, Entry entry, bool fromFile);
    void sortSection(Section& section) const;
    void finishRead();
    bool put(std::string_view section, std::string_view key, std::string value);

    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    Order order_;
    bool bom_ = false; // the file began with a byte-order mark; written back in front
    std::vector<Section> sections_;
};

} // namespace ini
