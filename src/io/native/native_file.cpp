#include "io/native/native.h"

#include <optional>

#include "io/file_access.h"
#include "io/out_of_memory.h"

namespace io {

std::expected<model::Document, std::string> read_native(std::string text) {
    auto doc = read_doc_json(text, text.capacity());
    if (!doc) return std::unexpected("Die Datei " + json_failure(doc.error()));
    // The text can be large; it is not needed once the records are built.
    text.clear();
    text.shrink_to_fit();
    doc->repair();
    return doc;
}

std::expected<void, std::string> save_doc(const model::Document& doc, const std::filesystem::path& path) {
    // Pictures no topic shows any more (deleted, replaced) are not written;
    // the undo history in memory still holds them.
    std::optional<model::Document> pruned;
    if (!doc.resources.empty()) {
        pruned = doc;
        model::drop_unused_resources(*pruned);
    }
    const auto text = guard_memory([&] { return write_doc_json(pruned ? *pruned : doc); });
    if (!text) return std::unexpected("Die Karte lässt sich nicht als JSON schreiben: " + text.error());
    return replace_file(path, *text);
}

}  // namespace io
