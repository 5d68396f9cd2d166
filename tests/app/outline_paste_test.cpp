// Pasting plain text: which lines are kept and which become list items.

#include <gtest/gtest.h>

#include "app/outline_paste.h"
#include "io/markdown/markdown.h"
#include "io/outline/outline.h"

namespace {

TEST(OutlinePaste, AsOutline) {
    const std::pair<const char*, const char*> cases[] = {
        {"Eins\r\nZwei", "- Eins\n- Zwei"},
        {"  eingerückt\n\n   \n\tTab", "  - eingerückt\n\t- Tab"},
        {"- schon\n* auch\n# Kopf\n> Zitat", "- schon\n* auch\n# Kopf\n> Zitat"},
        {"+ plus", "- + plus"},
        {"-kein", "- -kein"},
        {"", ""},
        {"1. Punkt", "- 1. Punkt"},
    };
    for (const auto& [text, outline] : cases) EXPECT_EQ(app::as_outline(text), outline) << text;
}

TEST(OutlinePaste, EveryLineBecomesATopic) {
    const model::Sheet s = io::markdown_to_sheet("# _\n" + app::as_outline("Alpha\n  Beta\nGamma\n"), "_");
    const model::Topic& root = *s.get(s.root);
    EXPECT_EQ(root.text, "_");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(s.get(root.children[0])->text, "Alpha");
    EXPECT_EQ(s.get(s.get(root.children[0])->children.at(0))->text, "Beta");
    EXPECT_EQ(s.get(root.children[1])->text, "Gamma");
}

TEST(OutlinePaste, WhatLooksLikeMarkdown) {
    const std::pair<const char*, bool> cases[] = {
        {"# Kopf\nText", true},
        {"Text\n  ###", true},
        {"Titel\n=====", true},
        {"Titel\n---\nmehr", true},
        {"- a\n---", false},  // a rule under a list item is no heading
        {"```\ncode\n```", true},
        {"| a | b |\n|---|:-:|", true},
        {"<!-- x -->", true},
        {"Eins\n  Zwei\n    Drei", false},
        {"- a\n  - b\n1. c", false},  // lists read the same either way
        {"#Tag\n#1234", false},
        {"    # eingerückt", false},
        {"[Link](u) und `code`", false},  // inline markup alone
        {"", false},
    };
    for (const auto& [text, markdown] : cases) EXPECT_EQ(app::looks_like_markdown(text), markdown) << text;
}

TEST(OutlinePaste, PastedSheetRoutesByStructure) {
    // An outline keeps its two-space rule; Markdown gets its structure, and a
    // pasted one-mark heading is a topic like any other.
    const model::Sheet outline = app::pasted_sheet("Eins\n  Zwei\nDrei");
    const model::Topic& o = *outline.get(outline.root);
    ASSERT_EQ(o.children.size(), 2u);
    EXPECT_EQ(outline.get(outline.get(o.children[0])->children.at(0))->text, "Zwei");
    EXPECT_EQ(outline.get(o.children[1])->text, "Drei");

    const model::Sheet md = app::pasted_sheet("# Eins\n`a` **b**\n\n## Zwei\n- [ ] c\n");
    const model::Topic& m = *md.get(md.root);
    EXPECT_EQ(m.text, "_");
    ASSERT_EQ(m.children.size(), 1u);
    const model::Topic& eins = *md.get(m.children[0]);
    EXPECT_EQ(eins.text, "Eins");
    EXPECT_EQ(eins.note, "`a` **b**");
    const model::Topic& c = *md.get(md.get(eins.children.at(0))->children.at(0));
    EXPECT_EQ(c.text, "c");
    EXPECT_EQ(c.markers, std::vector<std::string>{"task-0"});

    // A subtree copied as Markdown comes back as that subtree.
    model::Sheet copied = model::Sheet::make("M", "X");
    const model::TopicId a = copied.add_child(copied.root, "A");
    copied.add_child(copied.add_child(a, "B"), "C");
    io::MdOptions options;
    options.heading_levels = 3;
    const model::Sheet back = app::pasted_sheet(io::sheet_to_markdown(copied, copied.root, options));
    EXPECT_EQ(io::outline_text(back, back.root), "_\n  - X\n    - A\n      - B\n        - C\n");
}

}  // namespace
