// Writer of the JSON form: walks the records through visit_fields and appends
// pretty JSON to one buffer. The records nest at most six levels whatever the
// document holds, so the recursion here is bounded by the record types, not by
// the user's tree. No DOM is built: saving a 100 000-topic map needs no more
// memory than its text.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <variant>

#include "io/base64.h"
#include "io/native/json_fields.h"
#include "io/native/native.h"
#include "io/utf8.h"

namespace io {

namespace {

// One step of the member path, kept for error texts only.
struct PathStep {
    std::string_view name;  // record member; empty for list elements and topic keys
    std::uint64_t index = 0;
    bool is_key = false;  // topics["7"] rather than [7]
};

class Writer {
public:
    std::string out;
    std::string error;  // the first failure; writing goes on but the text is dropped

    template <class R>
    void write_record(const R& record, int depth) {
        out += '{';
        bool first = true;
        visit_fields(record, [&](std::string_view name, const auto& member) {
            if constexpr (std::equality_comparable<std::remove_cvref_t<decltype(member)>>) {
                if (omitted_when_default(name) && member == std::remove_cvref_t<decltype(member)>{}) return;
            }
            out += first ? "" : ",";
            first = false;
            newline(depth + 1);
            write_text(name);
            out += ": ";
            path_.push_back({name});
            write_value(member, depth + 1);
            path_.pop_back();
        });
        newline(depth);
        out += '}';
    }

private:
    std::vector<PathStep> path_;

    void newline(int depth) {
        out += '\n';
        out.append(std::size_t(depth) * 2, ' ');
    }

    void fail(std::string_view what) {
        if (!error.empty()) return;
        std::string where;
        for (const PathStep& step : path_) {
            if (!step.name.empty()) {
                where += where.empty() ? "" : ".";
                where += step.name;
            } else {
                // Appended piece by piece: "literal" + std::string trips a
                // false -Wrestrict in GCC 12.
                where += step.is_key ? "[\"" : "[";
                where += std::to_string(step.index);
                where += step.is_key ? "\"]" : "]";
            }
        }
        error = where + ": " + std::string(what);
    }

    void write_text(std::string_view s) {
        out += '"';
        std::size_t i = 0;
        while (i < s.size()) {
            // Plain ASCII needs no escape and no check: copy it as one run.
            std::size_t run = i;
            while (run < s.size()) {
                const auto c = static_cast<unsigned char>(s[run]);
                if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
                ++run;
            }
            out.append(s, i, run - i);
            i = run;
            if (i == s.size()) break;
            const char c = s[i];
            if (static_cast<unsigned char>(c) >= 0x80) {
                const std::size_t n = measure_utf8_sequence(s, i);
                if (n == 0) {
                    fail("text is not valid UTF-8");
                    return;
                }
                out.append(s, i, n);
                i += n;
                continue;
            }
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default: {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
                    out += buf;
                }
            }
            ++i;
        }
        out += '"';
    }

    void write_value(const std::string& s, int) { write_text(s); }
    void write_value(const std::filesystem::path& p, int) {
        const std::u8string text = p.u8string();
        write_text(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    }
    void write_value(const model::Blob& blob, int) {
        out += '"';
        append_base64(out, blob.view());
        out += '"';
    }
    void write_value(bool b, int) { out += b ? "true" : "false"; }
    void write_value(std::uint32_t n, int) { write_value(std::uint64_t{n}, 0); }
    void write_value(std::uint64_t n, int) {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, n);
        out.append(buf, res.ptr);
    }
    // The shortest text that reads back to the same float, with ".0" for
    // whole values so that a float stays recognisable as one.
    void write_value(float f, int) {
        if (!std::isfinite(f)) {
            fail("number is not finite");
            return;
        }
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, f);
        const std::string_view text(buf, std::size_t(res.ptr - buf));
        out += text;
        if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
    }
    template <FileEnum E>
    void write_value(E e, int) {
        write_text(enum_names(e)[std::size_t(e)]);
    }
    void write_value(const model::Rgb& c, int depth) {
        const std::uint64_t channels[3] = {c.r, c.g, c.b};
        out += '[';
        for (int i = 0; i < 3; ++i) {
            out += i ? "," : "";
            newline(depth + 1);
            write_value(channels[i], 0);
        }
        newline(depth);
        out += ']';
    }
    void write_value(const model::Date& d, int) {
        const auto text = model::format_iso_date(d);
        if (!text) {
            fail("date cannot be written as YYYY-MM-DD");
            return;
        }
        write_text(*text);
    }
    template <class T>
    void write_value(const std::optional<T>& value, int depth) {
        if (value)
            write_value(*value, depth);
        else
            out += "null";
    }
    template <class T>
    void write_value(const std::vector<T>& list, int depth) {
        if (list.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        for (std::size_t i = 0; i < list.size(); ++i) {
            out += i ? "," : "";
            newline(depth + 1);
            path_.push_back({{}, i});
            write_value(list[i], depth + 1);
            path_.pop_back();
        }
        newline(depth);
        out += ']';
    }
    void write_value(const model::TopicMap& topics, int depth) {
        if (topics.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto& [key, topic] : topics) {
            out += first ? "" : ",";
            first = false;
            newline(depth + 1);
            out += '"';
            write_value(key, 0);
            out += "\": ";
            path_.push_back({{}, key, true});
            write_record(topic, depth + 1);
            path_.pop_back();
        }
        newline(depth);
        out += '}';
    }
    template <class R>
        requires requires(const R& r) { visit_fields(r, [](std::string_view, const auto&) {}); }
    void write_value(const R& record, int depth) {
        write_record(record, depth);
    }
};

// A pretty-printed topic takes about 700 bytes; sizing the buffer once saves
// copying a large map's text several times while it grows.
std::size_t estimate_size(const model::Document& doc) {
    std::size_t topics = 0;
    for (const model::Sheet& sheet : doc.sheets) topics += sheet.topics.size();
    std::size_t pictures = 0;
    for (const model::Resource& resource : doc.resources) pictures += resource.data.view().size() / 3 * 4 + 256;
    return 1024 + topics * 768 + pictures;
}
std::size_t estimate_size(const Settings&) { return 1024; }

template <class R>
std::expected<std::string, std::string> write_json(const R& record) {
    Writer writer;
    writer.out.reserve(estimate_size(record));
    writer.write_record(record, 0);
    if (!writer.error.empty()) return std::unexpected(std::move(writer.error));
    return std::move(writer.out);
}

}  // namespace

std::expected<std::string, std::string> write_doc_json(const model::Document& doc) { return write_json(doc); }

std::expected<std::string, std::string> write_settings_json(const Settings& settings) { return write_json(settings); }

}  // namespace io
