// "Zusammenführen" on the changed-file question: the other side's version
// on disk merged into the document, saved, pointed out on the map, counted
// in the status line and one undo step from the document as it was; and two
// editors with folders of their own saving one shared file in turns.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "io/load_any.h"
#include "io/native/native.h"

namespace {

using app::Act;
using app::ActKind;
using model::TopicId;

// Puts a second version of a saved map on disk and checks what the app makes of both. The other
// side is written past the app with io::save_doc, while the own change goes through
// change_document so that it can be undone. The next Save finds the file changed and sets
// a.dialog.save_conflict; the merge answer then joins both sides and saves. The merge needs
// a.file.base, the version last read, which saving or opening has to set first.
struct MergeFile : support::AppFixture, ::testing::Test {
    ui::WindowCommands& frame() {
        return h.frame([&](ui::Frame& f) { a.update(f); });
    }
    ui::WindowCommands& act(ActKind kind) {
        // The action waits in the queue until the update in frame() runs it.
        a.actions.push_back(Act::make(kind));
        return frame();
    }
    // Searches by text because both sides number new topics on copies of one sheet, so one id can
    // stand for different topics. Null when no topic has the text.
    const model::Topic* find(const model::Sheet& s, std::string_view text) {
        for (const auto& [id, topic] : s.topics)
            if (topic.text == text) return &topic;
        return nullptr;
    }
};

// In the order of the dialog's last row, since the test picks its button by index.
const char* const kButtons[] = {"Zusammenführen", "Überschreiben", "Speichern unter…", "Abbrechen"};

}  // namespace

TEST_F(MergeFile, ZusammenfuehrenKeepsBothSidesInOneUndoStep) {
    struct Case {
        const char* name;
        void (*theirs)(model::Sheet&);
        void (*ours)(model::Sheet&);
        const char* status;
    };
    // The status counts what came from the other side: a new topic and a note on topic 2 make 2,
    // and the own "Putzen" is left out. When both sides rewrite the text of topic 2, that is one
    // conflict and no change taken over.
    const Case cases[] = {
        {"different topics",
         [](model::Sheet& s) {
             s.add_child(s.root, "Kochen");
             s.get_mut(2)->note = "Liste";
         },
         [](model::Sheet& s) { s.add_child(s.root, "Putzen"); }, "Zusammengeführt: 2 Änderungen übernommen"},
        {"the same text", [](model::Sheet& s) { s.get_mut(2)->text = "Einkaufen (dort)"; },
         [](model::Sheet& s) { s.get_mut(2)->text = "Einkaufen (hier)"; }, "Zusammengeführt: 0 Änderungen übernommen, 1 Konflikt"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.doc = model::Document::make_default();
        add(root(), "Einkaufen");
        // Each case gets a file of its own (geteilt1, geteilt2), and the path is queued before
        // SaveAs asks for it.
        const auto target = h.dir.path / ("geteilt" + std::to_string(++n) + ".mindmap");
        h.services.save_answers.push_back(target);
        act(ActKind::SaveAs);
        ASSERT_EQ(a.file.path, target);

        // Copied right after saving, so both sides start from the same version.
        model::Document theirs = a.doc;  // another editor saves its version
        c.theirs(theirs.sheets[0]);
        ASSERT_TRUE(io::save_doc(theirs, target));
        a.change_document([&](model::Sheet& s) { c.ours(s); });
        const model::Document unmerged = a.doc;
        act(ActKind::Save);
        ASSERT_TRUE(a.dialog.save_conflict);
        // The question has to be drawn before its button can be found and clicked.
        frame();
        frame();
        h.click(button_in_last_row("Datei geändert", kButtons, 0));
        frame();
        frame();

        EXPECT_FALSE(a.dialog.save_conflict);
        ASSERT_TRUE(a.status);
        EXPECT_EQ(a.status->first, c.status);
        EXPECT_FALSE(a.history.dirty) << "merged and saved";
        const auto on_disk = io::load_any(target);
        ASSERT_TRUE(on_disk);
        EXPECT_EQ(*on_disk, a.doc);
        for (const auto& [id, topic] : theirs.sheets[0].topics) {
            if (!unmerged.sheets[0].get(id)) {
                EXPECT_TRUE(find(a.sheet(), topic.text)) << topic.text;
            }
        }
        // Marks are demanded of the first case alone; for the other, the name comparison makes the
        // condition false.
        EXPECT_FALSE(a.view.merge_marks.topics.empty() && std::string_view(c.name) == "different topics");

        act(ActKind::Undo);
        EXPECT_EQ(a.doc, unmerged) << "one step back is the document before the merge";
        act(ActKind::Redo);
        EXPECT_EQ(a.doc, *on_disk);
    }
}

TEST_F(MergeFile, TheMarksStayUntilTheNextClick) {
    add(root(), "Einkaufen");
    const auto target = h.dir.path / "marken.mindmap";
    h.services.save_answers.push_back(target);
    act(ActKind::SaveAs);
    model::Document theirs = a.doc;
    const TopicId cooking = theirs.sheets[0].add_child(root(), "Kochen");
    ASSERT_TRUE(io::save_doc(theirs, target));
    // An own change that adds no topic: the marks must name the one topic that came from the file
    // and not the bold one.
    a.change_document([&](model::Sheet& s) { s.get_mut(2)->bold = true; });
    h.frame([&](ui::Frame& f) { EXPECT_TRUE(a.merge_with_file(f)); });
    EXPECT_EQ(a.view.merge_marks.topics, std::vector<TopicId>{cooking});
    EXPECT_TRUE(a.history.dirty) << "merging alone does not save";
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(a.view.merge_marks.topics.empty()) << "frames alone keep the marks";
    h.click(a.view.canvas_rect.center());
    frame();
    EXPECT_TRUE(a.view.merge_marks.topics.empty());
    act(ActKind::Save);
    EXPECT_FALSE(a.dialog.save_conflict) << "the merged file counts as read";
}

TEST_F(MergeFile, WithoutTheVersionLastReadThereIsNothingToMerge) {
    const auto target = h.dir.path / "fremd.mindmap";
    ASSERT_TRUE(io::save_doc(model::Document::make_default(), target));
    a.file.path = target;
    // A merge compares both sides with the version they share; with a path but no base it has to
    // refuse and leave the document alone.
    a.file.base.reset();
    const model::Document before = a.doc;
    h.frame([&](ui::Frame& f) { EXPECT_FALSE(a.merge_with_file(f)); });
    EXPECT_EQ(a.doc, before);
    EXPECT_TRUE(a.status && a.status->first.starts_with("Zusammenführen nicht möglich"));
}

// Two editors, each with a configuration folder of its own, keep one map in
// a shared folder and save it in turns, each merging what the other saved.
TEST(MergeFileTwoEditors, SavingInTurnsLosesNothing) {
    support::AppFixture first, second;
    const auto shared = first.h.dir.path / "Gemeinsam.mindmap";
    ASSERT_TRUE(io::save_doc(model::Document::make_default(), shared));
    const auto open = [&](support::AppFixture& e) {
        e.a.actions.push_back(Act::open_path(shared));
        e.h.frame([&](ui::Frame& f) { e.a.update(f); });
        // A failed ASSERT leaves just this lambda, not the test.
        ASSERT_EQ(e.a.file.path, shared);
    };
    open(first);
    open(second);
    ASSERT_NE(first.a.config.folder, second.a.config.folder);
    const auto save = [&](support::AppFixture& e) {
        e.a.actions.push_back(Act::make(ActKind::Save));
        e.h.frame([&](ui::Frame& f) { e.a.update(f); });
        // Turn 0 saves straight away, as the file is still the one first opened; from turn 1 on
        // the other editor has saved in between and the answer is needed.
        if (e.a.dialog.save_conflict) {
            e.h.frame([&](ui::Frame& f) {
                ui::begin_gui(f);
                e.a.answer_save_conflict(app::ConflictAnswer::Merge, f);
            });
        }
        EXPECT_FALSE(e.a.history.dirty);
    };
    std::vector<std::string> written;
    for (int turn = 0; turn < 6; ++turn) {
        support::AppFixture& e = turn % 2 == 0 ? first : second;
        // The turn number makes each text unique, so a lost topic cannot hide behind another.
        const std::string text = (turn % 2 == 0 ? "erster " : "zweiter ") + std::to_string(turn);
        e.a.change_document([&](model::Sheet& s) { s.add_child(s.root, text); });
        written.push_back(text);
        save(e);
    }
    const auto final_doc = io::load_any(shared);
    ASSERT_TRUE(final_doc);
    const model::Sheet& s = final_doc->sheets[0];
    for (const std::string& text : written) {
        bool found = false;
        for (const auto& [id, topic] : s.topics) found = found || topic.text == text;
        EXPECT_TRUE(found) << text;
    }
    // Exactly six children: repeated merging must not double a topic either.
    EXPECT_EQ(s.get(s.root)->children.size(), written.size());
}
