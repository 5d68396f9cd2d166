// The three-way merge and the change list on two versions of a realistic
// 100 000-topic map with 1 000 edits each (texts, notes, styles, new topics,
// moves, deletions), from the same base.
//
//   build/bench/bench_merge --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
//
// Each version is read from its JSON text, so the three share no storage, as
// when git hands over three files (the editor's own base and document share
// most of it, which only makes the merge faster). Counters: the peak of live
// bytes while merging as a multiple of the bytes one document holds.

#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "io/native/native.h"
#include "model/merge.h"

#include "support/counting_allocator.h"
#include "support/generated_maps.h"

namespace {

constexpr int kTopics = 100000;
constexpr int kEdits = 1000;

model::Document edited(const model::Document& base, std::uint32_t seed) {
    std::mt19937 rng(seed);
    model::Document doc = base;
    model::Sheet& s = doc.sheets[0];
    std::vector<model::TopicId> ids;
    s.all_order(s.root, ids);
    const auto any = [&] { return ids[rng() % ids.size()]; };
    for (int i = 0; i < kEdits; ++i) {
        const model::TopicId id = any();
        if (!s.get(id)) continue;  // deleted by an earlier edit
        switch (rng() % 6) {
            case 0:
                s.get_mut(id)->text += " geändert";
                break;
            case 1:
                s.get_mut(id)->note = "Notiz " + std::to_string(i);
                break;
            case 2:
                s.get_mut(id)->bold = true;
                break;
            case 3:
                ids.push_back(s.add_child(id, "Neu " + std::to_string(i)));
                break;
            case 4:
                (void)s.move_to(id, any(), 0);
                break;
            case 5:
                if (s.get(id)->children.empty() && id != s.root) s.delete_topic(id);
                break;
        }
    }
    return doc;
}

model::Document reread(const model::Document& doc) {
    auto text = io::write_doc_json(doc);
    auto back = io::read_doc_json(*text);
    if (!back) std::abort();
    return std::move(*back);
}

struct Versions {
    model::Document base, ours, theirs;
    double document_bytes = 0;
};

const Versions& versions() {
    static const Versions v = [] {
        model::Document base = bench_maps::make_map(bench_maps::MapShape::Realistic, kTopics);
        base.repair();
        Versions out;
        const std::size_t before = g_live.load();
        out.base = reread(base);
        out.document_bytes = double(g_live.load() - before);
        out.ours = reread(edited(base, 1));
        out.theirs = reread(edited(base, 2));
        return out;
    }();
    return v;
}

void BM_Merge(benchmark::State& state) {
    const Versions& v = versions();
    double peak = 0;
    std::size_t conflicts = 0;
    for (auto _ : state) {
        const std::size_t before = g_live.load();
        g_peak.store(before);
        model::MergeOutcome m = model::merge(v.base, v.ours, v.theirs);
        peak = double(g_peak.load() - before);
        conflicts = m.conflicts.size();
        benchmark::DoNotOptimize(m);
    }
    state.counters["peak_per_document"] = peak / v.document_bytes;
    state.counters["conflicts"] = double(conflicts);
}
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond);

void BM_Diff(benchmark::State& state) {
    const Versions& v = versions();
    for (auto _ : state) {
        std::string text = model::diff_text(model::diff(v.ours, v.theirs));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Diff)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
