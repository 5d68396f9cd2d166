// What a click on a topic's link does with it: which links go to the system
// at once, which wait for the question, which are refused.
#include <gtest/gtest.h>

#include "app/links.h"

namespace {

TEST(NormalizeUrl, Cases) {
    const std::pair<const char*, const char*> cases[] = {
        {"  example.org ", "https://example.org"},
        {"http://x.y/z", "http://x.y/z"},
        {"mailto:a@b.de", "mailto:a@b.de"},
        {"C:\\Users\\me\\a.txt", "file:///C:/Users/me/a.txt"},
        {" /home/me/a b.txt", "file:///home/me/a b.txt"},
        // No scheme starts with "-": these get one and never reach the handler as an option.
        {"-x://y", "https://-x://y"},
        {"--help://x", "https://--help://x"},
        {"-", "https://-"},
        {"1a://b", "https://1a://b"},
        {"svn+ssh://h/r", "svn+ssh://h/r"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(app::normalize_url(in), out) << in;
}

TEST(DecideLink, WebAndMailAtOnceOtherSchemesAskOptionsNever) {
    using app::LinkKind;
    struct Case {
        const char* link;
        LinkKind kind;
        const char* url;  // what the system would be given
    };
    const Case cases[] = {
        {"https://example.org/a?b#c", LinkKind::Direct, "https://example.org/a?b#c"},
        {"HTTP://Example.org", LinkKind::Direct, "HTTP://Example.org"},
        {"example.org/seite", LinkKind::Direct, "https://example.org/seite"},
        {"mailto:ich@example.org", LinkKind::Direct, "mailto:ich@example.org"},
        {"https://gitlab.com/-/profile", LinkKind::Direct, "https://gitlab.com/-/profile"},
        {"file:///etc/passwd", LinkKind::Ask, "file:///etc/passwd"},
        {"/home/ich/plan.pdf", LinkKind::Ask, "file:///home/ich/plan.pdf"},
        {"C:\\Daten\\a.txt", LinkKind::Ask, "file:///C:/Daten/a.txt"},
        {"ssh://server.example.org", LinkKind::Ask, "ssh://server.example.org"},
        {"svn+ssh://h/r", LinkKind::Ask, "svn+ssh://h/r"},
        {"smb://nas/freigabe", LinkKind::Ask, "smb://nas/freigabe"},
        // A host, user or path a handler could read as an option.
        {"ssh://-oProxyCommand=touch${IFS}/tmp/x", LinkKind::Refused, ""},
        {"ssh://ich@-oProxyCommand=x/", LinkKind::Refused, ""},
        {"ssh://%2DoProxyCommand=x", LinkKind::Refused, ""},
        {"https://-x.example.org", LinkKind::Refused, ""},
        {"mailto:-x@example.org", LinkKind::Refused, ""},
        {"-x://y", LinkKind::Refused, ""},
        {"file:///-rf", LinkKind::Refused, ""},
        {"https://example.org/\nzweite Zeile", LinkKind::Refused, ""},
    };
    for (const Case& c : cases) {
        const app::LinkDecision d = app::decide_link(c.link);
        EXPECT_EQ(d.kind, c.kind) << c.link;
        if (c.kind == LinkKind::Refused) {
            EXPECT_TRUE(d.reason.starts_with("Link nicht geöffnet: ")) << c.link << ": " << d.reason;
        } else {
            EXPECT_EQ(d.url, c.url) << c.link;
            EXPECT_TRUE(d.reason.empty()) << c.link;
        }
    }
    EXPECT_EQ(app::decide_link("ssh://-oProxyCommand=x").reason, "Link nicht geöffnet: Rechnername oder Pfad beginnt mit „-“");
    EXPECT_EQ(app::decide_link("https://example.org/" + std::string(70000, 'a')).kind, LinkKind::Refused) << "longer than exec takes";
}

}  // namespace
