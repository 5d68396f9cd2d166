// Native map reader: any bytes must give an error text or a document; a
// document must survive repair, the tree walks, every writer (Markdown, the
// outline text, XMind) and write → read unchanged. The quick reader takes
// nothing the SAX reader refuses and builds what the SAX reader builds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "io/markdown/markdown.h"
#include "io/native/json_fast_read.h"
#include "io/native/native.h"
#include "io/outline/outline.h"
#include "io/xmind/xmind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto quick = io::fast_read_doc_json(text, text.size());
    auto doc = io::read_doc_json_sax(text);
    if (quick && (!doc || *quick != *doc)) std::abort();
    if (!doc) return 0;
    doc->repair();
    model::Document repaired = *doc;
    repaired.repair();
    if (repaired != *doc) std::abort();  // repair must be idempotent
    for (model::Sheet& sheet : doc->sheets) {
        std::vector<model::TopicId> order;
        sheet.visible_order(sheet.root, order);
        sheet.all_order(sheet.root, order);
        if (const model::Topic* root = sheet.get(sheet.root); root && !root->children.empty()) {
            const model::TopicId first = root->children.front();
            const model::SubtreeCopy copy = sheet.extract(first);
            sheet.paste_rec(copy, first, sheet.root);
            sheet.move_to(first, sheet.root, 0);
            sheet.delete_topic(first);
        }
    }
    // Every writer must finish on what the reader accepted: a repaired
    // document may list a child twice or keep a cycle below the root.
    for (unsigned levels : {1u, 3u}) {
        io::MdOptions options;
        options.heading_levels = levels;
        options.all_maps = levels == 3;
        (void)io::doc_to_markdown(*doc, options);
    }
    for (const model::Sheet& sheet : doc->sheets) (void)io::outline_text(sheet, sheet.root);
    (void)io::xmind_archive(*doc);
    // Everything the reader accepts, the writer must write and read back.
    const auto written = io::write_doc_json(*doc);
    if (!written) std::abort();
    const auto back = io::read_doc_json(*written);
    if (!back || *back != *doc) std::abort();
    return 0;
}
