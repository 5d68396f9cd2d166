// The markers tab: toggling through the action, removing all markers.
#include <gtest/gtest.h>

#include "markers/catalog.h"
#include "panels_fixture.h"

namespace {
using support::PanelFixture;

struct MarkersTab : PanelFixture {
    model::TopicId child = 0;
    MarkersTab() {
        child = add(root(), "Kind");
        show(1, child);
    }
    // All marker buttons share the label "##marker"; the marker's id pushed before it tells them
    // apart.
    ImGuiID marker(std::string_view id) { return item({id, "##marker"}); }
};

// The list goes from prio-1 to prio-2 to empty: a second priority replaces the first, and pressing
// the one that is set removes it.
TEST_F(MarkersTab, ClickingTogglesThroughTheCategoryRules) {
    press(marker("prio-1"));
    EXPECT_EQ(topic(child).markers, (std::vector<std::string>{"prio-1"}));
    press(marker("prio-2"));
    EXPECT_EQ(topic(child).markers, (std::vector<std::string>{"prio-2"})) << "priorities exclude each other";
    press(marker("prio-2"));
    EXPECT_TRUE(topic(child).markers.empty());
}

TEST_F(MarkersTab, EveryCatalogueEntryHasAWorkingButton) {
    for (const markers::MarkerDef& def : markers::CATALOG) {
        // Each entry starts from an empty list; otherwise markers from earlier rounds would remain
        // or be replaced, and the comparison with a single id would fail. The frame lets the panel
        // draw the cleared state before the press.
        sheet().get_mut(child)->markers.clear();
        frames(1);
        press(marker(def.marker_id));
        EXPECT_EQ(topic(child).markers, (std::vector<std::string>{std::string(def.marker_id)})) << def.marker_id;
    }
}

TEST_F(MarkersTab, RemoveAllIsOneStepAndOnlyThereWithMarkers) {
    // The id can be computed even when no such button is drawn; activating it then has no effect,
    // and the empty undo list shows that.
    press(item({"Alle Symbole entfernen"}));
    EXPECT_TRUE(a.history.undo.empty()) << "no button without markers";
    sheet().get_mut(child)->markers = {"prio-1", "star-red", "task-50"};
    // The label is there to show that removing all symbols leaves the topic's other fields alone.
    sheet().get_mut(child)->labels = {"bleibt"};
    frames(2);
    press(item({"Alle Symbole entfernen"}));
    EXPECT_TRUE(topic(child).markers.empty());
    EXPECT_EQ(topic(child).labels, (std::vector<std::string>{"bleibt"}));
    EXPECT_EQ(a.history.undo.size(), 1u);
    run(app::ActKind::Undo);
    EXPECT_EQ(topic(child).markers.size(), 3u);
}

TEST_F(MarkersTab, UnknownMarkersAreListedAndRemovedOneByOne) {
    // Ids outside the catalogue are kept in a separate list, and each row's button is reached
    // through the id text itself.
    sheet().get_mut(child)->unknown_markers = {"people-red", "c_simbol-x"};
    frames(2);
    press(item({"people-red", "Entfernen"}));
    EXPECT_EQ(topic(child).unknown_markers, (std::vector<std::string>{"c_simbol-x"}));
    EXPECT_EQ(a.history.undo.size(), 1u);
    press(item({"Alle Symbole entfernen"}));
    EXPECT_TRUE(topic(child).unknown_markers.empty()) << "the button is there for unknown markers alone, and takes them";
    // There were two removals, so undo runs twice before both ids are expected back.
    run(app::ActKind::Undo);
    run(app::ActKind::Undo);
    EXPECT_EQ(topic(child).unknown_markers.size(), 2u);
}

}  // namespace
