// Links between topics and fixed sides in the editor: following a link (a
// click on its symbol) across sheets, a link whose target is gone, sheets
// removed under links, and "Auf die andere Seite".
#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "model/topic_link.h"

namespace {

using app::Act;
using app::ActKind;
using model::TopicId;

struct TopicLinks : support::CanvasFixture, ::testing::Test {};

TEST_F(TopicLinks, AClickOnTheSymbolGoesToTheTargetOnItsSheet) {
    a.doc.sheets.push_back(model::Sheet::make("Zweite", "Z"));
    // The reference is taken after the `push_back`, which may move the sheets in memory. No sheet
    // is added later in this test, so it stays usable.
    model::Sheet& second = a.doc.sheets[1];
    const TopicId folded = second.add_child(1, "zu");
    const TopicId target = second.add_child(folded, "Ziel");
    // The target starts out hidden in a collapsed topic, so following the link also has to open
    // its parent.
    second.get_mut(folded)->collapsed = true;
    const TopicId from = add(root(), "Quelle");
    // The first number is the index of the sheet, the second the id of the topic on it.
    sheet().get_mut(from)->link = model::topic_link_text({1, target});
    // The position of the symbol comes from the layout, so the change has to be laid out before
    // `on_screen` is asked.
    settle();
    const layout::Geom g = on_screen(from);
    ASSERT_TRUE(g.parts.link_icon);
    EXPECT_TRUE(g.parts.topic_link);
    click(g.parts.link_icon->center());
    EXPECT_EQ(a.doc.active, 1u);
    EXPECT_EQ(a.sel.topic, target);
    EXPECT_FALSE(a.sheet().get(folded)->collapsed) << "the target shows";
    EXPECT_TRUE(h.services.opened_urls.empty()) << "nothing goes to the system";
}

TEST_F(TopicLinks, ABrokenLinkStaysAndSaysSo) {
    const TopicId gone = add(root(), "weg");
    const TopicId from = add(root(), "Quelle");
    sheet().get_mut(from)->link = model::topic_link_text({0, gone});
    a.sel.topic = gone;
    run(ActKind::Delete);
    EXPECT_EQ(topic(from).link, model::topic_link_text({0, gone})) << "kept, not dropped";
    // Selects the source again, so the check after the click shows that the selection did not jump
    // elsewhere.
    a.sel.topic = from;
    settle();
    click(on_screen(from).parts.link_icon->center());
    EXPECT_EQ(a.sel.topic, from);
    ASSERT_TRUE(a.status);
    EXPECT_EQ(a.status->first, "Das verknüpfte Thema gibt es nicht mehr");
}

TEST_F(TopicLinks, LinksFollowTheirSheetWhenAnotherIsRemovedOrCopied) {
    a.doc.sheets.push_back(model::Sheet::make("Zweite", "Z"));
    a.doc.sheets.push_back(model::Sheet::make("Dritte", "D"));
    const TopicId from = add(root(), "Quelle");
    sheet().get_mut(from)->link = model::topic_link_text({2, 1});
    // The copy goes in at index 1 and pushes "Dritte" from 2 to 3, so the links in the original
    // and in the copy must both change to 3.
    run({Act::duplicate_sheet(0)});
    EXPECT_EQ(a.doc.sheets[0].get(from)->link, model::topic_link_text({3, 1}));
    EXPECT_EQ(a.doc.sheets[1].get(from)->link, model::topic_link_text({3, 1})) << "the copy points where the original does";
    run({Act::delete_sheet(3)});
    // With the sheet gone there is no index left to name. A "-" takes its place, while the topic
    // id stays.
    EXPECT_EQ(a.doc.sheets[0].get(from)->link, "topic:-/1");
}

TEST_F(TopicLinks, OtherSideFixesTheSideAndTheLayoutFollows) {
    const TopicId r1 = add(root(), "eins");
    const TopicId l1 = add(root(), "zwei");
    settle();
    ASSERT_EQ(on_screen(r1).side, layout::Side::Right);
    a.sel.topic = r1;
    run(ActKind::OtherSide);
    EXPECT_EQ(topic(r1).side, model::FixedSide::Left);
    settle();
    EXPECT_EQ(on_screen(r1).side, layout::Side::Left);
    EXPECT_EQ(on_screen(l1).side, layout::Side::Right) << "the others balance around it";
    run(ActKind::Undo);
    // Undo has to bring back `Auto`, not `Right`, or the topic would stay fixed to the side it
    // happened to be on.
    EXPECT_EQ(topic(r1).side, model::FixedSide::Auto);
    // A child of `r1` is not a main topic, so the command must leave its side alone.
    a.sel.topic = add(r1, "tiefer");
    run(ActKind::OtherSide);
    EXPECT_EQ(topic(*a.sel.topic).side, model::FixedSide::Auto) << "only main topics have a side";
}

}  // namespace
