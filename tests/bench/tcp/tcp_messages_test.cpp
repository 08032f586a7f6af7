// The link's blocks as bytes: the server's two block kinds, and the client's reader, which must
// take whatever the network delivers and let through only whole messages of sane numbers.

#include "bench/TCPMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Speed `rpm`, then 22, 23, ... and a correction factor.
std::array<double, kTCPEngineFieldCount> Values(double rpm = 1500.0) {
    // The loop's value depends on the index, so a field that lands in the wrong place is noticed:
    // index 1 holds 21.0 and index 20 holds 40.0. Speed and correction factor are then overwritten
    // with values in their own ranges.
    std::array<double, kTCPEngineFieldCount> v{};
    for (int i = 0; i < kTCPEngineFieldCount; ++i)
        v[static_cast<std::size_t>(i)] = 20.0 + i;
    v[0] = rpm;
    v[21] = 0.98765;
    return v;
}

// What one reader gave for a whole stream: the accepted messages in order of arrival, and its
// counters once the last piece was in.
struct Fed {
    std::vector<TCPMessage> messages;
    TCPMessageReader::Counts counts;
};

// One reader takes all the pieces in turn, so a message cut between two of them can still be
// completed.
Fed Feed(const std::vector<std::string>& pieces) {
    TCPMessageReader r;
    Fed out;
    for (const std::string& p : pieces)
        r.feed(p.data(), p.size(), [&](const TCPMessage& m) { out.messages.push_back(m); });
    out.counts = r.counts();
    return out;
}

TEST(TCPBlocks, EngineBlockIsAlways512BytesWithTheTextThenZeros) {
    std::array<double, kTCPEngineFieldCount> zero{};
    // Three texts of different length, so the padding has to vary while the block size stays the
    // same. The negative speed checks layout only, not whether a reader would accept it.
    for (const auto& v : {zero, Values(), Values(-1e6)}) {
        const std::string b = FormatTCPEngineBlock(v);
        ASSERT_EQ(b.size(), kTCPEngineBlockSize);
        const std::size_t end = b.find('\0');
        ASSERT_NE(end, std::string::npos);
        // Finding no other byte from the first zero on proves that the padding runs unbroken to
        // the end of the block.
        EXPECT_EQ(b.find_first_not_of('\0', end), std::string::npos);
        EXPECT_EQ(b[end - 1], ';');
    }
    const std::string b = FormatTCPEngineBlock(Values());
    // The 22 characters are the first four fields, 7 + 3 * 5, with one decimal each. The
    // correction factor needs its five decimals, since one would round 0.98765 to 1.0.
    EXPECT_EQ(b.substr(0, 22), "1500.0;21.0;22.0;23.0;");
    EXPECT_NE(b.find(";40.0;0.98765;"), std::string::npos);
}

TEST(TCPBlocks, AValueTooLongForTheBlockSendsNoHalfBlock) {
    auto v = Values();
    // Two such values are needed. One takes 301 digits plus ".0;", 304 characters, and with the
    // other fields makes about 414, which still fits in 512; two make over 700.
    v[3] = v[4] = 1e300; // hundreds of digits each with one decimal
    EXPECT_TRUE(FormatTCPEngineBlock(v).empty());
}

TEST(TCPBlocks, FuelBlockIs125BytesAndReadsBackAsAFuelMessage) {
    const std::string b = FormatTCPFuelBlock({3000.0, 150.5, 47.3, 3.2, 243.6, 812.25});
    ASSERT_EQ(b.size(), kTCPFuelBlockSize);
    EXPECT_EQ(b.substr(0, b.find('\0')),
              ";3000.000000;150.500000;47.300000;3.200000;243.600000;812.250000;\n");
    const Fed f = Feed({b});
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].kind, TCPMessage::Kind::Fuel);
    // The leading ';' marks the kind and the newline follows the last ';', so neither counts as a
    // value.
    EXPECT_EQ(f.messages[0].count, 6);
    EXPECT_EQ(f.messages[0].values[5], 812.25);
}

TEST(TCPBlocks, AnEngineBlockReadsBackAsItsValues) {
    const Fed f = Feed({FormatTCPEngineBlock(Values())});
    // The block goes in with its padding, and the zeros after the text must not produce further
    // messages.
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].kind, TCPMessage::Kind::Engine);
    EXPECT_EQ(f.messages[0].count, 22);
    EXPECT_EQ(f.messages[0].values[0], 1500.0);
    EXPECT_EQ(f.messages[0].values[20], 40.0);
    EXPECT_EQ(f.messages[0].values[21], 0.98765);
}

// One message's text, accepted with the values it gives or refused whole.
TEST(TCPMessageText, OnlyWholeMessagesOfSaneNumbersPass) {
    struct Case {
        const char* what;
        std::string text;
        int count; // -1: refused
        double first = 0.0;
    };
    // Each field is four characters, so cutting at 22 * 4 or 21 * 4 leaves whole fields. Text
    // appended after 21 of them becomes field 22, the correction factor.
    const std::string many = [] {
        std::string s;
        for (int i = 0; i < 23; ++i)
            s += "1.0;";
        return s;
    }();
    const Case cases[] = {
        {"two fields", "1500.0;120.5;", 2, 1500.0},
        {"a leading empty field marks fuel, which needs six", ";;1500.0;;120.5;;", -1},
        {"empty inner fields skipped", "1500.0;;;120.5;", 2, 1500.0},
        {"last field without ';'", "1500.0;120.5", 2, 1500.0},
        {"signs and exponent", "-12.5;+3;1e3;", 3, -12.5},
        {"point without digits after", "7.;", 1, 7.0},
        {"twenty-two", std::string(many, 0, 22 * 4), 22, 1.0},
        {"twenty-three", many, -1},
        {"nan", "nan;1.0;", -1},
        {"NAN in a later field", "1.0;NAN;", -1},
        {"inf", "1.0;inf;", -1},
        {"hexadecimal", "0x10;", -1},
        {"trailing text", "15abc;", -1},
        {"comma decimal", "15,5;", -1},
        {"sign alone", "-;", -1},
        {"exponent without digits", "1e;", -1},
        {"overflowing exponent", "1e400;", -1},
        {"speed far out of range", "1e9;", -1},
        {"correction factor out of range", std::string(many, 0, 21 * 4) + "1000.0;", -1},
        {"negative correction factor", std::string(many, 0, 21 * 4) + "-1.0;", -1},
        {"only blanks", " \r\n;", -1},
        {"fuel with five values", ";1;2;3;4;5;\n", -1},
        {"fuel with seven values", ";1;2;3;4;5;6;7;\n", -1},
        {"fuel with nan", ";1;2;nan;4;5;6;\n", -1},
        {"fuel", ";1;2;3;4;5;6;\n", 6, 1.0},
    };
    for (const Case& c : cases) {
        const auto m = ParseTCPMessage(c.text);
        if (c.count < 0) {
            // A refused case stops here, because there is no message to look into.
            EXPECT_FALSE(m.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(m.has_value()) << c.what;
        EXPECT_EQ(m->count, c.count) << c.what;
        EXPECT_EQ(m->values[0], c.first) << c.what;
    }
}

// The stream as the network may deliver it; after every kind of rubbish a good block still
// comes through.
TEST(TCPMessageReader, FramesTheStreamAndDropsWhatIsNotWhole) {
    const std::string good = FormatTCPEngineBlock(Values());
    const std::string other = FormatTCPEngineBlock(Values(900.0));
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        // Messages the callback must get from the pieces, and below it the number of rejects the
        // reader must count.
        std::size_t accepted;
        std::uint64_t dropped;
    };
    std::string garbage;
    for (int i = 0; i < 3000; ++i)
        garbage.push_back(static_cast<char>((i * 7919) % 251 + 1)); // no zero byte
    // The two zeros cut the 3000 bytes into runs of 1000, 999 and 999. The last run has no
    // terminator, yet three drops are expected: a run that outgrows a block is counted without
    // waiting for its end.
    garbage[1000] = '\0';
    garbage[2000] = '\0';
    // An overlong line counts as one drop however long it gets, and the zero that finally ends it
    // adds no second one. Empty texts between padding zeros count neither as messages nor as
    // drops.
    const Case cases[] = {
        {"one block", {good}, 1, 0},
        {"split in three", {good.substr(0, 5), good.substr(5, 300), good.substr(305)}, 1, 0},
        {"split byte by byte at the text",
         {good.substr(0, 1), good.substr(1, 1), good.substr(2)},
         1,
         0},
        {"two joined", {good + other}, 2, 0},
        {"joined and split", {good + other.substr(0, 10), other.substr(10)}, 2, 0},
        {"text without padding", {"1500.0;1.0;" + std::string(1, '\0')}, 1, 0},
        {"garbage with zeros", {garbage}, 0, 3},
        {"endless line", {std::string(100000, '5')}, 0, 1},
        {"endless line, then a block",
         {std::string(100000, '5'), std::string(1, '\0') + good},
         1,
         1},
        {"nan block", {"nan;" + std::string(1, '\0')}, 0, 1},
        {"only padding", {std::string(4096, '\0')}, 0, 0},
    };
    for (const Case& c : cases) {
        // A new reader per case keeps leftovers and counts from leaking into the next one.
        TCPMessageReader r;
        std::size_t accepted = 0;
        for (const std::string& p : c.pieces)
            r.feed(p.data(), p.size(), [&](const TCPMessage&) { ++accepted; });
        EXPECT_EQ(accepted, c.accepted) << c.what;
        EXPECT_EQ(r.counts().dropped, c.dropped) << c.what;
        // What the reader holds back stays under one block, even after 100000 bytes without a
        // terminator.
        EXPECT_LT(r.pending(), kTCPEngineBlockSize) << c.what;
        // The reader keeps working: a terminator ends whatever was left, then a good block.
        std::vector<double> after;
        const std::string next = std::string(1, '\0') + good;
        r.feed(next.data(), next.size(),
               [&](const TCPMessage& m) { after.push_back(m.values[0]); });
        // Comparing the whole list also proves that the leftover ended by the zero did not come
        // through as a message of its own.
        EXPECT_EQ(after, std::vector<double>{1500.0}) << c.what;
    }
}

} // namespace
