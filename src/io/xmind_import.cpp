// Reading an XMind workbook.
//
// Index
//   [SECTION] Markers ........ XMind markerId → catalogue identifier
//   [SECTION] Topics ......... xmind_topic, collect_xmind_ids
//   [SECTION] Workbook ....... sheets and relationships
//   [SECTION] Archive ........ ZIP, the size limit, UTF-8 and JSON
//
// Two rules protect the editor from hostile files. The archive directory's
// size of "content.json" is only a claim: the entry is inflated in chunks and
// refused as soon as it passes the limit, so a small zip bomb cannot take the
// memory. And every walk over the JSON tree uses an explicit stack: a workbook
// nested a hundred thousand levels deep is a valid JSON text (the parser
// itself does not recurse) and is imported like any other.

#include "io/xmind_import.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <zip.h>

#include "io/file_access.h"
#include "io/utf8.h"
#include "markers/catalog.h"

namespace io {

using nlohmann::json;

namespace {

// The member of an object, or null when the value is no object or lacks it.
const json* member(const json& value, const char* name)
{
    if (!value.is_object())
        return nullptr;
    const auto it = value.find(name);
    return it == value.end() ? nullptr : &*it;
}

const std::string* string_member(const json& value, const char* name)
{
    const json* m = member(value, name);
    return m != nullptr && m->is_string() ? m->get_ptr<const std::string*>() : nullptr;
}

const json* array_member(const json& value, const char* name)
{
    const json* m = member(value, name);
    return m != nullptr && m->is_array() ? m : nullptr;
}

// children → attached and children → detached, each null unless an array.
std::array<const json*, 2> child_arrays(const json& value)
{
    const json* children = member(value, "children");
    if (children == nullptr)
        return {nullptr, nullptr};
    return {array_member(*children, "attached"), array_member(*children, "detached")};
}

std::size_t child_count(const json& value)
{
    std::size_t n = 0;
    for (const json* list : child_arrays(value)) {
        if (list != nullptr)
            n += list->size();
    }
    return n;
}

} // namespace

//----- [SECTION] Markers -----

std::string_view marker_from_xmind(std::string_view id)
{
    struct Pair {
        std::string_view xmind;
        std::string_view ours;
    };
    static constexpr Pair TABLE[] = {
        {"priority-1", "prio-1"},         {"priority-2", "prio-2"},        {"priority-3", "prio-3"},
        {"priority-4", "prio-4"},         {"priority-5", "prio-5"},        {"priority-6", "prio-6"},
        {"priority-7", "prio-6"},         {"priority-8", "prio-6"},        {"priority-9", "prio-6"},
        {"task-start", "task-0"},         {"task-oct", "task-25"},         {"task-quarter", "task-25"},
        {"task-3oct", "task-25"},         {"task-half", "task-50"},        {"task-5oct", "task-75"},
        {"task-3quar", "task-75"},        {"task-7oct", "task-75"},        {"task-done", "task-100"},
        {"symbol-right", "sym-check"},    {"symbol-wrong", "sym-cross"},   {"symbol-question", "sym-question"},
        {"symbol-exclam", "sym-exclam"},  {"symbol-attention", "sym-exclam"}, {"symbol-info", "sym-info"},
        {"symbol-plus", "sym-plus"},      {"symbol-minus", "sym-minus"},   {"symbol-pause", "sym-pause"},
        {"smiley-smile", "emo-smile"},    {"smiley-laugh", "emo-laugh"},   {"smiley-boring", "emo-neutral"},
        {"smiley-embarrass", "emo-neutral"}, {"smiley-cry", "emo-sad"},    {"smiley-angry", "emo-angry"},
        {"smiley-surprise", "emo-surprise"},
    };
    for (const Pair& pair : TABLE) {
        if (pair.xmind == id)
            return pair.ours;
    }
    // Flags and stars share XMind's names, for the six colours we have.
    static constexpr std::string_view COLOURS[] = {"red", "orange", "yellow", "green", "blue", "purple"};
    for (std::string_view family : {std::string_view("flag-"), std::string_view("star-")}) {
        if (!id.starts_with(family))
            continue;
        for (std::string_view colour : COLOURS) {
            if (id.substr(family.size()) == colour) {
                const markers::MarkerDef* def = markers::find(id);
                return def != nullptr ? def->marker_id : std::string_view{};
            }
        }
    }
    return {};
}

//----- [SECTION] Topics -----

namespace {

// Everything of one XMind topic except its children.
void fill_topic(model::Topic& topic, const json& value)
{
    if (const json* notes = member(value, "notes")) {
        if (const json* plain = member(*notes, "plain")) {
            if (const std::string* content = string_member(*plain, "content"))
                topic.note = *content;
        }
    }
    if (const json* list = array_member(value, "markers")) {
        for (const json& marker : *list) {
            if (const std::string* id = string_member(marker, "markerId")) {
                if (const std::string_view ours = marker_from_xmind(*id); !ours.empty())
                    markers::toggle(topic.markers, ours);
            }
        }
    }
    if (const json* list = array_member(value, "labels")) {
        topic.labels.clear();
        for (const json& label : *list) {
            if (label.is_string())
                topic.labels.push_back(label.get<std::string>());
        }
    }
    if (const std::string* href = string_member(value, "href"))
        topic.link = *href;
}

bool is_folded(const json& value)
{
    const std::string* branch = string_member(value, "branch");
    return branch != nullptr && *branch == "folded";
}

} // namespace

model::TopicId xmind_topic(model::Sheet& sheet, const json& value, bool as_child, model::TopicId parent)
{
    struct Work {
        const json* value = nullptr;
        bool as_child = true;
        model::TopicId parent = 0;
    };
    // Taken in preorder, like a recursive walk: ids and children lists come
    // out the same, which collect_xmind_ids relies on.
    std::vector<Work> stack{{&value, as_child, parent}};
    std::vector<model::TopicId> folded;
    model::TopicId first = 0;
    while (!stack.empty()) {
        const Work work = stack.back();
        stack.pop_back();
        const std::string* title = string_member(*work.value, "title");
        std::string text = title != nullptr ? *title : std::string();
        model::TopicId id = sheet.root;
        if (work.as_child)
            id = sheet.add_child(work.parent, std::move(text));
        else
            sheet.get_mut(id)->text = std::move(text);
        if (first == 0)
            first = id;
        fill_topic(*sheet.get_mut(id), *work.value);
        // Adding the children unfolds their parent, so the fold is set once
        // they all exist; a folded topic without children stays unfolded.
        if (is_folded(*work.value) && child_count(*work.value) > 0)
            folded.push_back(id);
        const auto lists = child_arrays(*work.value);
        for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
            if (*list == nullptr)
                continue;
            for (auto child = (*list)->rbegin(); child != (*list)->rend(); ++child)
                stack.push_back({&*child, true, id});
        }
    }
    for (model::TopicId id : folded)
        sheet.get_mut(id)->collapsed = true;
    return first;
}

void collect_xmind_ids(const json& value, const model::Sheet& sheet, model::TopicId id, XmindIds& ids)
{
    // Preorder too, so that of two topics with the same XMind id the later
    // one wins, as in a recursive walk.
    std::vector<std::pair<const json*, model::TopicId>> stack{{&value, id}};
    std::vector<std::pair<const json*, model::TopicId>> children;
    while (!stack.empty()) {
        const auto [node, topic_id] = stack.back();
        stack.pop_back();
        if (const std::string* xmind_id = string_member(*node, "id"))
            ids[*xmind_id] = topic_id;
        const model::Topic* topic = sheet.get(topic_id);
        if (topic == nullptr)
            continue;
        children.clear();
        std::size_t i = 0;
        for (const json* list : child_arrays(*node)) {
            if (list == nullptr)
                continue;
            for (const json& child : *list) {
                if (i < topic->children.size())
                    children.emplace_back(&child, topic->children[i]);
                ++i;
            }
        }
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

//----- [SECTION] Workbook -----

namespace {

model::Sheet xmind_sheet(const json& value)
{
    const std::string* title = string_member(value, "title");
    model::Sheet sheet = model::Sheet::make(title != nullptr ? *title : std::string("Map"), "");
    const json* root = member(value, "rootTopic");
    if (root == nullptr)
        return sheet;
    xmind_topic(sheet, *root, false, sheet.root);
    XmindIds ids;
    collect_xmind_ids(*root, sheet, sheet.root, ids);
    if (const json* relationships = array_member(value, "relationships")) {
        for (const json& relationship : *relationships) {
            const std::string* end1 = string_member(relationship, "end1Id");
            const std::string* end2 = string_member(relationship, "end2Id");
            if (end1 == nullptr || end2 == nullptr)
                continue;
            const auto from = ids.find(*end1);
            const auto to = ids.find(*end2);
            if (from == ids.end() || to == ids.end())
                continue;
            const auto relation = sheet.add_relation(from->second, to->second);
            if (!relation)
                continue;
            if (const std::string* label = string_member(relationship, "title"))
                sheet.relations.back().label = *label;
        }
    }
    return sheet;
}

} // namespace

model::Document xmind_document(const json& workbook)
{
    model::Document doc;
    doc.sheets.clear();
    if (workbook.is_array()) {
        for (const json& sheet : workbook)
            doc.sheets.push_back(xmind_sheet(sheet));
    }
    doc.repair();
    return doc;
}

//----- [SECTION] Archive -----

namespace {

// Discarding closes the archive without writing anything, which is all a read-only archive needs.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

} // namespace

std::expected<model::Document, std::string> read_xmind(std::string_view archive, std::size_t content_limit)
{
    zip_error_t error;
    // libzip opens an empty file as a new, empty archive; for us it is no workbook.
    if (archive.empty()) {
        zip_error_init_with_code(&error, ZIP_ER_NOZIP);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return std::unexpected("Keine gültige XMind-Datei: " + text);
    }
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (source == nullptr) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return std::unexpected("Keine gültige XMind-Datei: " + text);
    }
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!zip) {
        zip_source_free(source);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return std::unexpected("Keine gültige XMind-Datei: " + text);
    }
    zip_error_fini(&error);

    const std::string old_format =
        "Diese XMind-Datei stammt aus einer alten Version (XMind 8) und wird nicht unterstützt.";
    const zip_int64_t index = zip_name_locate(zip.get(), "content.json", ZIP_FL_ENC_RAW);
    if (index < 0)
        return std::unexpected(old_format);
    std::unique_ptr<zip_file_t, ZipFileCloser> entry(zip_fopen_index(zip.get(), zip_uint64_t(index), 0));
    if (!entry)
        return std::unexpected(old_format);

    const std::string too_large = "content.json ist entpackt größer als " +
                                  std::to_string(content_limit >> 20) + " MiB und wird nicht gelesen.";
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip.get(), zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > content_limit)
        return std::unexpected(too_large);

    std::string text;
    std::vector<char> chunk(std::size_t(1) << 16);
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), chunk.data(), chunk.size());
        if (n < 0)
            return std::unexpected(std::string("content.json: ") + zip_file_strerror(entry.get()));
        if (n == 0)
            break;
        if (text.size() + std::size_t(n) > content_limit)
            return std::unexpected(too_large);
        text.append(chunk.data(), std::size_t(n));
    }
    entry.reset();
    zip.reset();

    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = measure_utf8_sequence(text, at);
        if (n == 0)
            return std::unexpected("content.json ist kein gültiger UTF-8-Text (Byte " + std::to_string(at + 1) + ")");
        at += n;
    }
    json workbook;
    try {
        workbook = json::parse(text);
    } catch (const json::exception& e) {
        return std::unexpected(std::string(e.what()));
    }
    text.clear();
    text.shrink_to_fit();
    return xmind_document(workbook);
}

std::expected<model::Document, std::string> load_xmind(const std::filesystem::path& path)
{
    auto bytes = read_file(path);
    if (!bytes)
        return std::unexpected(bytes.error());
    return read_xmind(*bytes);
}

} // namespace io
