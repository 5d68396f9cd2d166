// Exchange formats over generated maps: XMind import and export of a
// 10 000-topic workbook, Markdown write and read of a 10 000-topic sheet, each
// at three sizes so that linear growth shows.

#include <benchmark/benchmark.h>

#include <string>

#include "io/markdown_read.h"
#include "io/outline_read.h"
#include "io/markdown_write.h"
#include "io/xmind_export.h"
#include "io/xmind_import.h"

namespace {

// A realistic map: eight main topics, then five children per topic down to
// the requested size, with notes, markers, labels, dates and links sprinkled in.
model::Document make_doc(std::size_t topics)
{
    model::Document doc;
    model::Sheet& s = doc.sheets[0];
    s = model::Sheet::make("Bench", "Projekt");
    std::vector<model::TopicId> queue{1};
    for (std::size_t at = 0; s.topics.size() < topics; ++at) {
        const model::TopicId parent = queue[at];
        const std::size_t fan = parent == 1 ? 8 : 5;
        for (std::size_t k = 0; k < fan && s.topics.size() < topics; ++k) {
            const std::size_t n = s.topics.size();
            const model::TopicId id = s.add_child(parent, "Thema Nummer " + std::to_string(n));
            model::Topic& t = *s.get_mut(id);
            if (n % 3 == 0)
                t.note = "Eine Notiz\nmit zwei Zeilen";
            if (n % 4 == 0)
                t.markers = {"prio-2", "sym-check"};
            if (n % 5 == 0)
                t.labels = {"wichtig", "später"};
            if (n % 7 == 0)
                t.date = model::Date{std::chrono::year{2025}, std::chrono::month{3}, std::chrono::day{7}};
            if (n % 11 == 0)
                t.link = "https://example.org/" + std::to_string(n);
            queue.push_back(id);
        }
    }
    for (std::size_t i = 2; i + 50 < s.topics.size(); i += 97)
        (void)s.add_relation(i, i + 50);
    return doc;
}

void xmind_export(benchmark::State& state)
{
    const model::Document doc = make_doc(std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(io::xmind_archive(doc));
    state.SetComplexityN(state.range(0));
}

void xmind_import(benchmark::State& state)
{
    const std::string archive = *io::xmind_archive(make_doc(std::size_t(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(io::read_xmind(archive));
    state.SetComplexityN(state.range(0));
}

void markdown_write(benchmark::State& state)
{
    const model::Document doc = make_doc(std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(io::doc_to_markdown(doc, {}));
    state.SetComplexityN(state.range(0));
}

void markdown_read(benchmark::State& state)
{
    const std::string text = io::doc_to_markdown(make_doc(std::size_t(state.range(0))), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(io::markdown_to_sheet(text, "Bench"));
    state.SetComplexityN(state.range(0));
}

// The line reader (text files, pasted outlines) on the same export: the
// yardstick the CommonMark reader is held against.
void markdown_read_lines(benchmark::State& state)
{
    const std::string text = io::doc_to_markdown(make_doc(std::size_t(state.range(0))), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(io::outline_to_sheet(text, "Bench"));
    state.SetComplexityN(state.range(0));
}

// Texts nobody writes by hand: one line of range(0) megabytes, and range(0)
// thousand lines of list items. Both must stay linear.
void markdown_read_long_line(benchmark::State& state)
{
    const std::string text = "- " + std::string(std::size_t(state.range(0)) << 20, 'w') + "\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(io::markdown_to_sheet(text, "Bench"));
    state.SetComplexityN(state.range(0));
}

void markdown_read_many_lines(benchmark::State& state)
{
    std::string text;
    for (std::int64_t i = 0; i < state.range(0) * 1000; ++i)
        text += i % 10 == 0 ? "## Abschnitt\n" : "- Eintrag\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(io::markdown_to_sheet(text, "Bench"));
    state.SetComplexityN(state.range(0));
}

#define EXCHANGE_BENCH(fn)                                                                                      \
    BENCHMARK(fn)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)           \
        ->ReportAggregatesOnly(true)->Complexity(benchmark::oN)

EXCHANGE_BENCH(xmind_export);
EXCHANGE_BENCH(xmind_import);
EXCHANGE_BENCH(markdown_write);
EXCHANGE_BENCH(markdown_read);
EXCHANGE_BENCH(markdown_read_lines);
BENCHMARK(markdown_read_long_line)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Complexity(benchmark::oN);
BENCHMARK(markdown_read_many_lines)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
