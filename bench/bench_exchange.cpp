// Exchange formats over generated maps: XMind import and export of a
// 10 000-topic workbook, Markdown write and read of a 10 000-topic sheet, the
// imports of XMind 8, FreeMind and OPML files, each at three sizes so that
// linear growth shows; and the command-line conversion of a .mindmap file to
// .xmind, from reading the file to the flushed output.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>
#include <zip.h>
#include <pugixml.hpp>

#include "app/convert.h"
#include "io/freemind/freemind.h"
#include "io/markdown/markdown.h"
#include "io/native/native.h"
#include "io/opml/opml.h"
#include "io/outline/outline.h"
#include "io/xmind/xmind.h"
#include "io/xml_util.h"

namespace {

// A realistic map: eight main topics, then five children per topic down to
// the requested size, with notes, markers, labels, dates and links sprinkled in.
model::Document make_doc(std::size_t topics) {
    model::Document doc;
    model::Sheet& s = doc.sheets[0];
    s = model::Sheet::make("Bench", "Projekt");
    // The walk starts from id 1, which has to be the root that Sheet::make creates. Parents are
    // taken from the queue by index and never removed, so the map fills breadth first.
    std::vector<model::TopicId> queue{1};
    // Each parent taken adds at least five entries to the queue unless the size is reached, so the
    // index cannot run past its end.
    for (std::size_t at = 0; s.topics.size() < topics; ++at) {
        const model::TopicId parent = queue[at];
        const std::size_t fan = parent == 1 ? 8 : 5;
        // The size is tested here as well, so the map stops at exactly the requested count, even
        // part way through a parent's children.
        for (std::size_t k = 0; k < fan && s.topics.size() < topics; ++k) {
            const std::size_t n = s.topics.size();
            const model::TopicId id = s.add_child(parent, "Thema Nummer " + std::to_string(n));
            model::Topic& t = *s.get_mut(id);
            // The extras depend only on the running number, so every run builds the same map.
            // Number 60, for example, gets a note, markers and labels, but neither a date nor a
            // link.
            if (n % 3 == 0) t.note = "Eine Notiz\nmit zwei Zeilen";
            if (n % 4 == 0) t.markers = {"prio-2", "sym-check"};
            if (n % 5 == 0) t.labels = {"wichtig", "später"};
            if (n % 7 == 0) t.date = model::Date{std::chrono::year{2025}, std::chrono::month{3}, std::chrono::day{7}};
            if (n % 11 == 0) t.link = "https://example.org/" + std::to_string(n);
            queue.push_back(id);
        }
    }
    // Relations join ids 50 apart, which assumes that ids are handed out without gaps. With 1000
    // topics i runs 2, 99, up to 875, giving ten relations. Adding 50 on the left, instead of
    // subtracting it from the unsigned size, keeps maps under 50 topics from wrapping round.
    for (std::size_t i = 2; i + 50 < s.topics.size(); i += 97) (void)s.add_relation(i, i + 50);
    return doc;
}

// Times building the archive in memory; the document is made once before the loop, and no file is
// touched.
void xmind_export(benchmark::State& state) {
    const model::Document doc = make_doc(std::size_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(io::xmind_archive(doc));
    // The topic count is the N against which the Complexity setting of the registration fits the
    // times.
    state.SetComplexityN(state.range(0));
}

// Times reading only: our own exporter makes the archive before the loop, so the input is whatever
// xmind_export produces for this size.
void xmind_import(benchmark::State& state) {
    const std::string archive = *io::xmind_archive(make_doc(std::size_t(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(io::read_xmind(archive));
    state.SetComplexityN(state.range(0));
}

void markdown_write(benchmark::State& state) {
    const model::Document doc = make_doc(std::size_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(io::doc_to_markdown(doc, {}));
    state.SetComplexityN(state.range(0));
}

// The text comes from doc_to_markdown with default options, the same input that
// markdown_read_lines uses, so the two readers can be compared directly.
void markdown_read(benchmark::State& state) {
    const std::string text = io::doc_to_markdown(make_doc(std::size_t(state.range(0))), {});
    for (auto _ : state) benchmark::DoNotOptimize(io::markdown_to_sheet(text, "Bench"));
    state.SetComplexityN(state.range(0));
}

// The sheet as XMind 8 writes it: content.xml with titles, notes, marker
// references, labels and links, and the relationships, in a ZIP archive.
std::string xmind8_archive(const model::Sheet& sheet) {
    pugi::xml_document xml;
    pugi::xml_node content = xml.append_child("xmap-content");
    content.append_attribute("xmlns") = "urn:xmind:xmap:xmlns:content:2.0";
    content.append_attribute("xmlns:xlink") = "http://www.w3.org/1999/xlink";
    pugi::xml_node xsheet = content.append_child("sheet");
    // An explicit stack of topic ids, each with the XML node it belongs under, replaces recursion,
    // so a deep map cannot exhaust the call stack. The root goes directly under the sheet element,
    // the others under their parent's topics element.
    std::vector<std::pair<model::TopicId, pugi::xml_node>> stack{{sheet.root, xsheet}};
    while (!stack.empty()) {
        auto [id, parent] = stack.back();
        stack.pop_back();
        const model::Topic& t = *sheet.get(id);
        pugi::xml_node topic = parent.append_child("topic");
        // The relationships below build their ends with the same "t" prefix, so a relation from 2
        // to 52 refers to "t2" and "t52". pugixml copies the string, so the temporary may go.
        topic.append_attribute("id") = ("t" + std::to_string(id)).c_str();
        if (!t.link.empty()) topic.append_attribute("xlink:href") = t.link.c_str();
        topic.append_child("title").text() = t.text.c_str();
        if (!t.note.empty()) topic.append_child("notes").append_child("plain").text() = t.note.c_str();
        if (!t.markers.empty()) {
            pugi::xml_node refs = topic.append_child("marker-refs");
            // These two references are fixed and stand in for whatever markers the topic has; only
            // their presence is taken from it.
            for (const char* m : {"priority-2", "symbol-right"}) refs.append_child("marker-ref").append_attribute("marker-id") = m;
        }
        if (!t.labels.empty()) {
            pugi::xml_node labels = topic.append_child("labels");
            for (const std::string& l : t.labels) labels.append_child("label").text() = l.c_str();
        }
        if (t.children.empty()) continue;
        pugi::xml_node topics = topic.append_child("children").append_child("topics");
        topics.append_attribute("type") = "attached";
        // Pushed in reverse so that the first child is popped first, and siblings are appended in
        // their original order.
        for (auto c = t.children.rbegin(); c != t.children.rend(); ++c) stack.emplace_back(*c, topics);
    }
    pugi::xml_node relationships = xsheet.append_child("relationships");
    for (const model::Relation& r : sheet.relations) {
        pugi::xml_node rel = relationships.append_child("relationship");
        rel.append_attribute("end1") = ("t" + std::to_string(r.from)).c_str();
        rel.append_attribute("end2") = ("t" + std::to_string(r.to)).c_str();
    }
    xsheet.append_child("title").text() = sheet.title.c_str();
    const std::string text = io::xml_string(xml, true);

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close gives up one reference to the source. This extra one keeps the finished archive
    // readable afterwards, and zip_source_free below releases it.
    zip_source_keep(out);
    zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    // The final 0 of zip_source_buffer leaves ownership of the bytes here, and libzip reads them
    // only in zip_close. The text must therefore stay alive and unchanged until then.
    zip_file_add(zip, "content.xml", zip_source_buffer(zip, text.data(), text.size(), 0), 0);
    zip_close(zip);
    zip_source_open(out);
    std::string archive;
    char chunk[1 << 16];
    // A read returns 0 at the end and a negative number on error; either ends the loop.
    for (zip_int64_t n; (n = zip_source_read(out, chunk, sizeof chunk)) > 0;) archive.append(chunk, std::size_t(n));
    zip_source_close(out);
    zip_source_free(out);
    return archive;
}

void xmind8_import(benchmark::State& state) {
    // The temporary document lives until the end of this statement, so passing a reference to its
    // sheet is enough.
    const std::string archive = xmind8_archive(make_doc(std::size_t(state.range(0))).sheets[0]);
    for (auto _ : state) benchmark::DoNotOptimize(io::read_xmind_reported(archive));
    state.SetComplexityN(state.range(0));
}

// Times parsing FreeMind text that our own exporter wrote for the first sheet, before the loop
// starts.
void freemind_import(benchmark::State& state) {
    const std::string text = io::freemind_text(make_doc(std::size_t(state.range(0))).sheets[0]);
    for (auto _ : state) benchmark::DoNotOptimize(io::read_freemind(text, "Bench"));
    state.SetComplexityN(state.range(0));
}

void opml_import(benchmark::State& state) {
    const std::string text = io::opml_text(make_doc(std::size_t(state.range(0))), false);
    for (auto _ : state) benchmark::DoNotOptimize(io::read_opml(text, "Bench"));
    state.SetComplexityN(state.range(0));
}

// zindrel-mind --convert map.mindmap map.xmind, without the process start.
void convert_to_xmind(benchmark::State& state) {
    // The process id in the name keeps benchmarks running at the same time out of each other's
    // files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zm-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    app::ConvertRequest request;
    request.in = dir / "map.mindmap";
    request.out = dir / "map.xmind";
    request.kind = app::OutputKind::XMind;
    if (!io::save_doc(make_doc(std::size_t(state.range(0))), request.in)) {
        state.SkipWithError("cannot write the input");
        return;
    }
    for (auto _ : state) {
        const auto done = app::convert(request);
        if (!done) state.SkipWithError(done.error().c_str());
    }
    // The function runs again for each repetition, which creates the directory and writes the
    // input anew.
    std::filesystem::remove_all(dir);
}

// The line reader (text files, pasted outlines) on the same export: the
// yardstick the CommonMark reader is held against.
void markdown_read_lines(benchmark::State& state) {
    const std::string text = io::doc_to_markdown(make_doc(std::size_t(state.range(0))), {});
    for (auto _ : state) benchmark::DoNotOptimize(io::outline_to_sheet(text, "Bench"));
    state.SetComplexityN(state.range(0));
}

// Texts nobody writes by hand: one line of range(0) megabytes, and range(0)
// thousand lines of list items. Both must stay linear.
void markdown_read_long_line(benchmark::State& state) {
    // The shift turns megabytes into bytes: 10 gives 10 485 760 letters in a single list item.
    const std::string text = "- " + std::string(std::size_t(state.range(0)) << 20, 'w') + "\n";
    for (auto _ : state) benchmark::DoNotOptimize(io::markdown_to_sheet(text, "Bench"));
    state.SetComplexityN(state.range(0));
}

void markdown_read_many_lines(benchmark::State& state) {
    std::string text;
    // Every tenth line, starting with the first, is a heading: 200 gives 20 000 headings and 180
    // 000 items.
    for (std::int64_t i = 0; i < state.range(0) * 1000; ++i) text += i % 10 == 0 ? "## Abschnitt\n" : "- Eintrag\n";
    for (auto _ : state) benchmark::DoNotOptimize(io::markdown_to_sheet(text, "Bench"));
    state.SetComplexityN(state.range(0));
}

// Three sizes, each ten times the last, give the linear fit something to work on. A function
// registered this way must call SetComplexityN. The macro ends without a semicolon, so the use
// supplies it.
#define EXCHANGE_BENCH(fn)              \
    BENCHMARK(fn)                       \
        ->Arg(1000)                     \
        ->Arg(10000)                    \
        ->Arg(100000)                   \
        ->Unit(benchmark::kMillisecond) \
        ->Repetitions(5)                \
        ->ReportAggregatesOnly(true)    \
        ->Complexity(benchmark::oN)

EXCHANGE_BENCH(xmind_export);
EXCHANGE_BENCH(xmind_import);
EXCHANGE_BENCH(markdown_write);
EXCHANGE_BENCH(markdown_read);
EXCHANGE_BENCH(xmind8_import);
EXCHANGE_BENCH(freemind_import);
EXCHANGE_BENCH(opml_import);
// The million-topic map: its export should take what 100 000 topics took before.
BENCHMARK(xmind_export)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
// Only one size is run, so there is no growth to fit and convert_to_xmind sets no N.
BENCHMARK(convert_to_xmind)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
EXCHANGE_BENCH(markdown_read_lines);
// N is in megabytes here, not topics, so the fitted coefficient is time per megabyte.
BENCHMARK(markdown_read_long_line)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Complexity(benchmark::oN);
BENCHMARK(markdown_read_many_lines)
    ->Arg(200)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
