// The topic table shares storage between copies: copies are cheap, changes
// stay private, order and equality behave as for a plain ordered map.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "model/document.h"

namespace {

using model::Topic;
using model::TopicId;
using model::TopicMap;

TEST(TopicMapSharing, CopiesShareAndChangesStayPrivate) {
    TopicMap a;
    for (TopicId id = 1; id <= 1000; ++id) a.insert(id, model::make_topic(id, std::nullopt, "t" + std::to_string(id)));
    TopicMap b = a;
    EXPECT_TRUE(a.shares_with(b));
    EXPECT_EQ(a, b);

    // The pointer is taken before b changes. get_mut has to give b its own storage before it hands
    // out something writable, or this reader of a would see the new text.
    const Topic* before = a.get(500);
    b.get_mut(500)->text = "geändert";
    EXPECT_EQ(a.get(500)->text, "t500");
    EXPECT_EQ(before->text, "t500") << "a reader of the original is unaffected";
    EXPECT_EQ(b.get(500)->text, "geändert");
    EXPECT_FALSE(a.shares_with(b));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.get(499), b.get(499)) << "untouched topics stay shared";

    // Writing the old text back does not join the storage again, so equality has to compare
    // contents and cannot rely on sharing alone.
    b.get_mut(500)->text = "t500";
    EXPECT_EQ(a, b) << "equal again by value";
    // Removing and adding an entry must separate the copies just as editing one does: a keeps 1000
    // and does not gain 1001.
    b.erase(1000);
    b.insert(1001, model::make_topic(1001, std::nullopt, "neu"));
    EXPECT_EQ(a.size(), 1000u);
    EXPECT_TRUE(a.contains(1000));
    EXPECT_FALSE(a.contains(1001));
    EXPECT_EQ(b.last_key(), 1001u);
}

TEST(TopicMapSharing, BehavesLikeAnOrderedMapUnderRandomChanges) {
    // The fixed seed gives the same sequence of changes on each run, so a failing step can be
    // reproduced.
    std::mt19937_64 rng(7);
    TopicMap table;
    std::map<TopicId, std::string> reference;
    std::vector<TopicMap> snapshots;
    std::vector<std::map<TopicId, std::string>> reference_snapshots;
    for (int step = 0; step < 5000; ++step) {
        // Keys run from 1 to 700, few enough for 5000 steps to hit the same keys repeatedly and
        // mix overwriting, removal and reinsertion. Key 0 does not occur, so a last_key of 0 can
        // stand for an empty table.
        const TopicId key = rng() % 700 + 1;
        switch (rng() % 4) {
            // Two of the four outcomes insert, so on average the table gains more than it loses.
            // Inserting a present key has to replace the topic, as the assignment into the
            // reference map does.
            case 0:
            case 1:
                table.insert(key, model::make_topic(key, std::nullopt, std::to_string(step)));
                reference[key] = std::to_string(step);
                break;
            case 2:
                EXPECT_EQ(table.erase(key), reference.erase(key) == 1);
                break;
            case 3:
                // A null result means the key is absent, and the reference map has to agree with
                // that too.
                if (Topic* t = table.get_mut(key)) {
                    t->text += "+";
                    reference[key] += "+";
                } else {
                    EXPECT_FALSE(reference.contains(key));
                }
                break;
        }
        // Snapshots are taken at steps 0, 500 and so on up to 4500, with one more after the loop.
        // They are compared at the end, so a later change that leaked into shared storage would
        // show up.
        if (step % 500 == 0) {
            snapshots.push_back(table);
            reference_snapshots.push_back(reference);
        }
    }
    snapshots.push_back(table);
    reference_snapshots.push_back(reference);
    for (std::size_t s = 0; s < snapshots.size(); ++s) {
        // The sizes must match before the loop starts, because r is advanced without an end check.
        ASSERT_EQ(snapshots[s].size(), reference_snapshots[s].size());
        auto r = reference_snapshots[s].begin();
        for (const auto& [key, topic] : snapshots[s]) {
            ASSERT_EQ(key, r->first);
            ASSERT_EQ(topic.text, r->second);
            ++r;
        }
        EXPECT_EQ(snapshots[s].last_key(), reference_snapshots[s].empty() ? 0 : reference_snapshots[s].rbegin()->first);
    }
    // Reading chunk by chunk sees the same entries in the same order, and a
    // key is found whichever chunk the search is told to try first.
    const std::size_t chunks = table.chunk_count();
    auto r = reference.begin();
    for (std::size_t c = 0; c < chunks; ++c) {
        const auto keys = table.chunk_keys(c);
        for (std::size_t i = 0; i < keys.size(); ++i, ++r) {
            ASSERT_EQ(keys[i], r->first);
            ASSERT_EQ(table.chunk_topic(c, i).text, r->second);
            // The second argument is just a hint about where to begin. Hints past the last chunk,
            // up to SIZE_MAX, must neither index out of range nor change the place found.
            for (const std::size_t near : {std::size_t(0), c, chunks / 2, chunks - 1, chunks + 3, SIZE_MAX}) {
                ASSERT_EQ(table.place_of(keys[i], near), (std::pair{c, i}));
            }
        }
    }
    // Reaching the end of the reference map shows that the chunks leave out no entry.
    EXPECT_EQ(r, reference.end());
    for (const TopicId absent : {TopicId(0), TopicId(701), TopicId(5000)}) EXPECT_FALSE(table.place_of(absent, 0));
    // These absent keys fall into gaps between stored ones, unlike 0, 701 and 5000 above, which
    // lie outside the whole range. A search must not return a neighbour for them.
    for (TopicId key = 1; key <= 700; ++key) {
        if (!reference.contains(key)) {
            EXPECT_FALSE(table.place_of(key, chunks / 2)) << key;
        }
    }
}

TEST(TopicMapSharing, RepairSkipsCheckedTablesAndStillMendsChangedOnes) {
    model::Document doc = model::Document::sample(model::Date{std::chrono::year{2026}, std::chrono::month{1}, std::chrono::day{2}});
    doc.repair();
    model::Document snapshot = doc;
    EXPECT_TRUE(snapshot.sheets[0].topics.checked()) << "the memo travels with the shared storage";
    model::Sheet& s = doc.sheets[0];
    // Asking for a writable topic has to clear the checked mark, since the table cannot know what
    // the caller will write. If the mark stayed, the next repair would skip this sheet and the
    // dangling child would survive.
    s.get_mut(s.root)->children.push_back(987654);  // a dangling child
    EXPECT_FALSE(s.topics.checked());
    doc.repair();
    const auto& kids = s.get(s.root)->children;
    EXPECT_EQ(std::count(kids.begin(), kids.end(), 987654u), 0);
    EXPECT_TRUE(snapshot.sheets[0].topics.shares_with(snapshot.sheets[0].topics));
}

}  // namespace
