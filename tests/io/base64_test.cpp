// Base64 of the pictures a map file carries.
#include <gtest/gtest.h>

#include "io/base64.h"

namespace {

TEST(Base64, MatchesTheStandardsVectorsBothWays) {
    struct Case {
        const char* bytes;
        const char* text;
    };
    // RFC 4648, section 10.
    for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"}, Case{"foob", "Zm9vYg=="},
                          Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(io::to_base64(c.bytes), c.text);
        EXPECT_EQ(io::from_base64(c.text), c.bytes);
    }
}

TEST(Base64, EveryByteValueSurvives) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    // Divided by three, these lengths leave 0, 1, 2, 0 and 1 bytes over, so each form of padding
    // occurs; 256 is the one that includes the byte 0xFF.
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{255}, std::size_t{256}})
        EXPECT_EQ(io::from_base64(io::to_base64(bytes.substr(0, n))), bytes.substr(0, n)) << n;
}

TEST(Base64, LineBreaksAndMissingPaddingAreReadOtherCharactersAreNot) {
    EXPECT_EQ(io::from_base64("Zm9v\r\nYmFy\n"), "foobar");
    EXPECT_EQ(io::from_base64("Zm8"), "fo");
    // In order: a foreign character, data after padding, a lone character with 6 of a byte's 8
    // bits, the same left over after a full group, and one padding sign too many.
    for (const char* bad : {"Zm9v!", "Zg==Zg==", "Z", "Zm9vY", "Zg==="}) EXPECT_FALSE(io::from_base64(bad)) << bad;
}

}  // namespace
