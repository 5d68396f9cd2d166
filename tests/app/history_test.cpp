// Checkpoints, coalescing and the undo limit.
#include <gtest/gtest.h>

#include "app_fixture.h"

namespace {

struct History : support::AppFixture, ::testing::Test {
    // One text edit of the root at the given time, as an editor writes it back.
    void edit(const std::string& key, double t, const std::string& text) {
        a.change_document(app::Coalesce{key, t}, [&](model::Sheet& s) { s.get_mut(root())->text = text; });
    }
};

TEST_F(History, TwoHundredSnapshotsAtMost) {
    for (int i = 0; i < 201; ++i) a.change_document([&](model::Sheet& s) { s.get_mut(root())->text = std::to_string(i); });
    ASSERT_EQ(a.history.undo.size(), 200u);
    EXPECT_EQ(a.history.undo.front().sheets[0].get(1)->text, "0") << "the first snapshot (text before edit 0) is gone";
    EXPECT_EQ(a.history.revision, 201u);
    EXPECT_TRUE(a.history.dirty);
}

TEST_F(History, EditsWithinOneAndAHalfSecondsAreOneStep) {
    struct Case {
        double gap;
        std::size_t steps;
    };
    for (const Case c : {Case{1.4, 1}, Case{1.6, 2}}) {
        a.history.undo.clear();
        a.history.coalesce_key.clear();
        edit("text1", 10.0, "a");
        edit("text1", 10.0 + c.gap, "ab");
        EXPECT_EQ(a.history.undo.size(), c.steps) << c.gap;
    }
    // The window is renewed by every continued edit: a long burst stays one step.
    a.history.undo.clear();
    a.history.coalesce_key.clear();
    for (int i = 0; i < 10; ++i) edit("text1", 20.0 + i, "x" + std::to_string(i));
    EXPECT_EQ(a.history.undo.size(), 1u);
}

TEST_F(History, OtherKeysAndPlainCheckpointsBreakTheChain) {
    edit("text5", 1.0, "a");
    edit("note5", 1.1, "b");
    edit("text5", 1.2, "c");
    EXPECT_EQ(a.history.undo.size(), 3u) << "the key was replaced in between";
    a.checkpoint();
    EXPECT_TRUE(a.history.coalesce_key.empty());
    edit("text5", 1.3, "d");
    EXPECT_EQ(a.history.undo.size(), 5u);
}

// An edit that may refuse (a move, a drop) is a step only when it changed
// something, and leaves a run of typing before it open.
TEST_F(History, RefusedChangesAreNoStep) {
    edit("text1", 1.0, "a");
    const std::uint64_t revision = a.history.revision;
    a.history.dirty = false;
    EXPECT_FALSE(a.change_document_if([](model::Sheet&) { return false; }));
    EXPECT_EQ(a.history.undo.size(), 1u);
    EXPECT_EQ(a.history.revision, revision);
    EXPECT_FALSE(a.history.dirty);
    EXPECT_TRUE(a.change_document_if([&](model::Document& d) {
        d.sheets[d.active].get_mut(root())->text = "moved";
        return true;
    }));
    EXPECT_EQ(a.history.undo.size(), 2u);
    EXPECT_GT(a.history.revision, revision);
    EXPECT_TRUE(a.history.dirty);
    edit("text1", 1.1, "ab");
    EXPECT_EQ(a.history.undo.size(), 2u) << "the run of typing continues";
}

// Edits as the editor records them (F2 then typing; typing over a
// selection) can leave a step equal to the state after it; Strg+Z and
// Strg+Y skip such steps instead of seeming to do nothing.
TEST_F(History, StepsThatChangeNothingAreSkipped) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;  // the root's text after each checkpoint; repeats are steps without change
    };
    for (const Case& c : {Case{"F2, then typing", {"Start", "StartX"}}, Case{"typing twice the same", {"a", "a", "b"}},
                          Case{"typing back to the start", {"Start", "b", "Start"}}}) {
        a.history.undo.clear();
        a.history.redo.clear();
        sheet().get_mut(root())->text = "Start";
        for (const std::string& text : c.texts) {
            a.checkpoint();
            sheet().get_mut(root())->text = text;
        }
        std::vector<std::string> seen{topic(root()).text};
        while (true) {
            const model::Document before = a.doc;
            run(app::ActKind::Undo);
            if (a.doc == before) break;
            seen.push_back(topic(root()).text);
        }
        EXPECT_TRUE(a.history.undo.empty()) << c.name << ": every step that is left changes something";
        for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << c.name;
        EXPECT_EQ(seen.back(), "Start") << c.name;
        while (!a.history.redo.empty()) {
            const model::Document before = a.doc;
            run(app::ActKind::Redo);
            if (a.doc == before) {
                EXPECT_TRUE(a.history.redo.empty()) << c.name << ": a redo that changes nothing is the last";
                break;
            }
        }
        EXPECT_EQ(topic(root()).text, c.texts.back()) << c.name;
    }
}

}  // namespace
