// Checkpoints, coalescing and the undo limit.
#include <gtest/gtest.h>

#include "app_fixture.h"

namespace {

struct History : support::AppFixture, ::testing::Test {
    // One text edit of the root at the given time, as an editor writes it back.
    void edit(const std::string& key, double t, const std::string& text) {
        a.checkpoint_coalesce(key, t);
        sheet().get_mut(root())->text = text;
    }
};

TEST_F(History, TwoHundredSnapshotsAtMost) {
    for (int i = 0; i < 201; ++i) {
        a.checkpoint();
        sheet().get_mut(root())->text = std::to_string(i);
    }
    ASSERT_EQ(a.undo.size(), 200u);
    EXPECT_EQ(a.undo.front().sheets[0].get(1)->text, "0") << "the first snapshot (text before edit 0) is gone";
    EXPECT_EQ(a.revision, 201u);
    EXPECT_TRUE(a.dirty);
}

TEST_F(History, EditsWithinOneAndAHalfSecondsAreOneStep) {
    struct Case { double gap; std::size_t steps; };
    for (const Case c : {Case{1.4, 1}, Case{1.6, 2}}) {
        a.undo.clear();
        a.coalesce_key.clear();
        edit("text1", 10.0, "a");
        edit("text1", 10.0 + c.gap, "ab");
        EXPECT_EQ(a.undo.size(), c.steps) << c.gap;
    }
    // The window is renewed by every continued edit: a long burst stays one step.
    a.undo.clear();
    a.coalesce_key.clear();
    for (int i = 0; i < 10; ++i) edit("text1", 20.0 + i, "x" + std::to_string(i));
    EXPECT_EQ(a.undo.size(), 1u);
}

TEST_F(History, OtherKeysAndPlainCheckpointsBreakTheChain) {
    edit("text5", 1.0, "a");
    edit("note5", 1.1, "b");
    edit("text5", 1.2, "c");
    EXPECT_EQ(a.undo.size(), 3u) << "the key was replaced in between";
    a.checkpoint();
    EXPECT_TRUE(a.coalesce_key.empty());
    edit("text5", 1.3, "d");
    EXPECT_EQ(a.undo.size(), 5u);
}

}  // namespace
