// The three-way merge on any three documents the native reader accepts (the
// input's parts between record separators, 0x1E): the result is a sound tree
// that repair leaves alone, merging a version with itself changes nothing,
// and the change list and the outline finish on every pair.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "io/native/native.h"
#include "model/merge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<model::Document> docs;
    while (docs.size() < 3) {
        const std::size_t end = text.find('\x1e');
        auto doc = io::read_doc_json(text.substr(0, end));
        if (!doc) return 0;
        doc->repair();
        docs.push_back(std::move(*doc));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    while (docs.size() < 3) docs.push_back(docs.back());
    const model::MergeOutcome m = model::merge(docs[0], docs[1], docs[2]);
    if (!model::tree_problems(m.doc).empty()) std::abort();
    model::Document repaired = m.doc;
    repaired.repair();
    if (repaired != m.doc) std::abort();
    // A version merged with an unchanged other side comes out as it went in,
    // once it is a sound tree itself; only its id pool may start higher,
    // above the base's ids (the input's versions need not descend from it).
    if (model::tree_problems(docs[0]).empty() && model::tree_problems(docs[1]).empty()) {
        model::Document same = model::merge(docs[0], docs[1], docs[0]).doc;
        if (same.sheets.size() != docs[1].sheets.size()) std::abort();
        for (std::size_t i = 0; i < same.sheets.size(); ++i) {
            if (same.sheets[i].next_id < docs[1].sheets[i].next_id) std::abort();
            same.sheets[i].next_id = docs[1].sheets[i].next_id;
        }
        if (same.sheets != docs[1].sheets) std::abort();
    }
    (void)model::diff_text(model::diff(docs[0], m.doc));
    (void)model::outline_text(m.doc);
    return 0;
}
