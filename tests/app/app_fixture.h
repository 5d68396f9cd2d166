// An App on the headless driver with a small document of our own.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>

#include "app/app.h"
#include "imgui.h"
#include "support/headless.h"
#include "ui/imgui_ext.h"

namespace support {

struct AppFixture {
    Headless h;
    app::App a{h.text, h.services, std::nullopt, ui::FontDefinitions{}};  // Dear ImGui's own font: fast, enough for behaviour tests

    AppFixture() {
        a.doc = model::Document::make_default();
        // Not a first start's state: each test chooses its selection and panel itself.
        a.sel.topic.reset();
        a.panes.by_width = false;
    }
    model::Sheet& sheet() { return a.sheet(); }
    model::TopicId root() { return a.sheet().root; }
    model::TopicId add(model::TopicId parent, const std::string& text) { return a.sheet().add_child(parent, text); }
    const model::Topic& topic(model::TopicId id) { return *a.sheet().get(id); }

    // Runs the actions inside one frame, the way the frame cycle runs them.
    ui::WindowCommands& run(std::initializer_list<app::Act> acts) {
        return h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            for (const app::Act& act : acts) a.run(act, f);
        });
    }
    ui::WindowCommands& run(app::ActKind kind) { return run({app::Act::make(kind)}); }

    // Where the widgets of a dialog sit after the last frame. Buttons form
    // the last row of each window, left to right; labels size them.
    [[nodiscard]] base::Vec2 button_in_last_row(const char* title, std::span<const char* const> labels, std::size_t index) const {
        const std::optional<ui::WindowInfo> w = ui::find_window(title);
        const ImGuiStyle& st = ImGui::GetStyle();
        float x = w->content_start.x;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const float width = ImGui::CalcTextSize(labels[i]).x + st.FramePadding.x * 2.0f;
            if (i == index) return {x + width * 0.5f, w->content_max.y - ImGui::GetFrameHeight() * 0.5f};
            x += width + st.ItemSpacing.x;
        }
        return {};
    }
    [[nodiscard]] base::Vec2 button_in_last_row(const char* title, std::initializer_list<const char*> labels, std::size_t index) const {
        return button_in_last_row(title, std::span<const char* const>(labels.begin(), labels.size()), index);
    }
    [[nodiscard]] base::Vec2 close_button(const char* title) const {
        const std::optional<ui::WindowInfo> w = ui::find_window(title);
        const base::Rect bar = w->title_bar;
        const float size = ImGui::GetFontSize();
        return {bar.max.x - ImGui::GetStyle().FramePadding.x - size * 0.5f, bar.min.y + ImGui::GetStyle().FramePadding.y + size * 0.5f};
    }
};

}  // namespace support
