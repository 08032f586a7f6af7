/*
 * Checks that a password hash verifies only the text it was made from, that damaged or foreign
 * strings do not pass as hashes, and that two threads can hash at once. The tests make hashes with
 * pw::hash and give them, whole or altered, to pw::verify and pw::wellFormed.
 */
#include "platform/core/password.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Password, HashVerifiesOnlyItsOwnPassword) {
    std::string h1, h2;
    ASSERT_TRUE(pw::hash("PASSWORD", h1));
    ASSERT_TRUE(pw::hash("PASSWORD", h2));
    EXPECT_NE(h1, h2) << "each hash has its own salt";
    EXPECT_TRUE(pw::verify(h1, "PASSWORD"));
    EXPECT_TRUE(pw::verify(h2, "PASSWORD"));
    EXPECT_FALSE(pw::verify(h1, "password"));
    EXPECT_FALSE(pw::verify(h1, ""));
    EXPECT_EQ(h1.find("PASSWORD"), std::string::npos);
}

TEST(Password, MalformedHashesNeverVerify) {
    EXPECT_FALSE(pw::verify("", ""));
    EXPECT_FALSE(pw::verify("PASSWORD", "PASSWORD"));
    EXPECT_FALSE(pw::verify(std::string(500, '$'), "x"));
    std::string h;
    ASSERT_TRUE(pw::hash("", h));
    EXPECT_TRUE(pw::verify(h, ""));
    // Choosing between two letters makes sure that the last character really changes, whatever it
    // was.
    h.back() = h.back() == 'A' ? 'B' : 'A';
    EXPECT_FALSE(pw::verify(h, ""));
}

TEST(Password, OnlyAWholeHashIsWellFormed) {
    std::string h;
    ASSERT_TRUE(pw::hash("secret", h));
    EXPECT_TRUE(pw::wellFormed(h));
    for (const std::string& damaged :
         {std::string(), std::string("secret"), h.substr(0, h.size() / 2), std::string("$"),
          std::string(500, '$')})
        EXPECT_FALSE(pw::wellFormed(damaged)) << damaged;
}

TEST(Password, HashesFromTwoThreadsAtOnce) {
    std::string a, b;
    bool okA = false, okB = false;
    std::thread t([&] { okA = pw::hash("one", a) && pw::verify(a, "one"); });
    okB = pw::hash("two", b) && pw::verify(b, "two");
    // The join must come before okA is read, since the other thread writes it.
    t.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}

} // namespace
