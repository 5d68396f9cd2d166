// The quick reader of the document's JSON form: simdjson's On-Demand parser
// walks the text and the records are filled as it goes.
//
// It has one answer besides the document: "not read". It then gives no reason;
// read_doc_json hands such a text to the SAX reader (json_read.cpp), which
// names the member, line and column. So this reader must accept exactly what
// the SAX reader accepts and build the same records from it, and may refuse
// more (a text it is unsure of only costs the slower reader's time). Hence:
// every value is looked at, also of members we do not know (On-Demand would
// skip them without checking them), numbers are checked against JSON's grammar
// and classified as nlohmann does, and nesting stops at the same depth.

#include "io/native/json_fast_read.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include <simdjson.h>

#include "io/base64.h"
#include "io/file_access.h"
#include "io/native/json_fields.h"

namespace io {

namespace {

namespace od = simdjson::ondemand;

static_assert(READ_PADDING >= simdjson::SIMDJSON_PADDING, "read_file's spare bytes must cover what simdjson reads past the end");

// As in the SAX reader: the containers open at once, the top-level one included.
constexpr int MAX_DEPTH = 128;

// A number as nlohmann's parser reports it: unsigned or negative when the
// literal has no fraction or exponent and fits 64 bits, else a double (whose
// literal the float members read again).
struct Number {
    enum class Kind { Unsigned, Negative, Float } kind = Kind::Unsigned;
    std::uint64_t unsigned_value = 0;
    std::int64_t negative_value = 0;
    double float_value = 0;
    std::string_view literal;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_space(std::string_view token) {
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    return token;
}

// Every scalar is taken with a call that moves the parser past it: one left
// untaken is skipped over later, and skipping does not check what it passes
// (a string followed by a colon inside an array would pass as one value).
bool consume_number(od::value& value) {
    double ignored = 0;
    return !value.get_double().get(ignored);
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? and nothing else.
bool number_syntax(std::string_view s, bool& integer) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    if (i >= s.size() || !is_digit(s[i])) return false;
    if (s[i] == '0') {
        ++i;
    } else {
        while (i < s.size() && is_digit(s[i])) ++i;
    }
    integer = true;
    if (i < s.size() && s[i] == '.') {
        integer = false;
        if (++i >= s.size() || !is_digit(s[i])) return false;
        while (i < s.size() && is_digit(s[i])) ++i;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        integer = false;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (i >= s.size() || !is_digit(s[i])) return false;
        while (i < s.size() && is_digit(s[i])) ++i;
    }
    return i == s.size();
}

bool read_number(od::value& value, Number& out) {
    const std::string_view token = trim_space(value.raw_json_token());
    bool integer = false;
    if (!number_syntax(token, integer)) return false;
    if (!consume_number(value)) return false;
    out.literal = token;
    const char* end = token.data() + token.size();
    if (integer) {
        if (token.front() == '-') {
            if (const auto r = std::from_chars(token.data(), end, out.negative_value); r.ec == std::errc{} && r.ptr == end) {
                out.kind = Number::Kind::Negative;
                return true;
            }
        } else if (const auto r = std::from_chars(token.data(), end, out.unsigned_value); r.ec == std::errc{} && r.ptr == end) {
            out.kind = Number::Kind::Unsigned;
            return true;
        }
    }
    // A fraction, an exponent or an integer past 64 bits. A double out of
    // range is a syntax error for nlohmann; the SAX reader reports it.
    out.kind = Number::Kind::Float;
    const auto r = std::from_chars(token.data(), end, out.float_value);
    if (r.ptr != end) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Too small underflows to zero or a denormal, as strtod has it; too large fails.
        out.float_value = std::strtod(std::string(token).c_str(), nullptr);
        if (!std::isfinite(out.float_value)) return false;
    } else if (r.ec != std::errc{}) {
        return false;
    }
    return true;
}

bool read_unsigned(od::value& value, std::uint64_t max, std::uint64_t& out) {
    od::json_type type;
    if (value.type().get(type) || type != od::json_type::number) return false;
    Number n;
    if (!read_number(value, n) || n.kind != Number::Kind::Unsigned || n.unsigned_value > max) return false;
    out = n.unsigned_value;
    return true;
}

// Strings are read in place where they hold no escape: simdjson would copy
// each one, keys too, into a buffer that grows with the whole text (60 MB
// more at the peak of opening 100 000 topics). Stage one has checked the
// text's UTF-8 and closed every string; a control character (which JSON
// wants escaped) is refused here.
enum class InPlace { Read, Escaped, Refused };
InPlace in_place(const char* from, std::string_view& out) {
    const char* at = from;
    for (;; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        if (c == '"') break;
        if (c == '\\') return InPlace::Escaped;
        if (c < 0x20) return InPlace::Refused;
    }
    out = std::string_view(from, std::size_t(at - from));
    return InPlace::Read;
}

bool read_string(od::value& value, std::string_view& out) {
    const std::string_view token = value.raw_json_token();
    if (token.empty() || token.front() != '"') return false;
    switch (in_place(token.data() + 1, out)) {
        case InPlace::Read: {
            od::raw_json_string taken;
            return !value.get_raw_json_string().get(taken);
        }
        case InPlace::Escaped:
            return !value.get_string().get(out);
        case InPlace::Refused:
            return false;
    }
    return false;
}

bool read_key(od::field& field, std::string_view& out) {
    // On-Demand takes whatever token stands where a key belongs for one.
    const char* raw = field.key().raw();
    if (raw[-1] != '"') return false;
    switch (in_place(raw, out)) {
        case InPlace::Read:
            return true;
        case InPlace::Escaped:
            return !field.unescaped_key().get(out);
        case InPlace::Refused:
            return false;
    }
    return false;
}

// true, false or null, taken; false (nothing taken) for anything else.
bool read_literal(od::value& value, std::string_view literal) {
    if (trim_space(value.raw_json_token()) != literal) return false;
    if (literal == "null") {
        bool null = false;
        return !value.is_null().get(null) && null;
    }
    bool b = false;
    return !value.get_bool().get(b);
}

bool is_null(od::value& value) {
    od::json_type type;
    return !value.type().get(type) && type == od::json_type::null && read_literal(value, "null");
}

// Walks a value of a member we do not know: it must still be valid JSON.
bool check_value(od::value value, int depth) {
    od::json_type type;
    if (value.type().get(type)) return false;
    switch (type) {
        case od::json_type::object: {
            if (depth >= MAX_DEPTH) return false;
            od::object object;
            if (value.get_object().get(object)) return false;
            for (auto field : object) {
                od::field f;
                if (std::move(field).get(f)) return false;
                std::string_view key;
                if (!read_key(f, key)) return false;
                if (!check_value(f.value(), depth + 1)) return false;
            }
            return true;
        }
        case od::json_type::array: {
            if (depth >= MAX_DEPTH) return false;
            od::array array;
            if (value.get_array().get(array)) return false;
            for (auto element : array) {
                if (element.error() || !check_value(element.value_unsafe(), depth + 1)) return false;
            }
            return true;
        }
        case od::json_type::number: {
            Number n;
            return read_number(value, n);
        }
        case od::json_type::string: {
            std::string_view s;
            return read_string(value, s);
        }
        case od::json_type::boolean:
            return read_literal(value, "true") || read_literal(value, "false");
        case od::json_type::null:
            return read_literal(value, "null");
    }
    return false;
}

class FastReader {
public:
    // `depth`: the containers open around `value`.
    template <class R>
    bool record(od::value value, R& target, int depth) {
        if (depth >= MAX_DEPTH) return false;
        od::object object;
        if (value.get_object().get(object)) return false;
        static const std::vector<std::string_view> names = [] {
            std::vector<std::string_view> out;
            R empty{};
            visit_fields(empty, [&](std::string_view name, auto&) { out.push_back(name); });
            return out;
        }();
        unsigned seen = 0;
        std::size_t next = 0;
        for (auto field : object) {
            od::field f;
            if (std::move(field).get(f)) return false;
            std::string_view key;
            if (!read_key(f, key)) return false;
            std::size_t index = next < names.size() && names[next] == key ? next : names.size();
            if (index == names.size()) index = std::size_t(std::find(names.begin(), names.end(), key) - names.begin());
            if (index == names.size()) {
                if (!check_value(f.value(), depth + 1)) return false;
                continue;
            }
            seen |= 1u << index;
            next = index + 1;
            bool ok = false;
            std::size_t i = 0;
            visit_fields(target, [&](std::string_view, auto& member) {
                if (i++ == index) ok = read(f.value(), member, depth + 1);
            });
            if (!ok) return false;
        }
        return (REQUIRED_FIELDS<R> & ~seen) == 0;
    }

private:
    bool read(od::value value, std::string& out, int) {
        std::string_view s;
        if (!read_string(value, s)) return false;
        out.assign(s);
        return true;
    }
    bool read(od::value value, std::filesystem::path& out, int) {
        std::string_view s;
        if (!read_string(value, s)) return false;
        out = std::filesystem::path(std::u8string(s.begin(), s.end()));
        return true;
    }
    bool read(od::value value, bool& out, int) {
        od::json_type type;
        if (value.type().get(type) || type != od::json_type::boolean) return false;
        if (read_literal(value, "true")) {
            out = true;
        } else if (read_literal(value, "false")) {
            out = false;
        } else {
            return false;
        }
        return true;
    }
    bool read(od::value value, std::uint32_t& out, int) {
        std::uint64_t n = 0;
        if (!read_unsigned(value, UINT32_MAX, n)) return false;
        out = std::uint32_t(n);
        return true;
    }
    bool read(od::value value, std::uint64_t& out, int) { return read_unsigned(value, UINT64_MAX, out); }
    bool read(od::value value, float& out, int) {
        od::json_type type;
        if (value.type().get(type) || type != od::json_type::number) return false;
        Number n;
        if (!read_number(value, n)) return false;
        switch (n.kind) {
            case Number::Kind::Unsigned:
                out = float(n.unsigned_value);
                return true;
            case Number::Kind::Negative:
                out = float(n.negative_value);
                return true;
            case Number::Kind::Float: {
                // From the literal, as the SAX reader does.
                const auto r = std::from_chars(n.literal.data(), n.literal.data() + n.literal.size(), out);
                if (r.ec == std::errc{}) return true;
                if (std::fabs(n.float_value) > double(FLT_MAX)) return false;
                out = float(n.float_value);
                return true;
            }
        }
        return false;
    }
    bool read(od::value value, model::Date& out, int) {
        std::string_view s;
        if (!read_string(value, s)) return false;
        const auto date = model::parse_iso_date(s);
        if (!date) return false;
        out = *date;
        return true;
    }
    template <FileEnum E>
    bool read(od::value value, E& out, int) {
        std::string_view s;
        if (!read_string(value, s)) return false;
        const auto names = enum_names(E{});
        const auto it = std::find(names.begin(), names.end(), s);
        if (it == names.end()) return false;
        out = E(it - names.begin());
        return true;
    }
    bool read(od::value value, std::optional<model::Rgb>& out, int depth) {
        if (is_null(value)) {
            out.reset();
            return true;
        }
        if (depth >= MAX_DEPTH) return false;
        od::array array;
        if (value.get_array().get(array)) return false;
        std::uint8_t channels[3] = {0, 0, 0};
        std::size_t count = 0;
        for (auto element : array) {
            if (element.error() || count == 3) return false;
            od::value v = element.value_unsafe();
            std::uint64_t channel = 0;
            if (!read_unsigned(v, 255, channel)) return false;
            channels[count++] = std::uint8_t(channel);
        }
        if (count != 3) return false;
        out = model::Rgb{channels[0], channels[1], channels[2]};
        return true;
    }
    bool read(od::value value, std::optional<MdSettings>& out, int depth) {
        if (is_null(value)) {
            out.reset();
            return true;
        }
        out.emplace();
        return record(value, *out, depth);
    }
    template <class T>
    bool read(od::value value, std::optional<T>& out, int depth) {
        if (is_null(value)) {
            out.reset();
            return true;
        }
        T v{};
        if (!read(value, v, depth)) return false;
        out = std::move(v);
        return true;
    }
    bool read(od::value value, std::vector<model::Sheet>& out, int depth) {
        return list(value, out, depth, [&](od::value v, model::Sheet& s) { return record(v, s, depth + 1); });
    }
    bool read(od::value value, std::vector<model::Relation>& out, int depth) {
        return list(value, out, depth, [&](od::value v, model::Relation& r) { return record(v, r, depth + 1); });
    }
    bool read(od::value value, std::vector<model::Resource>& out, int depth) {
        return list(value, out, depth, [&](od::value v, model::Resource& r) { return record(v, r, depth + 1); });
    }
    bool read(od::value value, model::Blob& out, int) {
        std::string_view s;
        if (!read_string(value, s)) return false;
        auto bytes = from_base64(s);
        if (!bytes) return false;  // the full reader names what is wrong with it
        out = model::Blob::of(std::move(*bytes));
        return true;
    }
    bool read(od::value value, std::vector<model::Attribute>& out, int depth) {
        return list(value, out, depth, [&](od::value v, model::Attribute& at) { return record(v, at, depth + 1); });
    }
    template <class T>
    bool read(od::value value, std::vector<T>& out, int depth) {
        return list(value, out, depth, [&](od::value v, T& element) { return read(v, element, depth + 1); });
    }
    bool read(od::value value, model::TopicMap& topics, int depth) {
        if (depth >= MAX_DEPTH) return false;
        od::object object;
        if (value.get_object().get(object)) return false;
        topics.clear();
        for (auto field : object) {
            od::field f;
            if (std::move(field).get(f)) return false;
            std::string_view key;
            if (!read_key(f, key)) return false;
            model::TopicId id = 0;
            const char* end = key.data() + key.size();
            const auto r = std::from_chars(key.data(), end, id);
            if (key.empty() || !std::all_of(key.begin(), key.end(), is_digit) || r.ec != std::errc{} || r.ptr != end) return false;
            if (!record(f.value(), topics.insert(id, model::Topic{}), depth + 1)) return false;
        }
        return true;
    }

    template <class T, class Fn>
    bool list(od::value value, std::vector<T>& out, int depth, Fn&& element_fn) {
        if (depth >= MAX_DEPTH) return false;
        od::array array;
        if (value.get_array().get(array)) return false;
        out.clear();
        for (auto element : array) {
            if (element.error()) return false;
            od::value v = element.value_unsafe();
            if (!element_fn(v, out.emplace_back())) return false;
        }
        return true;
    }
};

}  // namespace

std::optional<model::Document> fast_read_doc_json(std::string_view text, std::size_t readable) {
    simdjson::padded_string copy;
    simdjson::padded_string_view input;
    if (readable >= text.size() + simdjson::SIMDJSON_PADDING) {
        input = simdjson::padded_string_view(text.data(), text.size(), readable);
    } else {
        copy = simdjson::padded_string(text);
        input = copy;
    }
    try {
        od::parser parser;
        od::document doc;
        if (parser.iterate(input).get(doc)) return std::nullopt;
        od::value root;
        if (doc.get_value().get(root)) return std::nullopt;
        model::Document result;
        FastReader reader;
        if (!reader.record(root, result, 0)) return std::nullopt;
        // Anything after the top-level object is refused.
        const char* rest = nullptr;
        if (doc.current_location().get(rest) != simdjson::OUT_OF_BOUNDS) return std::nullopt;
        return result;
    } catch (const std::exception&) {
        // Out of memory (the SAX reader then says so) or anything simdjson throws.
        return std::nullopt;
    }
}

}  // namespace io
