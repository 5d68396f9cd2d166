// Whole frames of the editor on large maps, through the headless driver:
// from the input of a frame to its finished draw data (App::update and Dear
// ImGui's frame around it, no GL). Panning, zooming, the fitted map, the
// search bar and the outline, one-off frames (fit, undo, expand all, the
// first typed letter, the first frame of a freshly opened map), a keystroke
// and typing, and the frame that starts an autosave. Maps: the realistic
// generator, everything expanded, 1440 × 900.
//
//   build/bench/bench_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/app.h"
#include "io/native/native.h"
#include "support/generated_maps.h"
#include "support/headless.h"

namespace {

struct Editor {
    support::Headless h{{1440, 900}};
    app::App a{h.text, h.services, std::nullopt, support::default_fonts()};
    explicit Editor(int topics, bool warm = true) {
        a.doc = bench_maps::make_map(bench_maps::MapShape::Realistic, topics);
        a.doc.repair();
        a.sel.topic = a.sheet().root;
        if (warm) {
            for (int i = 0; i < 3; ++i) frame();  // warm: layout, galleys, glyphs
        }
    }
    void frame() {
        h.frame([&](ui::Frame& f) { a.update(f); });
    }
    [[nodiscard]] base::Vec2 centre() const { return a.view.canvas_rect.center() + base::Vec2{37.0f, 21.0f}; }
    // At zoom 1 over the middle of the map, with the pointer resting on the canvas.
    void at_full_size() {
        a.view.fit = false;
        a.view.zoom = 1.0f;
        a.view.pan = {};
        h.move(centre());
        for (int i = 0; i < 3; ++i) frame();
    }
};

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// CPU seconds of all threads of the process per wall second since it was made.
struct CpuMeter {
    double cpu0 = cpu_seconds();
    std::chrono::steady_clock::time_point wall0 = std::chrono::steady_clock::now();
    [[nodiscard]] double per_wall() const {
        return (cpu_seconds() - cpu0) / std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    }
};

// Panning at 100 %: the plain wheel moves the map a little each frame, to
// and fro. Counter: CPU seconds of all threads per wall second.
void BM_PanFrame(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    e.at_full_size();
    int n = 0;
    const CpuMeter cpu;
    for (auto _ : state) {
        e.h.wheel({(n++ / 20) % 2 ? -6.0f : 6.0f, 3.0f * ((n / 7) % 2 ? -1.0f : 1.0f)});
        e.frame();
    }
    state.counters["cpu_per_wall"] = cpu.per_wall();
}
BENCHMARK(BM_PanFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One Ctrl+wheel notch per frame about the pointer, in and out in turn between 100 % and 121 %.
void BM_ZoomStep(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    e.at_full_size();
    int n = 0;
    const CpuMeter cpu;
    for (auto _ : state) {
        e.h.zoom((n++ / 2) % 2 ? 1.0f / 1.1f : 1.1f, e.centre());
        e.frame();
    }
    state.counters["cpu_per_wall"] = cpu.per_wall();
    state.counters["zoom"] = e.a.view.zoom;
}
BENCHMARK(BM_ZoomStep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole map fitted to the window, pointer over it. Counter: the zoom fit chose.
void BM_FittedFrame(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    e.a.view.fit = true;
    e.a.view.fit_limit = 1.0f;
    e.h.move(e.centre());
    for (int i = 0; i < 3; ++i) e.frame();
    for (auto _ : state) e.frame();
    state.counters["zoom"] = e.a.view.zoom;
}
BENCHMARK(BM_FittedFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Panning at 100 % with the search bar open on a query that finds topics.
void BM_PanWithSearch(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    e.a.finder.shown = true;
    e.a.finder.query = "pla";
    e.at_full_size();
    int n = 0;
    for (auto _ : state) {
        e.h.wheel({(n++ / 20) % 2 ? -6.0f : 6.0f, 0.0f});
        e.frame();
    }
    state.counters["hits"] = static_cast<double>(e.a.search_hits().size());
}
BENCHMARK(BM_PanWithSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A letter typed into the open search field (and taken back in turn), to the end of its frame.
void BM_SearchKeystroke(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    e.a.finder.shown = true;
    e.a.finder.focus = true;
    e.at_full_size();
    e.h.type("pl");
    for (int i = 0; i < 3; ++i) e.frame();
    int n = 0;
    for (auto _ : state) {
        if (n++ % 2)
            e.h.key(ImGuiKey_Backspace);
        else
            e.h.type("a");
        e.frame();
    }
    state.counters["query_len"] = static_cast<double>(e.a.finder.query.size());
}
BENCHMARK(BM_SearchKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The outline view, unchanged, scrolled a little each frame.
void BM_OutlineFrame(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    e.a.panes.outline = true;
    e.h.move(e.centre());
    for (int i = 0; i < 3; ++i) e.frame();
    int n = 0;
    for (auto _ : state) {
        e.h.wheel({0.0f, (n++ / 10) % 2 ? -1.0f : 1.0f});
        e.frame();
    }
}
BENCHMARK(BM_OutlineFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One-off frames on a 100 000-topic map at 100 %: each iteration sets the
// state up untimed, then times the one frame that carries the command.
// ExpandAll unfolds what was folded a step before (the layout of the map
// unfolded is still kept); ExpandFolded unfolds a map that was never shown
// unfolded, as one opened folded: every hidden topic is measured then.
enum class OneOff { Fit, FirstUndo, ExpandAll, ExpandFolded, FirstLetter };
void BM_OneOffFrame(benchmark::State& state, OneOff what) {
    Editor e(static_cast<int>(state.range(0)));
    e.at_full_size();
    const model::TopicId root = e.a.sheet().root;
    for (auto _ : state) {
        state.PauseTiming();
        switch (what) {
            case OneOff::Fit:
                e.at_full_size();
                break;
            case OneOff::FirstUndo:
                e.a.sel.topic = root;
                e.h.key(ImGuiKey_Tab);  // a new child: one undo step
                e.frame();
                e.h.key(ImGuiKey_Escape);
                e.frame();
                e.frame();
                break;
            case OneOff::ExpandAll:
            case OneOff::ExpandFolded:
                e.a.actions.push_back(app::Act::make(app::ActKind::CollapseMainBranches));
                e.frame();
                e.frame();
                if (what == OneOff::ExpandFolded) e.a.view.kept_layout = layout::MapLayout{};
                break;
            case OneOff::FirstLetter:
                e.a.edit.topic.reset();
                e.a.sel.topic = e.a.sheet().get(root)->children.front();
                e.frame();
                break;
        }
        state.ResumeTiming();
        switch (what) {
            case OneOff::Fit:
                e.a.actions.push_back(app::Act::make(app::ActKind::FitMap));
                break;
            case OneOff::FirstUndo:
                e.h.key(ImGuiKey_Z, ui::Modifiers{.command = true});
                break;
            case OneOff::ExpandAll:
            case OneOff::ExpandFolded:
                e.a.actions.push_back(app::Act::make(app::ActKind::ExpandAll));
                break;
            case OneOff::FirstLetter:
                e.h.type("X");
                break;
        }
        e.frame();
        // The frame after the command is part of it where the command only lands at the end of its frame.
        if (what != OneOff::FirstLetter) e.frame();
    }
}
BENCHMARK_CAPTURE(BM_OneOffFrame, fit, OneOff::Fit)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OneOffFrame, first_undo, OneOff::FirstUndo)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OneOffFrame, expand_all, OneOff::ExpandAll)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OneOffFrame, expand_folded, OneOff::ExpandFolded)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OneOffFrame, first_letter, OneOff::FirstLetter)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The first frame after a map was opened (its loading not counted): layout,
// texts and glyphs from nothing.
void BM_FirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<Editor>(static_cast<int>(state.range(0)), false);
        state.ResumeTiming();
        e->frame();
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrame)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A key press (arrow down: move the selection) to the end of the frame that shows it.
void BM_KeystrokeToFrame(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        e.h.key(ImGuiKey_DownArrow);
        e.frame();
    }
}
BENCHMARK(BM_KeystrokeToFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A letter typed into a topic's text: the document changes, so the frame
// lays the map out again (only the edited topic is measured anew). Counter:
// the length the text reached, to show that every letter landed.
void BM_TypingToFrame(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    const model::TopicId id = e.a.view.map_layout.order.back();
    e.a.sel.topic = id;
    e.h.type("T");  // starts editing, the letter replacing the text
    for (int i = 0; i < 3; ++i) e.frame();
    for (auto _ : state) {
        e.h.type("e");
        e.frame();
    }
    state.counters["chars"] = static_cast<double>(e.a.sheet().get(id)->text.size());
}
BENCHMARK(BM_TypingToFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// "Speichern" on a map that has its file: the check that nobody else changed
// the file, the text and its hash, the autosave's record before and after,
// and the file replaced (written, flushed, renamed), in the frame of the
// command. Counter: the file's size.
void BM_SaveCommand(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    const std::filesystem::path path = e.h.dir.path / "Karte.mindmap";
    e.h.frame([&](ui::Frame& f) { (void)e.a.save_to(path, f); });
    for (auto _ : state) {
        e.a.actions.push_back(app::Act::make(app::ActKind::Save));
        e.frame();
    }
    if (e.a.history.dirty || !e.a.file.path) state.SkipWithError("not saved");
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_SaveCommand)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the autosave costs the frame in which it falls due (the file itself is
// written by the writer thread); the synchronous write is shown beside it.
void BM_AutosaveInFrame(benchmark::State& state) {
    support::Headless h;
    app::App a{h.text, h.services, std::nullopt, ui::FontDefinitions{}};
    a.doc = bench_maps::make_map(bench_maps::MapShape::Realistic, static_cast<int>(state.range(0)));
    a.doc.repair();
    const bool force = state.range(1) != 0;
    h.frame([&](ui::Frame& f) {
        for (auto _ : state) {
            state.PauseTiming();
            a.file.autosave_writer.wait_idle();
            a.checkpoint();
            a.sheet().get_mut(a.sheet().root)->text = "Wurzel " + std::to_string(a.history.revision);
            a.file.autosave_time = f.input.time - 3.0;  // past the two-second rule
            state.ResumeTiming();
            a.autosave(force, f);
        }
    });
    a.file.autosave_writer.wait_idle();
    state.SetLabel(force ? "forced (written before returning)" : "from a snapshot on the writer thread");
}
BENCHMARK(BM_AutosaveInFrame)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->ArgNames({"topics", "forced"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

// With ZM_WRITE_MAP=path:topics set, writes that generated map as a native
// file instead (to look at it in the real window) and exits.
int main(int argc, char** argv) {
    if (const char* spec = std::getenv("ZM_WRITE_MAP")) {
        const std::string s = spec;
        const std::size_t colon = s.rfind(':');
        model::Document doc = bench_maps::make_map(bench_maps::MapShape::Realistic, std::stoi(s.substr(colon + 1)));
        doc.repair();
        const auto saved = io::save_doc(doc, s.substr(0, colon));
        return saved ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
