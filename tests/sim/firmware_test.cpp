// The simulated controller's wire protocol, driven byte by byte without a port: frame layout,
// command words by position, the throttle block, the PID texts and every fault mode.
#include "sim/controller.h"
#include "sim/protocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace benchsim;

// Builds the string from exactly two characters, so a zero byte is kept: le(0) is two bytes long,
// not empty.
std::string le(std::uint16_t w) {
    return std::string{static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
}

// Goes through unsigned bytes, since a signed char of 0x80 or more would fill the upper half of
// the word with ones. The frame must hold at least 2 * w + 2 bytes; callers check its size or sum
// first where it could be short.
std::uint16_t wordOf(const std::string& frame, int w) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(frame[2 * w]) |
                                      static_cast<std::uint8_t>(frame[2 * w + 1]) << 8);
}

bool checkByteRight(const std::string& frame) {
    // The size is tested first, so a short or empty reply gives false and is not read past its
    // end. The sum covers bytes 0 to 17 and is compared with byte 18.
    return frame.size() == kFrameSize &&
           checksum(reinterpret_cast<const std::uint8_t*>(frame.data()), 18) ==
               static_cast<std::uint8_t>(frame[18]);
}

// The firmware with a hand-driven real-time clock.
struct Firmware {
    explicit Firmware(std::uint64_t seed = 1) : c(seed) {}
    // Passes the length along, because command words may contain zero bytes. The clock stands
    // still here; only wait and poll move it.
    std::string send(const std::string& bytes) {
        return c.receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), now);
    }
    // Returns what the firmware sends because a wait has run out, or an empty string if nothing
    // was due.
    std::string wait(double seconds) {
        now += seconds;
        return c.expire(now);
    }
    // One poll as the program runs it: 'V', then after the '>' the words, then the frame.
    std::string poll(const std::vector<std::uint16_t>& words, std::string* ack = nullptr) {
        // ack takes the answer to the 'V' alone, so a test can check it apart from the frame. The
        // words are sent whatever that answer was.
        std::string a = send("V");
        if (ack) *ack = a;
        std::string bytes;
        for (auto w : words)
            bytes += le(w);
        now += 0.01;
        std::string reply = send(bytes);
        // A set-point word brings the frame at once and the wait then adds nothing. A relay word
        // alone, or no word, brings it only through the wait. Either way the result is one frame,
        // so a test need not know which path was taken.
        return reply + wait(0.2);
    }
    Controller c;
    double now = 0;
};

TEST(SimProtocol, FrameCarriesWordsLowByteFirstAndTheSumOfItsBytes) {
    FrameFields f;
    // The words run 0x1234, 0x2345 and so on to 0x789A, so no two are alike and a word in the
    // wrong place shows up.
    for (int w = 0; w < 7; ++w)
        f.words[w] = static_cast<std::uint16_t>(0x1234 + 0x1111 * w);
    f.board1112A = 0xAB;
    f.board1112B = 0xCD;
    f.channel = '5';
    f.digitalInputs = 0x60;
    Frame fr = buildFrame(f);
    EXPECT_EQ(fr[0], 0x34);
    EXPECT_EQ(fr[1], 0x12);
    EXPECT_EQ(fr[12] | fr[13] << 8, 0x1234 + 0x1111 * 6);
    EXPECT_EQ(fr[14], 0xAB);
    EXPECT_EQ(fr[15], 0xCD);
    EXPECT_EQ(fr[16], '5');
    EXPECT_EQ(fr[17], 0x60);
    // Added up by hand instead of through checksum(), so that an error in that function cannot
    // hide itself.
    unsigned sum = 0;
    for (int k = 0; k < 18; ++k)
        sum += fr[k];
    EXPECT_EQ(fr[18], sum % 256);
}

TEST(SimProtocol, CommandWordsAreReadByPositionAndRange) {
    struct Case {
        std::uint16_t word;
        int position;
        int throttleUnit;
        WordKind kind;
    };
    // A word's meaning depends on three things. Relay words count only at position 0, so 65049 is
    // Unknown at position 1. 31500 is a speed unless throttle unit 1 is in use. The rest probe
    // range ends: 32024 is 31000 + 1024, one past the analog range; 35000 is one below the
    // actuator range; 65030 lies between the voltage and motor words.
    const Case cases[] = {
        {65049, 0, 0, WordKind::Relay},
        {65049, 1, 0, WordKind::Unknown},
        {65046, 0, 0, WordKind::Relay},
        {65055, 0, 0, WordKind::Relay},
        {65040, 1, 0, WordKind::MotorOpen},
        {65041, 1, 0, WordKind::MotorClose},
        {64000, 1, 0, WordKind::BrakeVolts},
        {65023, 0, 0, WordKind::BrakeVolts},
        {65030, 1, 0, WordKind::Unknown},
        {63000, 0, 0, WordKind::Speed},
        {0, 1, 0, WordKind::Speed},
        {31500, 1, 0, WordKind::Speed},
        {31500, 1, 1, WordKind::AnalogThrottle},
        {32024, 1, 1, WordKind::Speed},
        {37048, 1, 2, WordKind::ActuatorThrottle},
        {37048, 1, 1, WordKind::Speed},
        {35000, 1, 2, WordKind::Speed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(classifyWord(c.word, c.position, c.throttleUnit), c.kind);
    }
    // The codes do not follow the order of the words, and -1 marks a word that is not a relay
    // word.
    EXPECT_EQ(relayCode(65049), 2);
    EXPECT_EQ(relayCode(65055), 0);
    EXPECT_EQ(relayCode(65052), 8);
    EXPECT_EQ(relayCode(3000), -1);
}

TEST(SimProtocol, PidTextsInBothDirections) {
    // The values differ from one another so that a swapped field is noticed. F is 8 while ICR and
    // DCR are 9 and 10 because the sent text puts f before t and s, whereas the reply puts F after
    // ICR and DCR.
    PidParams p{1, 2, 3, 4, 5, 6, 7, 9, 10, 8, 11}; // lead P I D N DB CR ICR DCR F M
    EXPECT_EQ(pidSendText(p), "1p2i3d4n5b6c7f8t9s10m11#");
    EXPECT_EQ(pidReplyText(p), "1P2I3D4N5DB6CR7ICR9DCR10F8M11");
    PidParams back;
    ASSERT_TRUE(parsePidSendText("1p2i3d4n5b6c7f8t9s10m11#", back));
    EXPECT_EQ(back, p);
    // The lead may be negative, so the parser must take a minus sign in front of the first number.
    ASSERT_TRUE(parsePidSendText("-1p0i0d0n0b0c0f0t0s0m1023#", back));
    EXPECT_EQ(back.lead, -1);
    EXPECT_EQ(back.m, 1023);
    // In turn: no closing '#', the m value missing, no leading number, a character after the '#',
    // and a wrong letter.
    for (const char* bad :
         {"1p2i3d4n5b6c7f8t9s10m11", "1p2i3d4n5b6c7f8t9s10#", "p2i3d4n5b6c7f8t9s10m11#",
          "1p2i3d4n5b6c7f8t9s10m11#x", "1p2x3d4n5b6c7f8t9s10m11#"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parsePidSendText(bad, back));
    }
}

TEST(SimProtocol, FirmwareVersionIsTheFirstNumberOfTheIdentification) {
    // value_or turns a missing number into -1, which fails the comparison instead of reading an
    // empty optional.
    EXPECT_EQ(firmwareVersion("BENCHSIM V1.7").value_or(-1), 1.7);
    EXPECT_EQ(firmwareVersion("1.65RB").value_or(-1), 1.65);
    EXPECT_FALSE(firmwareVersion("no number").has_value());
}

TEST(SimFirmware, IdentifiesWithTheTextItWasGiven) {
    Firmware fw;
    // The reply is the '>' followed directly by the text, with no line end.
    EXPECT_EQ(fw.send("R"), ">BENCHSIM V1.7");
    fw.c.setIdent("PIC 1.6 RB");
    EXPECT_EQ(fw.send("R"), ">PIC 1.6 RB");
    fw.c.setIdent("");
    EXPECT_EQ(fw.send("R"), ">");
}

TEST(SimFirmware, PollReadsRelayThenSetPointAndAnswersWithAFrame) {
    Firmware fw;
    std::string ack;
    std::string frame = fw.poll({65049, 3000}, &ack);
    EXPECT_EQ(ack, ">");
    ASSERT_TRUE(checkByteRight(frame));
    frame = fw.poll({3000});
    ASSERT_TRUE(checkByteRight(frame));
    // A poll without words still counts as a poll and is answered with a frame.
    frame = fw.poll({});
    ASSERT_TRUE(checkByteRight(frame));
    frame = fw.poll({65040});
    ASSERT_TRUE(checkByteRight(frame));

    const auto& polls = fw.c.pollRecords();
    // Fatal, because the records are indexed below.
    ASSERT_EQ(polls.size(), 4u);
    EXPECT_EQ(polls[0].words, (std::vector<std::uint16_t>{65049, 3000}));
    EXPECT_EQ(polls[0].kinds, (std::vector<WordKind>{WordKind::Relay, WordKind::Speed}));
    EXPECT_EQ(polls[1].kinds, (std::vector<WordKind>{WordKind::Speed}));
    EXPECT_TRUE(polls[2].words.empty());
    EXPECT_EQ(polls[3].kinds, (std::vector<WordKind>{WordKind::MotorOpen}));
    EXPECT_EQ(fw.c.lastRelayCode(), 2);

    // Every byte is logged with its place in the exchange.
    const auto& log = fw.c.log();
    // One 'V' per poll plus two bytes per word, over the four polls: 5 + 3 + 1 + 3 = 12.
    ASSERT_EQ(log.size(), 1u + 4 + 1 + 2 + 1 + 1 + 2);
    EXPECT_EQ(log[0].command, 'V');
    EXPECT_EQ(log[0].position, 0);
    // Position 0 is the 'V' and 1 and 2 are the relay word, so 3 is the low byte of 3000. Entry 5
    // is the 'V' of the second poll, and exchanges count from 1.
    EXPECT_EQ(log[3].position, 3);
    EXPECT_EQ(log[3].byte, 3000 & 0xFF);
    EXPECT_EQ(log[5].exchange, 2u);
}

TEST(SimFirmware, ASetPointWordEndsThePollAtOnceButARelayWordWaitsForItsPartner) {
    Firmware fw;
    EXPECT_EQ(fw.send("V"), ">");
    EXPECT_EQ(fw.send(le(3000)).size(), kFrameSize); // no wait for more

    EXPECT_EQ(fw.send("V"), ">");
    EXPECT_EQ(fw.send(le(65049)), "");
    // 64511 is a brake voltage word, 64000 + 511. As the partner it completes the poll without any
    // wait.
    EXPECT_EQ(fw.send(le(64511)).size(), kFrameSize);

    // A relay word alone, or nothing, is answered once the wait for more has passed.
    EXPECT_EQ(fw.send("V"), ">");
    EXPECT_EQ(fw.send(le(65049)), "");
    // 0.05 s is too short to give up on a partner; the next wait brings the total to 0.25 s, and
    // the frame comes.
    EXPECT_EQ(fw.wait(0.05), "");
    EXPECT_EQ(fw.wait(0.2).size(), kFrameSize);
    EXPECT_EQ(fw.send("V"), ">");
    EXPECT_EQ(fw.wait(0.2).size(), kFrameSize);
    EXPECT_EQ(fw.c.polls(), 4u);
}

TEST(SimFirmware, ChannelCyclesThroughZeroToSevenWithTheMultiplexedValue) {
    Firmware fw;
    std::string err;
    ASSERT_TRUE(fw.c.plant().set("v.192.3", "2.5", err));
    ASSERT_TRUE(fw.c.plant().set("v.1112a.3", "1.0", err));
    ASSERT_TRUE(fw.c.plant().set("v.1112b.4", "4.5", err));
    // Ten polls, so that the wrap is seen: the ninth frame is back at channel 0.
    for (int k = 0; k < 10; ++k) {
        std::string f = fw.poll({64000 + 511}); // 2.5 V open loop
        ASSERT_TRUE(checkByteRight(f));
        const char ch = static_cast<char>('0' + k % 8);
        EXPECT_EQ(f[16], ch);
        if (ch == '3') {
            // 2.5 / 5 * 4095 is 2047.5, rounded up to 2048.
            EXPECT_EQ(wordOf(f, 6), 2048);                   // 2.5 V of 12 bits
            EXPECT_EQ(static_cast<std::uint8_t>(f[14]), 51); // 1.0 V of 8 bits
        }
        if (ch == '4') {
            // 4.5 / 5 * 255 is 229.5, rounded up to 230.
            EXPECT_EQ(static_cast<std::uint8_t>(f[15]), 230);
        }
    }
}

TEST(SimFirmware, FlowWordsAreHundredthsFromFirmwareOneSevenOn) {
    for (auto [ident, scale] :
         {std::pair{"BENCHSIM V1.7", 100.0}, std::pair{"BENCHSIM V1.6", 1.0}}) {
        SCOPED_TRACE(ident);
        Firmware fw;
        fw.c.setIdent(ident);
        std::string err;
        ASSERT_TRUE(fw.c.plant().set("coolant_flow", "30", err));
        std::string f;
        for (int k = 0; k < 2; ++k)
            f = fw.poll({3000}); // the second poll carries channel '1'
        ASSERT_EQ(f[16], '1');
        // A flow of 30 gives 30 * 39.756 / 60 = 19.878. Version 1.7 sends that times 100, about
        // 1988, and 1.6 about 20. The tolerance of 0.6 leaves room for rounding to a whole count.
        EXPECT_NEAR(wordOf(f, 6), 30 * 39.756 / 60 * scale, 0.6);
    }
}

TEST(SimFirmware, ThrottleBlockIsStoredWhenItsSumIsRightAndReadBack) {
    Firmware fw;
    ThrottleBlock good = makeThrottleBlock(3, 5, 4000, 100);
    EXPECT_EQ(fw.send("T"), ">");
    // The block itself gets no answer, whether stored or rejected; the only ways to tell are
    // reading it back with 't' and the event list.
    EXPECT_EQ(fw.send(std::string(good.begin(), good.end())), "");
    EXPECT_EQ(fw.send("t"), ">" + std::string(good.begin(), good.end()));

    ThrottleBlock bad = makeThrottleBlock(1, 1, 3000, 200);
    // One flipped bit in the last of the seven bytes is enough for the sum to fail, and the block
    // stored before must stay in place.
    bad[6] ^= 0x01;
    fw.send("T");
    fw.send(std::string(bad.begin(), bad.end()));
    EXPECT_EQ(fw.c.throttleBlock(), good);

    // A block cut short is dropped after the wait; the next letter is a command again.
    fw.send("T");
    // Three of the seven bytes. Until the wait has run out, the firmware would take the next
    // letter as block data instead of a command.
    fw.send(std::string(good.begin(), good.begin() + 3));
    fw.wait(1.5);
    EXPECT_EQ(fw.send("R").substr(0, 1), ">");
    // One event for each of the three blocks, in order: stored, rejected, incomplete.
    ASSERT_EQ(fw.c.events().size(), 3u);
    EXPECT_NE(fw.c.events()[1].find("rejected"), std::string::npos);
    EXPECT_NE(fw.c.events()[2].find("incomplete"), std::string::npos);
}

TEST(SimFirmware, PidSettingsAreSentAsTextAndReadBack) {
    Firmware fw;
    EXPECT_EQ(fw.send("p"), ">1P20I40D0N1DB2CR0ICR0DCR0F0M0");
    EXPECT_EQ(fw.send("P"), ">");
    // Sent one character at a time, 0.03 s apart. Gaps like these must not end the text early, and
    // nothing is answered along the way.
    for (char ch : std::string("1p30i50d1n1b3c0f0t0s0m102#")) {
        fw.now += 0.03;
        EXPECT_EQ(fw.send(std::string(1, ch)), "");
    }
    EXPECT_EQ(fw.send("p"), ">1P30I50D1N1DB3CR0ICR0DCR0F0M102");

    // A text that stops halfway changes nothing.
    fw.send("P");
    fw.send("9p9i9");
    fw.wait(1.5);
    // Still 30 from the complete text above, although "9p" had arrived: settings are taken over
    // only once the whole text is in, not field by field.
    EXPECT_EQ(fw.c.plant().pid().p, 30);
}

TEST(SimFirmware, EachFaultSpoilsTheNextExchangeAsNamed) {
    struct Case {
        Fault fault;
        std::string ack;       // the answer to 'V'
        std::size_t frameSize; // bytes after the words
        bool sumRight;
        std::uint16_t speed; // word 0, or 0 = not checked
        char channel;        // byte 16, or 0 = not checked
    };
    const Case cases[] = {
        {Fault::NoAck, "", 0, false, 0, 0},
        {Fault::BadAck, "?", 0, false, 0, 0},
        {Fault::NoFrame, ">", 0, false, 0, 0},
        {Fault::BadSum, ">", kFrameSize, false, 0, 0},
        {Fault::Short, ">", 12, false, 0, 0},
        {Fault::Overspeed, ">", kFrameSize, true, 65001, 0},
        {Fault::BadChannel, ">", kFrameSize, true, 0, '9'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(faultName(c.fault));
        Firmware fw;
        // The 1 limits the fault to one exchange.
        fw.c.injectFault(c.fault, 1);
        std::string ack;
        std::string frame = fw.poll({3000}, &ack);
        EXPECT_EQ(ack, c.ack);
        EXPECT_EQ(frame.size(), c.frameSize);
        // The sum is checked only for a full-size frame; the 12-byte one has no check byte to look
        // at.
        if (c.frameSize == kFrameSize) {
            EXPECT_EQ(checkByteRight(frame), c.sumRight);
        }
        if (c.speed) {
            EXPECT_EQ(wordOf(frame, 0), c.speed);
        }
        if (c.channel) {
            EXPECT_EQ(frame[16], c.channel);
        }
        // One exchange only: the next poll is whole again.
        if (c.ack.empty() || c.ack == "?")
            fw.wait(0.5); // the bytes the program still sent are taken as nothing
        // Runs for each fault, so one that outlived its single exchange would fail here.
        EXPECT_TRUE(checkByteRight(fw.poll({3000})));
    }

    Firmware fw;
    fw.c.injectFault(Fault::BadBlock, 1);
    std::string block = fw.send("t");
    // The '>' and the seven bytes of the block. Fatal, because the copy below fills an array of
    // that size and must not get more.
    ASSERT_EQ(block.size(), 8u);
    ThrottleBlock b;
    std::copy(block.begin() + 1, block.end(), b.begin());
    EXPECT_FALSE(throttleBlockValid(b));

    // With a count of 0 the fault does not wear off: three commands in a row go unanswered until
    // clearFaults.
    fw.c.injectFault(Fault::Silence, 0);
    EXPECT_EQ(fw.send("R"), "");
    EXPECT_EQ(fw.send("V"), "");
    EXPECT_EQ(fw.send("p"), "");
    fw.c.clearFaults();
    EXPECT_EQ(fw.send("R").substr(0, 1), ">");

    EXPECT_FALSE(fw.c.takeVanish());
    fw.c.injectFault(Fault::Vanish, 1);
    // Asking uses the fault up, so the second call gives false again.
    EXPECT_TRUE(fw.c.takeVanish());
    EXPECT_FALSE(fw.c.takeVanish());
}

TEST(SimFirmware, TheSameSeedAndInputsGiveTheSameFrames) {
    Firmware a(7), b(7), c(8);
    std::string fa, fb, fc;
    for (int k = 0; k < 50; ++k) {
        // The request changes from 8000 to 2500 after ten polls, so the frames cover a changing
        // speed as well as a steady one.
        std::vector<std::uint16_t> words = {static_cast<std::uint16_t>(k < 10 ? 8000 : 2500)};
        fa += a.poll(words);
        fb += b.poll(words);
        fc += c.poll(words);
    }
    EXPECT_EQ(fa, fb);
    // Noise stays on here, unlike in a test that switches it off, and must depend on the seed: 7
    // and 8 have to part somewhere in the 50 frames.
    EXPECT_NE(fa, fc);
}

} // namespace
