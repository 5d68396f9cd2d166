// Pasting plain text: which lines are kept and which become list items.

#include <gtest/gtest.h>

#include "app/outline_paste.h"
#include "io/markdown_read.h"

namespace {

TEST(OutlinePaste, AsOutline)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Eins\r\nZwei", "- Eins\n- Zwei"},
        {"  eingerückt\n\n   \n\tTab", "  - eingerückt\n\t- Tab"},
        {"- schon\n* auch\n# Kopf\n> Zitat", "- schon\n* auch\n# Kopf\n> Zitat"},
        {"+ plus", "- + plus"},
        {"-kein", "- -kein"},
        {"", ""},
        {"1. Punkt", "- 1. Punkt"},
    };
    for (const auto& [text, outline] : cases)
        EXPECT_EQ(app::as_outline(text), outline) << text;
}

TEST(OutlinePaste, EveryLineBecomesATopic)
{
    const model::Sheet s = io::markdown_to_sheet("# _\n" + app::as_outline("Alpha\n  Beta\nGamma\n"), "_");
    const model::Topic& root = *s.get(s.root);
    EXPECT_EQ(root.text, "_");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(s.get(root.children[0])->text, "Alpha");
    EXPECT_EQ(s.get(s.get(root.children[0])->children.at(0))->text, "Beta");
    EXPECT_EQ(s.get(root.children[1])->text, "Gamma");
}

} // namespace
