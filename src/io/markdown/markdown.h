#pragma once
// Markdown and plain outline files (".md", ".markdown", ".txt"): the Markdown
// branch of io::load_any, and the Markdown export.
//
// Import: our own export and ordinary CommonMark (with GitHub's tables and
// task lists) read into one sheet. Headings and list items become topics,
// placed by the document's structure; paragraphs, quotes, code and tables are
// note text of the heading or list item they belong to, so the reader never
// fails and drops nothing but HTML blocks and comments. A head's first link
// is the topic's link; its other links and its images go into the note as
// Markdown, and reference links in notes are written inline with their
// definitions' targets. Our dialect's rules sit on top: marker emoji before
// a topic's text, the meta after " — *" or on a line between asterisks,
// notes as quotes (one level of quoting removed, the rest kept as written).
//
// Export: a subtree, a sheet or the whole document. Upper tree levels become
// headings, deeper ones an indented bullet list; markers are written as emoji,
// dates, labels and links as a meta text, notes as "> " lines. The reader
// takes all of it back.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace io {

// A document with one sheet built from the text (not repaired), or an error
// text. The sheet is named after the file name without its last extension,
// "Import" when nothing is left of it.
[[nodiscard]] std::expected<model::Document, std::string> load_markdown(const std::filesystem::path& path);

// How a text file is read: ".md" and ".markdown" as Markdown, ".txt" as a
// plain indented outline.
enum class TextKind : unsigned char { Markdown, Outline };

// The kind for a file path, by its extension (any case).
[[nodiscard]] TextKind text_kind(const std::filesystem::path& path);

// A text file with more topics than this is refused: every line of an
// outline may become a topic, and a map of millions of topics takes longer
// to lay out and draw than anyone waits for a file to open, and gigabytes
// of memory. The file is refused with a clear message instead.
inline constexpr std::size_t MAX_TEXT_TOPICS = 400'000;

// The same from the file's bytes; a text that is not UTF-8, or that gives
// more than MAX_TEXT_TOPICS topics, is refused.
[[nodiscard]] std::expected<model::Document, std::string> read_markdown(std::string_view bytes, const std::string& title,
                                                                        TextKind kind = TextKind::Markdown);

// The sheet title for a file path: the file name up to its last dot.
[[nodiscard]] std::string markdown_title(const std::filesystem::path& path);

// What the writer emits. The export dialog fills it from its check boxes;
// "copy as Markdown" uses the defaults below (three heading levels, every
// content flag on, only the active map).
struct MdOptions {
    unsigned heading_levels = 3;  // tree levels from the start topic written as headings; below 1 counts as 1
    bool with_notes = true;       // notes as "> " lines ("Notizen")
    bool with_dates = true;       // due dates ("Datum")
    bool with_markers = true;     // markers as emoji ("Symbole")
    bool with_labels = true;      // labels ("Labels")
    bool with_links = true;       // links ("Links")
    bool all_maps = false;        // doc_to_markdown writes every sheet ("Alle Maps")
    // Set by export_markdown: topics' pictures as "![name](folder/file)" of
    // the folder beside the file that holds them; none without.
    std::string pictures{};
    const std::vector<model::Resource>* resources = nullptr;

    bool operator==(const MdOptions&) const = default;
};

// Where a text's headings stand. In a file, a first one-mark heading names
// the root and "#" and "##" both make main topics. Pasted under a topic,
// every heading stands below that topic, one level per mark.
enum class Headings : unsigned char { NameTheRoot, BelowTheRoot };

// The sheet the text describes. The root bears the title unless the first
// entry is a one-mark heading (or front matter has a title), which then names
// the root and the sheet.
[[nodiscard]] model::Sheet markdown_to_sheet(std::string_view text, const std::string& title, Headings headings = Headings::NameTheRoot);

// Sets date, labels and link from a meta text such as
// "📅 07.03.2025 · 🏷️ `a` `b` · 🔗 <https://…>". Parts it does not understand
// change nothing; an unreadable date keeps the date the topic had.
void apply_meta(model::Topic& topic, std::string_view meta);

// The identifiers of the catalogue emoji (each followed by a space) that begin
// the head, each once, in the order they stand; the head loses them.
[[nodiscard]] std::vector<std::string> take_marker_glyphs(std::string_view& head);

// A line between asterisks that holds a date, label or link emoji: our
// export's meta line under a heading.
[[nodiscard]] bool is_meta_line(std::string_view line);
// The meta text of such a line: without its leading and trailing asterisks.
[[nodiscard]] std::string_view meta_line_text(std::string_view line);

// Appends one topic at the given depth (0 = the start topic) and its whole
// subtree, folded parts included. A missing topic writes nothing.
void write_md(const model::Sheet& sheet, model::TopicId id, unsigned depth, const MdOptions& options, std::string& out);

// The subtree of the start topic, ending with exactly one line feed; empty for
// a start id that is not a topic.
[[nodiscard]] std::string sheet_to_markdown(const model::Sheet& sheet, model::TopicId start, const MdOptions& options);

// The active sheet from its root, or with all_maps every sheet joined by
// "\n---\n\n".
[[nodiscard]] std::string doc_to_markdown(const model::Document& doc, const MdOptions& options);

// Writes the text of doc_to_markdown to `path`, and the pictures it shows
// into the folder picture_folder(path) beside it.
[[nodiscard]] std::expected<void, std::string> export_markdown(const model::Document& doc, MdOptions options,
                                                               const std::filesystem::path& path);

}  // namespace io
