// Document core figures over generated maps: load + repair, save, peak memory
// while loading, deep copy.
//
// Run in Release with repetitions and read the medians:
//   build/bench/bench_document --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Shapes: broad (every topic a main topic), deep (one chain), realistic
// (3–7 children per topic, texts of a few words, some notes, markers, dates,
// labels, styles and relations).

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "io/native_file.h"

//----- [SECTION] Counting allocator -----
// Every allocation of the program passes here, so the peak of live bytes
// during one load is exact (the text, the parser's buffers, the records).

namespace {
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void note_alloc(std::size_t n)
{
    const std::size_t now = g_live.fetch_add(n) + n;
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
} // namespace

void* operator new(std::size_t n)
{
    // The size sits in front of the block so that delete can subtract it.
    auto* p = static_cast<std::size_t*>(std::malloc(n + sizeof(std::max_align_t)));
    if (!p)
        throw std::bad_alloc();
    *p = n;
    note_alloc(n);
    return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}
void operator delete(void* q) noexcept
{
    if (!q)
        return;
    auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(q) - sizeof(std::max_align_t));
    g_live.fetch_sub(*p);
    std::free(p);
}
void operator delete(void* q, std::size_t) noexcept { operator delete(q); }

//----- [SECTION] Generated maps -----

namespace {

enum class MapShape { Broad, Deep, Realistic };

const char* const WORDS[] = {"Planung", "Budget", "Angebot", "Termin",  "Kartons", "Umzug",   "Keller", "Küche",
                             "Internet", "Vertrag", "Strom",   "Schlüssel", "Möbel", "Behörde", "Ideen", "Party"};
const char* const MARKERS[] = {"prio-1", "prio-2", "task-50", "task-100", "flag-orange", "emo-bulb", "sym-question"};

std::string make_words(std::mt19937& rng, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ' ';
        text += WORDS[rng() % std::size(WORDS)];
    }
    return text;
}

model::Document make_map(MapShape shape, int topics)
{
    std::mt19937 rng(42);
    model::Document doc;
    model::Sheet& sheet = doc.sheets[0];
    switch (shape) {
    case MapShape::Broad:
        for (int i = 1; i < topics; ++i)
            sheet.add_child(sheet.root, "Thema " + std::to_string(i));
        break;
    case MapShape::Deep: {
        model::TopicId last = sheet.root;
        for (int i = 1; i < topics; ++i)
            last = sheet.add_child(last, "Schritt " + std::to_string(i));
        break;
    }
    case MapShape::Realistic: {
        // Breadth-first growth: each topic gets 3–7 children until the count
        // is reached, so depth grows like a real map's (about 6 levels at 10^5).
        std::vector<model::TopicId> queue{sheet.root};
        for (std::size_t next = 0; int(sheet.topics.size()) < topics; ++next) {
            const model::TopicId parent = queue[next];
            const int children = 3 + int(rng() % 5);
            for (int c = 0; c < children && int(sheet.topics.size()) < topics; ++c) {
                const model::TopicId id = sheet.add_child(parent, make_words(rng, 1 + int(rng() % 4)));
                queue.push_back(id);
                model::Topic& t = *sheet.get_mut(id);
                if (rng() % 10 == 0)
                    t.note = make_words(rng, 12).append("\n- ").append(make_words(rng, 3)).append("\n- ").append(make_words(rng, 3));
                if (rng() % 5 == 0)
                    t.markers.push_back(MARKERS[rng() % std::size(MARKERS)]);
                if (rng() % 20 == 0)
                    t.date = model::add_days(model::Date{std::chrono::year{2025}, std::chrono::March, std::chrono::day{7}},
                                             int(rng() % 60));
                if (rng() % 25 == 0)
                    t.labels = {"Pflicht", "Büro"};
                if (rng() % 30 == 0) {
                    t.fill = model::Rgb{std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())};
                    t.bold = true;
                    t.font_size = 14.5f;
                }
                if (rng() % 40 == 0)
                    t.collapsed = true;
            }
        }
        for (int r = 0; r < topics / 200; ++r)
            sheet.add_relation(1 + rng() % std::uint64_t(topics), 1 + rng() % std::uint64_t(topics));
        break;
    }
    }
    return doc;
}

std::filesystem::path bench_dir()
{
    const auto dir = std::filesystem::temp_directory_path() / ("zm-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// One generated file per shape and size, written once.
std::filesystem::path map_file(MapShape shape, int topics)
{
    const auto path = bench_dir() / ("map-" + std::to_string(int(shape)) + "-" + std::to_string(topics) + ".mindmap");
    if (!std::filesystem::exists(path)) {
        if (!io::save_doc(make_map(shape, topics), path))
            std::abort();
    }
    return path;
}

void apply_sizes(benchmark::internal::Benchmark* b)
{
    for (int shape : {int(MapShape::Broad), int(MapShape::Deep), int(MapShape::Realistic)})
        for (int topics : {1000, 10000, 100000})
            b->Args({shape, topics});
    b->ArgNames({"shape", "topics"})->Unit(benchmark::kMillisecond);
}

//----- [SECTION] Benchmarks -----

// Read + parse + repair, as opening a file does. Counters: the file size and
// the peak of live bytes during the load as a multiple of it.
void BM_Load(benchmark::State& state)
{
    const auto path = map_file(MapShape(state.range(0)), int(state.range(1)));
    const double file_bytes = double(std::filesystem::file_size(path));
    double peak_ratio = 0;
    for (auto _ : state) {
        const std::size_t before = g_live.load();
        g_peak.store(before);
        auto doc = io::load_any(path);
        if (!doc)
            state.SkipWithError(doc.error().c_str());
        peak_ratio = double(g_peak.load() - before) / file_bytes;
        benchmark::DoNotOptimize(doc);
    }
    state.counters["file_MB"] = file_bytes / 1e6;
    state.counters["peak_x_file"] = peak_ratio;
}
BENCHMARK(BM_Load)->Apply(apply_sizes);

void BM_Save(benchmark::State& state)
{
    const model::Document doc = make_map(MapShape(state.range(0)), int(state.range(1)));
    const auto path = bench_dir() / "save.mindmap";
    for (auto _ : state) {
        auto saved = io::save_doc(doc, path);
        if (!saved)
            state.SkipWithError(saved.error().c_str());
    }
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_Save)->Apply(apply_sizes);

// The cost of one undo snapshot today.
void BM_DeepCopy(benchmark::State& state)
{
    const model::Document doc = make_map(MapShape(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        model::Document copy = doc;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_DeepCopy)
    ->Args({int(MapShape::Realistic), 10000})
    ->Args({int(MapShape::Broad), 10000})
    ->ArgNames({"shape", "topics"})
    ->Unit(benchmark::kMicrosecond);

void BM_Repair(benchmark::State& state)
{
    const model::Document doc = make_map(MapShape(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        model::Document copy = doc;
        state.ResumeTiming();
        copy.repair();
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_Repair)->Args({int(MapShape::Realistic), 100000})->ArgNames({"shape", "topics"})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(bench_dir(), ignored);
    return 0;
}
