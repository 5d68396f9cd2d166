// An App on the headless driver with the side panel shown, and a way to reach
// the panel's widgets by their Dear ImGui identity: a test names a widget by
// the path of ids the tab builds it under and activates it the way keyboard
// navigation would, so tests do not depend on pixel positions.
#pragma once
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "imgui.h"
#include "ui/imgui_ext.h"

namespace support {

// One step of an id path: a label or an integer pushed with PushID.
using IdPart = std::variant<std::string_view, int>;

struct PanelFixture : ::testing::Test, AppFixture {
    PanelFixture() {
        a.panes.panel = true;
        a.view.fit = false;
    }

    void frame() {
        h.frame([&](ui::Frame& f) { a.update(f); });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Selects a topic, shows a tab and lets the panel settle.
    void show(std::uint8_t tab, std::optional<model::TopicId> topic) {
        a.panes.tab = static_cast<app::PanelTab>(tab);
        a.sel.topic = topic;
        frames(3);
    }

    [[nodiscard]] static ImGuiID hash(ImGuiID seed, const IdPart& part) {
        if (const auto* s = std::get_if<std::string_view>(&part)) return ui::label_id(*s, seed);
        const int n = std::get<int>(part);
        return ui::data_id(&n, sizeof n, seed);
    }
    [[nodiscard]] static ImGuiID path(ImGuiID seed, std::initializer_list<IdPart> parts) {
        for (const IdPart& p : parts) seed = hash(seed, p);
        return seed;
    }
    // The scroll area holding the tab body (the first match: multi-line
    // fields open child windows of their own under it).
    [[nodiscard]] static ImGuiID body() {
        for (const ui::WindowInfo& w : ui::all_windows()) {
            if (w.name.starts_with("##side_panel/##tab_body")) return w.id;
        }
        return 0;
    }
    // A pop-up opened under the given id (colour choices).
    [[nodiscard]] static ImGuiID popup(ImGuiID popup_id) {
        char name[32];
        std::snprintf(name, sizeof name, "##Popup_%08x", popup_id);
        return ui::label_id(name);
    }
    // The list of the drop-down that is open.
    [[nodiscard]] static ImGuiID combo_list() { return ui::label_id("##Combo_00"); }

    // A widget of the tab body by its id path.
    [[nodiscard]] ImGuiID item(std::initializer_list<IdPart> parts) { return path(body(), parts); }

    // Presses a button or ticks a check box, then runs the frames the press takes.
    void press(ImGuiID id) {
        ui::activate_item(id);
        frames(2);
    }
    // Gives a text field the keyboard.
    void focus_field(ImGuiID id) {
        ui::activate_item(id, true);
        frames(2);
    }
    void type(const std::string& text) {
        h.type(text);
        frames(2);
    }
    void key(ImGuiKey k) {
        h.key(k);
        frames(3);
    }
};

// Root, one main topic and one topic below it: the three levels the style rules tell apart.
struct ThreeLevels : PanelFixture {
    model::TopicId main = add(root(), "Haupt");
    model::TopicId sub = add(main, "Unter");
};

}  // namespace support
