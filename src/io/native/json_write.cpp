// Writer of the JSON form: walks the records through visit_fields and appends
// pretty JSON to one buffer. The records nest at most six levels whatever the
// document holds, so the recursion here is bounded by the record types, not by
// the user's tree. No DOM is built: saving a 100 000-topic map needs no more
// memory than its text.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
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

// The text being written: a buffer grown by hand, so that the many small
// appends are a bounds check and a copy each instead of a library call.
class Sink {
public:
    explicit Sink(std::size_t expected) { grow(expected); }

    // Room for n more bytes; the caller then writes through at().
    char* room(std::size_t n) {
        if (std::size_t(end_ - at_) < n) grow(n);
        return at_;
    }
    void advance(std::size_t n) { at_ += n; }
    void put(char c) { *room(1) = c, ++at_; }
    void put(std::string_view s) {
        std::memcpy(room(s.size()), s.data(), s.size());
        at_ += s.size();
    }
    std::string take() && {
        buffer_.resize(std::size_t(at_ - buffer_.data()));
        return std::move(buffer_);
    }

private:
    std::string buffer_;
    char* at_ = nullptr;
    char* end_ = nullptr;

    void grow(std::size_t n) {
        const std::size_t used = at_ ? std::size_t(at_ - buffer_.data()) : 0;
        const std::size_t size = std::max(buffer_.size() * 2, used + n + 4096);
        buffer_.reserve(size);
        // The bytes past `used` are written before they are read.
        buffer_.resize_and_overwrite(size, [](char*, std::size_t count) { return count; });
        at_ = buffer_.data() + used;
        end_ = buffer_.data() + buffer_.size();
    }
};

class Writer {
public:
    explicit Writer(std::size_t expected) : out(expected) {}

    Sink out;
    std::string error;  // the first failure; writing goes on but the text is dropped

    template <class R>
    void write_record(const R& record, int depth) {
        out.put('{');
        bool first = true;
        visit_fields(record, [&](std::string_view name, const auto& member) {
            using M = std::remove_cvref_t<decltype(member)>;
            if constexpr (std::is_default_constructible_v<M> && requires { member == M{}; }) {
                if (omitted_when_default(name) && member == M{}) return;
            }
            // The names are plain ASCII: no escapes to look for.
            char* at = out.room(name.size() + 2 * std::size_t(depth) + 8);
            char* p = at;
            if (!first) *p++ = ',';
            first = false;
            p = indent(p, depth + 1);
            *p++ = '"';
            std::memcpy(p, name.data(), name.size());
            p += name.size();
            *p++ = '"';
            *p++ = ':';
            *p++ = ' ';
            out.advance(std::size_t(p - at));
            path_.push_back({name});
            write_value(member, depth + 1);
            path_.pop_back();
        });
        newline(depth);
        out.put('}');
    }

private:
    std::vector<PathStep> path_;

    // A line break and the indentation of `depth`, written at p.
    static char* indent(char* p, int depth) {
        *p++ = '\n';
        const std::size_t n = std::size_t(depth) * 2;
        std::memset(p, ' ', n);
        return p + n;
    }
    void newline(int depth) {
        char* at = out.room(1 + std::size_t(depth) * 2);
        out.advance(std::size_t(indent(at, depth) - at));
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
        out.put('"');
        std::size_t i = 0;
        while (i < s.size()) {
            // Plain ASCII needs no escape and no check: copy it as one run.
            std::size_t run = i;
            while (run < s.size()) {
                const auto c = static_cast<unsigned char>(s[run]);
                if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
                ++run;
            }
            out.put(s.substr(i, run - i));
            i = run;
            if (i == s.size()) break;
            const char c = s[i];
            if (static_cast<unsigned char>(c) >= 0x80) {
                const std::size_t n = measure_utf8_sequence(s, i);
                if (n == 0) {
                    fail("text is not valid UTF-8");
                    return;
                }
                out.put(s.substr(i, n));
                i += n;
                continue;
            }
            char* const at = out.room(6);
            char* p = at;
            *p++ = '\\';
            switch (c) {
                case '"':
                    *p++ = '"';
                    break;
                case '\\':
                    *p++ = '\\';
                    break;
                case '\b':
                    *p++ = 'b';
                    break;
                case '\f':
                    *p++ = 'f';
                    break;
                case '\n':
                    *p++ = 'n';
                    break;
                case '\r':
                    *p++ = 'r';
                    break;
                case '\t':
                    *p++ = 't';
                    break;
                default: {
                    constexpr char hex[] = "0123456789abcdef";
                    const auto u = static_cast<unsigned char>(c);
                    *p++ = 'u';
                    *p++ = '0';
                    *p++ = '0';
                    *p++ = hex[u >> 4];
                    *p++ = hex[u & 0xf];
                }
            }
            out.advance(std::size_t(p - at));
            ++i;
        }
        out.put('"');
    }

    void write_value(const std::string& s, int) { write_text(s); }
    void write_value(const std::filesystem::path& p, int) {
        const std::u8string text = p.u8string();
        write_text(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    }
    void write_value(const model::Blob& blob, int) {
        std::string encoded;
        append_base64(encoded, blob.view());
        out.put("\"");
        out.put(encoded);
        out.put("\"");
    }
    void write_value(bool b, int) { out.put(b ? std::string_view("true") : std::string_view("false")); }
    void write_value(std::uint32_t n, int) { write_value(std::uint64_t{n}, 0); }
    void write_value(std::uint64_t n, int) {
        char* at = out.room(24);
        out.advance(std::size_t(std::to_chars(at, at + 24, n).ptr - at));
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
        out.put(text);
        if (text.find_first_of(".e") == std::string_view::npos) out.put(".0");
    }
    template <FileEnum E>
    void write_value(E e, int) {
        write_text(enum_names(e)[std::size_t(e)]);
    }
    void write_value(const model::Rgb& c, int depth) {
        const std::uint64_t channels[3] = {c.r, c.g, c.b};
        out.put('[');
        for (int i = 0; i < 3; ++i) {
            if (i) out.put(',');
            newline(depth + 1);
            write_value(channels[i], 0);
        }
        newline(depth);
        out.put(']');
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
            out.put("null");
    }
    template <class T>
    void write_value(const std::vector<T>& list, int depth) {
        if (list.empty()) {
            out.put("[]");
            return;
        }
        out.put('[');
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i) out.put(',');
            newline(depth + 1);
            path_.push_back({{}, i});
            write_value(list[i], depth + 1);
            path_.pop_back();
        }
        newline(depth);
        out.put(']');
    }
    void write_value(const model::TopicMap& topics, int depth) {
        if (topics.empty()) {
            out.put("{}");
            return;
        }
        out.put('{');
        bool first = true;
        for (const auto& [key, topic] : topics) {
            if (!first) out.put(',');
            first = false;
            newline(depth + 1);
            out.put('"');
            write_value(key, 0);
            out.put("\": ");
            path_.push_back({{}, key, true});
            write_record(topic, depth + 1);
            path_.pop_back();
        }
        newline(depth);
        out.put('}');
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
    Writer writer(estimate_size(record));
    writer.write_record(record, 0);
    if (!writer.error.empty()) return std::unexpected(std::move(writer.error));
    return std::move(writer.out).take();
}

}  // namespace

std::expected<std::string, std::string> write_doc_json(const model::Document& doc) { return write_json(doc); }

std::expected<std::string, std::string> write_settings_json(const Settings& settings) { return write_json(settings); }

}  // namespace io
