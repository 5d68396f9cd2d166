#include "io/native_file.h"

#include "io/file_access.h"
#include "io/json_form.h"
#include "io/markdown_import.h"
#include "io/xmind_import.h"

namespace io {

namespace {

std::expected<model::Document, std::string> load_native(const std::filesystem::path& path)
{
    auto text = read_file(path);
    if (!text)
        return std::unexpected(text.error());
    auto doc = read_doc_json(*text);
    if (!doc)
        return std::unexpected("Datei unlesbar: " + doc.error());
    // The text can be large; it is not needed once the records are built.
    text->clear();
    text->shrink_to_fit();
    doc->repair();
    return doc;
}

} // namespace

FileKind classify_path(const std::filesystem::path& path)
{
    // The file name's own last dot, also for names like ".xmind" that the
    // standard library treats as having no extension.
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return FileKind::Native;
    std::string ext = name.substr(dot + 1);
    // ASCII lower case is enough: every extension we know is ASCII, and no
    // non-ASCII letter lower-cases to one of them.
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    if (ext == "xmind")
        return FileKind::XMind;
    if (ext == "md" || ext == "markdown" || ext == "txt")
        return FileKind::Markdown;
    return FileKind::Native;
}

std::expected<void, std::string> save_doc(const model::Document& doc, const std::filesystem::path& path)
{
    const auto text = write_doc_json(doc);
    if (!text)
        return std::unexpected(text.error());
    return replace_file(path, *text);
}

std::expected<model::Document, std::string> load_any(const std::filesystem::path& path)
{
    switch (classify_path(path)) {
    case FileKind::XMind: return load_xmind(path);
    case FileKind::Markdown: return load_markdown(path);
    case FileKind::Native: return load_native(path);
    }
    return load_native(path);
}

} // namespace io
