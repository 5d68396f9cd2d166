// Copy, cut and paste through the system clipboard, Markdown copies, the
// XMind export action, editing requests and arrow-key navigation.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "io/load_any.h"
#include "io/native/native.h"
#include "io/xmind/xmind.h"

namespace {

using app::Act;
using app::ActKind;
using model::TopicId;

struct ClipboardActions : support::AppFixture, ::testing::Test {};

TEST_F(ClipboardActions, CopyPutsTheOutlineOnTheClipboardAndPastingItBackKeepsEverything) {
    const TopicId src = add(root(), "Packen");
    const TopicId kid = add(src, "Kartons");
    // The marker and the colour sit on the child, not on the copied topic itself, so the checks
    // below also show that the paste carries the subtree.
    sheet().get_mut(kid)->markers = {"flag-red"};
    sheet().get_mut(kid)->fill = model::Rgb{1, 2, 3};
    a.sel.topic = src;
    run(ActKind::Copy);
    EXPECT_EQ(h.services.clipboard, a.clip.text);
    EXPECT_NE(a.clip.text.find("Kartons"), std::string::npos);

    // The source must not stay selected: the paste goes to the selected topic, and here that is
    // the root.
    a.sel.topic = root();
    run({Act::paste_text("  " + h.services.clipboard + "\n")});  // surrounding white space does not matter
    const TopicId pasted = *a.sel.topic;
    // Without this check a selection still on the source would pass the rest, because the source's
    // own child has the same marker and colour.
    ASSERT_NE(pasted, src);
    const TopicId pasted_kid = topic(pasted).children.at(0);
    EXPECT_EQ(topic(pasted_kid).markers, std::vector<std::string>{"flag-red"}) << "the internal copy, not the text";
    EXPECT_EQ(topic(pasted_kid).fill, (model::Rgb{1, 2, 3}));
}

// A text larger than the window system takes is not handed over (X would end
// the program): both copies say so, and the clipboard keeps what it had.
TEST_F(ClipboardActions, CopiesTooLargeForTheClipboardAreRefusedWithAMessage) {
    // 20u << 20 is 20 * 1,048,576 = 20,971,520 characters, the 20 MB that the message names.
    const TopicId big = add(root(), std::string(20u << 20, 'x'));
    a.sel.topic = big;
    h.services.clipboard = "vorher";
    for (const ActKind kind : {ActKind::Copy, ActKind::CopyMarkdown}) {
        // Cleared in each round, or the message of the first copy would satisfy the check for the
        // second.
        a.status.reset();
        run(kind);
        EXPECT_EQ(h.services.clipboard, "vorher") << int(kind);
        ASSERT_TRUE(a.status) << int(kind);
        EXPECT_EQ(a.status->first, "Zu groß für die Zwischenablage (20 MB, höchstens 8 MB)") << int(kind);
    }
    // The internal copy is filled even though the system clipboard refused the text.
    EXPECT_TRUE(a.clip.copy) << "pasting inside the editor still works";
}

TEST_F(ClipboardActions, OtherTextBecomesTopicsUnderTheTarget) {
    const TopicId target = add(root(), "Ziel");
    a.sel.topic = target;
    // The line break separates siblings and the two leading spaces make a child: "Eins" and "Zwei"
    // land under the target, "Zwei a" under "Zwei".
    run({Act::paste_text("Eins\nZwei\n  Zwei a")});
    const auto& kids = topic(target).children;
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(topic(kids[0]).text, "Eins");
    EXPECT_EQ(topic(kids[1]).text, "Zwei");
    ASSERT_EQ(topic(kids[1]).children.size(), 1u);
    EXPECT_EQ(topic(topic(kids[1]).children[0]).text, "Zwei a");
    EXPECT_EQ(a.sel.topic, kids[1]) << "the last pasted top topic";
    // This counts the whole history: the three pasted topics are one undo step, and the add() of
    // the set-up has recorded none.
    EXPECT_EQ(a.history.undo.size(), 1u);
}

TEST_F(ClipboardActions, MarkdownTextIsReadAsMarkdown) {
    const TopicId target = add(root(), "Ziel");
    // A note that exists beforehand shows that the paste appends to it after a blank line instead
    // of replacing it.
    sheet().get_mut(target)->note = "alt";
    a.sel.topic = target;
    // "Kopf" becomes the only child of the target, its paragraph becomes its note with the
    // asterisks kept, "Unter" nests below it by its second heading level, and the list item
    // becomes a child of "Unter" with the address as its link.
    run({Act::paste_text("Vorweg\n\n# Kopf\n\nText mit *Stern*\n\n## Unter\n- [a](https://a.org)\n")});
    const auto& kids = topic(target).children;
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(topic(kids[0]).text, "Kopf");
    EXPECT_EQ(topic(kids[0]).note, "Text mit *Stern*");
    const TopicId unter = topic(kids[0]).children.at(0);
    EXPECT_EQ(topic(unter).text, "Unter");
    EXPECT_EQ(topic(topic(unter).children.at(0)).link, "https://a.org");
    EXPECT_EQ(topic(target).note, "alt\n\nVorweg") << "what stood before the first heading belongs to the target";
    EXPECT_EQ(a.history.undo.size(), 1u);
}

TEST_F(ClipboardActions, CutDeletesButNeverTheRoot) {
    const TopicId t = add(root(), "weg");
    a.sel.topic = t;
    run(ActKind::Cut);
    // Looked up by id in the sheet's topics, since the topic itself is expected to be gone.
    EXPECT_FALSE(sheet().topics.contains(t));
    ASSERT_TRUE(a.clip.copy);
    a.sel.topic = root();
    const std::size_t count = sheet().topics.size();
    run(ActKind::Cut);
    EXPECT_EQ(sheet().topics.size(), count);
    // Cutting the root still copies it: the internal copy now starts at the root and no longer at
    // the topic cut before.
    EXPECT_EQ(a.clip.copy->top, root());
}

TEST_F(ClipboardActions, CopyMarkdownUsesThreeHeadingLevels) {
    const TopicId m = add(root(), "Haupt");
    // The innermost add() runs first, so this builds one chain below "Haupt". Counted from the
    // root as level 1, "Haupt" is level 2 and "Ebene 2" is level 3, the last one written as a
    // heading; "Ebene 3" is already a list item.
    add(add(add(m, "Ebene 2"), "Ebene 3"), "Ebene 4");
    run(ActKind::CopyMarkdown);
    EXPECT_NE(h.services.clipboard.find("### Ebene 2"), std::string::npos) << h.services.clipboard;
    EXPECT_NE(h.services.clipboard.find("- Ebene 3"), std::string::npos) << h.services.clipboard;
    EXPECT_EQ(a.status->first, "Als Markdown in die Zwischenablage kopiert");

    // The export opens a dialog rather than writing at once, and that dialog starts with the
    // heading depth from the settings, here 5.
    a.config.settings.md = io::MdSettings{5};
    run(ActKind::ExportMarkdown);
    ASSERT_TRUE(a.dialog.markdown);
    EXPECT_EQ(a.dialog.markdown->heading_levels, 5u);
    EXPECT_TRUE(a.dialog.markdown->with_links);
    EXPECT_FALSE(a.dialog.markdown->all_maps);
}

// Eighty thousand levels: both copies are a few megabytes (two spaces of
// indentation a level made them gigabytes and aborted the editor), and the
// Markdown pastes back as the same chain. (Two hundred thousand levels give
// 17 MB, which the clipboard refuses politely: see the clipboard's limit.)
TEST_F(ClipboardActions, CopiesOfADeepChainStayLinearAndPasteBack) {
    constexpr std::size_t depth = 80000;
    TopicId id = root();
    // Each new topic is the parent of the next one, which gives a single chain without forks.
    for (std::size_t i = 0; i < depth; ++i) id = sheet().add_child(id, "t");
    run(ActKind::CopyMarkdown);
    EXPECT_EQ(a.status->first, "Als Markdown in die Zwischenablage kopiert");
    // The bound grows with the depth: 100 * 80,000 = 8,000,000 bytes. Two spaces per level would
    // need about 80,000 * 80,000 = 6.4 billion bytes for the indentation alone.
    EXPECT_LT(h.services.clipboard.size(), 100 * depth);
    // Kept in a local because the next copy overwrites the clipboard with the outline.
    const std::string markdown = h.services.clipboard;
    run(ActKind::Copy);
    EXPECT_LT(h.services.clipboard.size(), 100 * depth);

    // Added only after both copies, so the target is not part of the text that is pasted into it.
    const TopicId target = add(root(), "Ziel");
    a.sel.topic = target;
    run({Act::paste_text(markdown)});
    std::size_t length = 0;
    // Goes down in a loop, not by recursion, so the depth costs no stack. One step is counted for
    // each topic that has a child: the target, the copied root and the first 79,999 topics of the
    // chain, 80,001 in all.
    for (const model::Topic* t = sheet().get(target); t && !t->children.empty(); t = sheet().get(t->children.front())) {
        // The walk follows only the first child, so a fork would go unnoticed without this check.
        EXPECT_EQ(t->children.size(), 1u);
        ++length;
    }
    EXPECT_EQ(length, depth + 1);  // the copied root and its chain
}

TEST_F(ClipboardActions, XmindExportWritesTheFileOrSaysWhyNot) {
    add(root(), "Export");
    const auto target = h.dir.path / "karte.xmind";
    // The answer of the save dialog has to be queued before the action runs, because the action
    // asks for it while running.
    h.services.save_answers.push_back(target);
    run(ActKind::ExportXmind);
    EXPECT_EQ(h.services.dialogs.back().title, "Als XMind-Datei exportieren");
    EXPECT_EQ(h.services.dialogs.back().proposed_name, "Zentrales Thema.xmind");
    EXPECT_EQ(a.status->first, "XMind-Datei exportiert");
    auto back = io::load_xmind(target);
    ASSERT_TRUE(back) << back.error();
    // Two topics: the root and "Export".
    EXPECT_EQ(back->sheets[0].topics.size(), 2u);
    EXPECT_FALSE(a.history.dirty) << "the export leaves the document as it was";

    // The folder "fehlt" is not created, so the file cannot be written. Only the start of the
    // message is compared, which leaves the wording of the reason open.
    h.services.save_answers.push_back(h.dir.path / "fehlt" / "x.xmind");
    run(ActKind::ExportXmind);
    EXPECT_TRUE(a.status->first.starts_with("Export fehlgeschlagen: "));
}

TEST_F(ClipboardActions, FreemindAndOpmlExportsWriteTheActiveSheet) {
    add(root(), "Export");
    struct Case {
        ActKind kind;
        const char* file;
        const char* title;
        const char* status;
    };
    for (const Case& c :
         {Case{ActKind::ExportFreemind, "karte.mm", "Als FreeMind/Freeplane-Datei exportieren", "FreeMind-Datei exportiert"},
          Case{ActKind::ExportOpml, "karte.opml", "Als OPML exportieren", "OPML-Datei exportiert"}}) {
        h.services.save_answers.push_back(h.dir.path / c.file);
        run(c.kind);
        EXPECT_EQ(h.services.dialogs.back().title, c.title);
        EXPECT_EQ(a.status->first, c.status);
        // Read back through the general loader, so the written file must also be recognised as its
        // format, not just exist.
        auto back = io::load_any(h.dir.path / c.file);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back->sheets[0].topics.size(), 2u);
        h.services.save_answers.push_back(h.dir.path / "fehlt" / c.file);
        run(c.kind);
        EXPECT_TRUE(a.status->first.starts_with("Export fehlgeschlagen: "));
    }
}

TEST_F(ClipboardActions, EditTopicRecordsAStepAndSelects) {
    const TopicId t = add(root(), "t");
    a.sel.topic = t;
    run(ActKind::EditTopic);
    EXPECT_EQ(a.edit.topic, t);
    EXPECT_TRUE(a.edit.select_all);
    // The undo step is there as soon as editing starts, before a character is typed.
    EXPECT_TRUE(a.history.dirty);
    EXPECT_EQ(a.history.undo.size(), 1u);
}

TEST_F(ClipboardActions, NavigateFollowsTheLaidOutMap) {
    // Lay out and paint one frame so the App knows where topics are.
    sheet().layout = model::LayoutKind::Right;
    const TopicId right1 = add(root(), "rechts oben");
    const TopicId right2 = add(root(), "rechts unten");
    h.frame([&](ui::Frame& f) { a.update(f); });
    a.sel.topic.reset();
    run({Act::navigate(app::NavDir::Down)});
    EXPECT_EQ(a.sel.topic, root()) << "no selection: the root";
    run({Act::navigate(app::NavDir::Right)});
    // Either child may be the one reached from the root; the next move then goes up or down to the
    // other one.
    ASSERT_TRUE(a.sel.topic == right1 || a.sel.topic == right2);
    const TopicId first = *a.sel.topic;
    run({Act::navigate(first == right1 ? app::NavDir::Down : app::NavDir::Up)});
    EXPECT_EQ(a.sel.topic, first == right1 ? right2 : right1);
    // The selected topic is also the one requested to be revealed.
    EXPECT_EQ(a.sel.reveal, a.sel.topic);
    const auto before = a.sel.topic;
    run({Act::navigate(app::NavDir::Right)});
    EXPECT_EQ(a.sel.topic, before) << "nothing further right";
}

// The arrows follow the tree in every structure: toward the parent, back to
// the child last left, the middle child otherwise, and past the end of a
// branch on to the neighbouring branch's topic of the same depth.
struct TreeMove {
    model::LayoutKind layout;
    std::optional<app::NavDir> to_parent, to_child;  // none: by the side the branch was laid out on
    // Leads from a topic to its next sibling.
    app::NavDir next;
    bool branches_in_line;  // the main topics all on one side, so a3's next neighbour is b1
};
struct ArrowsFollowTheTree : support::AppFixture, ::testing::TestWithParam<TreeMove> {};

TEST_P(ArrowsFollowTheTree, InEveryStructure) {
    // A copy, because the directions that the table leaves open are filled in below.
    TreeMove c = GetParam();
    sheet().layout = c.layout;
    const TopicId a_ = add(root(), "A");
    const TopicId b = add(root(), "B");
    // With four main topics the middle one is B: index (4 - 1) / 2 = 1. Among b1, b2 and b3 the
    // same rule gives b2.
    add(root(), "C");
    add(root(), "D");
    add(a_, "a1");
    const TopicId a2 = add(a_, "a2");
    const TopicId a3 = add(a_, "a3");
    const TopicId b1 = add(b, "b1");
    const TopicId b2 = add(b, "b2");
    add(b, "b3");
    h.frame([&](ui::Frame& f) { a.update(f); });
    // The table leaves both directions open or neither, so testing one is enough. The side of A
    // then decides for B as well, which needs both branches on the same side.
    if (!c.to_parent) {
        // Both sides of the root: the arrows of a branch follow the side it was laid out on.
        const bool right = layout::find(a.view.map_layout, a_)->side == layout::Side::Right;
        c.to_parent = right ? app::NavDir::Left : app::NavDir::Right;
        c.to_child = right ? app::NavDir::Right : app::NavDir::Left;
    }
    const auto press = [&](std::optional<app::NavDir> direction) {
        run({Act::navigate(*direction)});
        return *a.sel.topic;
    };
    a.sel.topic = a2;
    EXPECT_EQ(press(c.to_parent), a_) << "toward the parent";
    EXPECT_EQ(press(c.to_child), a2) << "back to the child left";
    // Set directly and not reached by arrows, so no child of B has been left yet and the middle
    // one is expected.
    a.sel.topic = b;
    EXPECT_EQ(press(c.to_child), b2) << "the middle child";
    if (c.branches_in_line) {
        // a3 is the last child of A, so the next move has to cross into B, where it meets b1
        // first.
        a.sel.topic = a3;
        EXPECT_EQ(press(c.next), b1) << "on to the next branch at the same depth";
        EXPECT_EQ(press(c.next), b2) << "the next sibling";
        a.sel.topic = root();
        EXPECT_EQ(press(c.to_child), b) << "from the root: the middle main topic";
    }
}

// One row for each structure. Where the main topics lie on both sides of the root, the directions
// are left open and the moves from branch to branch are skipped.
INSTANTIATE_TEST_SUITE_P(
    Structures, ArrowsFollowTheTree,
    ::testing::Values(TreeMove{model::LayoutKind::Right, app::NavDir::Left, app::NavDir::Right, app::NavDir::Down, true},
                      TreeMove{model::LayoutKind::Left, app::NavDir::Right, app::NavDir::Left, app::NavDir::Down, true},
                      TreeMove{model::LayoutKind::Down, app::NavDir::Up, app::NavDir::Down, app::NavDir::Right, true},
                      TreeMove{model::LayoutKind::Tree, app::NavDir::Left, app::NavDir::Right, app::NavDir::Down, true},
                      TreeMove{model::LayoutKind::Mindmap, std::nullopt, std::nullopt, app::NavDir::Down, false},
                      TreeMove{model::LayoutKind::Clockwise, std::nullopt, std::nullopt, app::NavDir::Down, false}));

}  // namespace
