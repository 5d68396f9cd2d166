// An App driven through whole frames, with helpers to find the items of the
// bars and menus on screen the way a user would: by pointing at them.
#pragma once
#include <optional>
#include <utility>

#include "app/bars/topic_context_menu.h"
#include "app_fixture.h"
#include "imgui.h"
#include "ui/imgui_ext.h"

namespace support {

struct BarsFixture : AppFixture {
    // A topic whose context menu is shown the way the canvas shows it.
    std::optional<model::TopicId> context_topic;
    bool open_context = false;

    void frame() {
        h.frame([&](ui::Frame& f) {
            a.update(f);
            if (!context_topic) return;
            if (std::exchange(open_context, false)) ImGui::OpenPopup("##topic_menu");
            if (ImGui::BeginPopup("##topic_menu")) {
                bars::topic_context_menu(a, f, *context_topic);
                ImGui::EndPopup();
            }
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A press and a release take a frame each; one more lets the result show.
    void click(base::Vec2 p, int button = 0) {
        h.click(p, button);
        frames(3);
    }
    void double_click(base::Vec2 p) {
        h.click(p);
        frame();
        h.click(p);
        frames(3);
    }
    void key(ImGuiKey k, ui::Modifiers mods = {}) {
        h.key(k, mods);
        frames(3);
    }
    void type(const std::string& text) {
        h.type(text);
        frames(2);
    }

    // The pop-up or menu opened last, or null.
    [[nodiscard]] static std::optional<ui::WindowInfo> top_popup() { return ui::open_popup(); }
    [[nodiscard]] static ImGuiID id_in(const std::optional<ui::WindowInfo>& w, const char* label) {
        return w ? ui::label_id(label, w->id) : 0;
    }

    // Moves the pointer along the row at height y of `w` until the item `id` is under it.
    std::optional<base::Vec2> locate_in_row(const std::optional<ui::WindowInfo>& w, ImGuiID id, float y) {
        if (!w) return std::nullopt;
        for (float x = w->rect.min.x + 2.0f; x < w->rect.max.x; x += 5.0f) {
            h.move({x, y});
            frame();
            if (ui::hovered_id() == id) return base::Vec2{x, y};
        }
        return std::nullopt;
    }
    // Moves the pointer down the middle of `w` until the item `id` is under
    // it; its place, or none when no line of the window holds it.
    std::optional<base::Vec2> locate(const std::optional<ui::WindowInfo>& w, ImGuiID id) {
        if (!w) return std::nullopt;
        const float x = w->rect.center().x;
        for (float y = w->rect.min.y + 2.0f; y < w->rect.max.y; y += 5.0f) {
            h.move({x, y});
            frame();
            if (ui::hovered_id() == id) return base::Vec2{x, y};
        }
        return std::nullopt;
    }
    // Points at the entry `label` of the top pop-up and clicks it; false when it is not there.
    bool choose(const char* label) {
        const std::optional<ui::WindowInfo> w = top_popup();
        if (!w) return false;
        const auto at = locate(w, id_in(w, label));
        if (!at) return false;
        click(*at);
        return true;
    }
};

}  // namespace support
