// An App on the headless driver with a small document of our own.
#pragma once

#include "app/app.h"
#include "support/headless.h"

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
};

}  // namespace support
