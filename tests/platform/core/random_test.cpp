/*
 * Checks that prng yields a fixed sequence for a given seed and stays within its range. The
 * generator's state is shared by the whole process, so each test seeds it first or runs in a new
 * process.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kSeedOneStart[] = {16838, 5758, 10113, 17515, 31051};

// Advances the shared generator and stops at the first mismatch, so the caller must set its
// starting state.
bool startsLikeSeedOne() {
    for (const int expected : kSeedOneStart)
        if (prng::rand() != expected) return false;
    return true;
}

TEST(Random, SeedOneGivesTheSequenceOfTheCStandardExample) {
    prng::srand(1);
    for (const int expected : kSeedOneStart)
        EXPECT_EQ(prng::rand(), expected);
    // Reseeding starts the same sequence again.
    prng::srand(1);
    EXPECT_TRUE(startsLikeSeedOne());
    EXPECT_EQ(prng::kRandMax, 32767);
}

TEST(Random, UnseededProcessStartsAsSeedOne) {
    // A fresh process, so no other test has moved the generator yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(startsLikeSeedOne() ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(Random, OtherSeedsGiveOtherSequencesWithinRange) {
    prng::srand(12345);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = prng::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, prng::kRandMax);
        // The i < 5 test comes first to keep the index inside the five-entry table.
        if (i < 5 && v != kSeedOneStart[i]) differs = true;
    }
    EXPECT_TRUE(differs);
}

} // namespace
