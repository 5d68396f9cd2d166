// The HTML form of a copied branch: nested lists that office programs and
// mail keep, with bold, italic and links, and every text escaped so that a
// topic's text can never become markup.
#include <gtest/gtest.h>

#include "io/outline/outline.h"

namespace {

// Bold, italic and a link each sit on a different topic, so the expected strings show which tag
// wraps which text.
TEST(OutlineHtml, NestedListsWithBoldItalicLinksAndEscapes) {
    model::Sheet s = model::Sheet::make("Plan", "Plan & <Ziele>");
    const model::TopicId a = s.add_child(s.root, "Erstens");
    const model::TopicId a1 = s.add_child(a, "Zeile 1\nZeile 2");
    const model::TopicId b = s.add_child(s.root, "\"Zitat\" & 'so'");
    s.get_mut(a)->bold = true;
    s.get_mut(a1)->italic = true;
    // The address holds both an ampersand and quotes because it lands inside a double-quoted href:
    // a raw quote would end the attribute early.
    s.get_mut(b)->link = "https://example.org/?a=1&b=\"2\"";
    struct Case {
        const char* name;
        model::TopicId top;
        std::string html;
    };
    // The chosen topic becomes the single outermost list item, and its ancestors and siblings are
    // left out. An unknown id such as 999 gives an empty string, without even the meta prefix.
    const Case cases[] = {
        {"the whole map", s.root,
         "<meta charset=\"utf-8\"><ul><li>Plan &amp; &lt;Ziele&gt;<ul>"
         "<li><b>Erstens</b><ul><li><i>Zeile 1<br>Zeile 2</i></li></ul></li>"
         "<li><a href=\"https://example.org/?a=1&amp;b=&quot;2&quot;\">&quot;Zitat&quot; &amp; &#39;so&#39;</a></li>"
         "</ul></li></ul>"},
        {"a branch", a, "<meta charset=\"utf-8\"><ul><li><b>Erstens</b><ul><li><i>Zeile 1<br>Zeile 2</i></li></ul></li></ul>"},
        {"a leaf", a1, "<meta charset=\"utf-8\"><ul><li><i>Zeile 1<br>Zeile 2</i></li></ul>"},
        {"no such topic", 999, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(io::outline_html(s, c.top), c.html) << c.name;
}

TEST(OutlineHtml, MarkupInATextStaysText) {
    const model::Sheet s = model::Sheet::make("x", "<script>alert(1)</script><a href=x>");
    const std::string html = io::outline_html(s, s.root);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // The root has no link of its own, so an opening anchor tag could only have come from its
    // text.
    EXPECT_EQ(html.find("<a "), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;&lt;a href=x&gt;"), std::string::npos);
}

}  // namespace
