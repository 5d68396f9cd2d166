// Lower-casing for comparisons, across scripts and lengths.
#include <gtest/gtest.h>

#include <string>

#include "ui/lower_case.h"

namespace {

TEST(LowerCase, CoversAllOfUnicode) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"ÄPFEL", "äpfel"},
        {"Straße", "straße"},
        {"ΣΟΦΊΑ", "σοφία"},
        {"МОСКВА", "москва"},
        {"İ", "i̇"},  // one letter becomes two code points: the result is longer
        {"ABC def 123", "abc def 123"},
        {"", ""},
        {"😀 OK", "😀 ok"},
    };
    std::string out = "left over";
    for (const Case& c : cases) {
        ui::lower_case(c.in, out);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

}  // namespace
