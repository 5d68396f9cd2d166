// Reader of the JSON form: nlohmann's SAX parser feeds the records directly.
// Settings are read here; a document only when the quick reader
// (json_fast_read.cpp) refused it, so that its error is named.
//
// Why SAX and not a DOM: a DOM of a 100 000-topic map takes several times the
// file's size; filling the records as the tokens arrive keeps the peak near
// text + records. nlohmann's parser keeps its nesting on a heap stack, so deep
// input cannot overflow the call stack here; we still refuse nesting beyond
// MAX_DEPTH so that nonsense fails early with a clear text.
//
// Index
//   Scalars and expected kinds ... what a value is and what a member wants
//   Frames ....................... one per open object or array
//   RecordReader .................... the SAX handler
//   Position tracking ............ line and column for our own error texts

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <variant>

#include <nlohmann/json.hpp>

#include "io/base64.h"
#include "io/native/json_fast_read.h"
#include "io/native/json_fields.h"
#include "io/native/native.h"
#include "io/out_of_memory.h"
#include "io/utf8.h"

namespace io {

namespace {

// Our records nest six levels; this leaves room for members we do not know.
constexpr std::size_t MAX_DEPTH = 128;

template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
// Spelled out for clang, which builds the fuzz targets and lacks aggregate CTAD.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

//----- [SECTION] Scalars and expected kinds -----

struct Scalar {
    enum class Kind { Null, Bool, Unsigned, Negative, Float, String } kind = Kind::Null;
    bool boolean = false;
    std::uint64_t unsigned_value = 0;
    std::int64_t negative_value = 0;
    double float_value = 0;
    const std::string* text = nullptr;  // String: the parser's buffer; Float: the literal
};

// A text as shown in error messages: quoted, long ones cut short.
std::string quote_text(const std::string& text) { return "\"" + shorten_utf8(text, 60) + "\""; }

std::string describe(const Scalar& s) {
    switch (s.kind) {
        case Scalar::Kind::Null:
            return "null";
        case Scalar::Kind::Bool:
            return s.boolean ? "boolean true" : "boolean false";
        case Scalar::Kind::Unsigned:
            return "integer " + std::to_string(s.unsigned_value);
        case Scalar::Kind::Negative:
            return "integer " + std::to_string(s.negative_value);
        case Scalar::Kind::Float:
            return "number " + *s.text;
        case Scalar::Kind::String:
            return "string " + quote_text(*s.text);
    }
    return "value";
}

// Where the value of a record member goes. monostate: a member we do not know,
// its value is skipped.
using Member =
    std::variant<std::monostate, std::string*, bool*, std::uint32_t*, std::uint64_t*, float*, std::optional<bool>*,
                 std::optional<std::uint64_t>*, std::optional<float>*, std::optional<model::Date>*, std::optional<std::filesystem::path>*,
                 model::Shape*, model::Align*, model::LayoutKind*, model::BranchStyle*, model::FixedSide*, std::optional<model::Rgb>*,
                 std::vector<std::uint64_t>*, std::vector<std::string>*, std::vector<std::filesystem::path>*, std::vector<model::Sheet>*,
                 std::vector<model::Relation>*, std::vector<model::Attribute>*, model::TopicMap*, std::optional<MdSettings>*, model::Blob*,
                 std::vector<model::Resource>*>;

template <class T>
struct Expect {
    static constexpr const char* text = "a value";
};
struct Channel {};  // one element of a colour array
#define ZM_EXPECT(T, TEXT)                        \
    template <>                                   \
    struct Expect<T> {                            \
        static constexpr const char* text = TEXT; \
    }
ZM_EXPECT(std::string, "a string");
ZM_EXPECT(std::filesystem::path, "a string");
ZM_EXPECT(bool, "a boolean");
ZM_EXPECT(std::uint32_t, "an unsigned 32-bit integer");
ZM_EXPECT(std::uint64_t, "an unsigned integer");
ZM_EXPECT(float, "a number");
ZM_EXPECT(model::Date, "a date string YYYY-MM-DD");
ZM_EXPECT(model::Rgb, "an array of three integers 0-255");
ZM_EXPECT(Channel, "an integer 0-255");
ZM_EXPECT(model::Sheet, "a sheet object");
ZM_EXPECT(model::Relation, "a relation object");
ZM_EXPECT(model::Attribute, "an attribute object");
ZM_EXPECT(model::Topic, "a topic object");
ZM_EXPECT(MdSettings, "an object");
ZM_EXPECT(model::Resource, "a resource object");
ZM_EXPECT(model::Blob, "a base64 string");
ZM_EXPECT(model::TopicMap, "an object of topics");
#undef ZM_EXPECT

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// What a value of type T must look like, for error texts. Built only when an
// error is reported.
template <class T>
std::string expected_text() {
    if constexpr (IsOptional<T>::value) {
        return "null or " + expected_text<typename T::value_type>();
    } else if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        if constexpr (std::is_same_v<E, std::uint64_t>)
            return "an array of unsigned integers";
        else if constexpr (std::is_same_v<E, model::Sheet>)
            return "an array of sheet objects";
        else if constexpr (std::is_same_v<E, model::Relation>)
            return "an array of relation objects";
        else if constexpr (std::is_same_v<E, model::Attribute>)
            return "an array of attribute objects";
        else if constexpr (std::is_same_v<E, model::Resource>)
            return "an array of resource objects";
        else
            return "an array of strings";
    } else if constexpr (FileEnum<T>) {
        std::string names;
        for (std::string_view name : enum_names(T{})) names += (names.empty() ? "" : ", ") + std::string(name);
        return "one of " + names;
    } else {
        return Expect<T>::text;
    }
}

//----- [SECTION] Frames -----

// The top-level value: the record the text is read into.
using TopTarget = std::variant<model::Document*, Settings*>;
struct Top {
    TopTarget target;
};
// Inside a member we do not know (or its nested values).
struct Skipped {};

using RecordPtr = std::variant<model::Document*, model::Sheet*, model::Topic*, model::Relation*, model::Attribute*, model::Resource*,
                               Settings*, MdSettings*>;

struct RecordFrame {
    RecordPtr record;
    Member member;                 // where the current member's value goes
    std::string_view member_name;  // for paths; empty for an unknown member
    unsigned seen = 0;             // bit per member in visit_fields order
    std::size_t next = 0;          // index of the member expected next (files we write keep the order)
};

// The member names of a record type in visit_fields order.
template <class R>
const std::vector<std::string_view>& field_names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        R record{};
        visit_fields(record, [&](std::string_view name, auto&) { out.push_back(name); });
        return out;
    }();
    return names;
}

// Index of the member called `key`, trying `hint` first; names.size() if none.
inline std::size_t find_field(const std::vector<std::string_view>& names, std::string_view key, std::size_t hint) {
    if (hint < names.size() && names[hint] == key) return hint;
    const auto it = std::find(names.begin(), names.end(), key);
    return std::size_t(it - names.begin());
}

// The member at `index` of the record, as a Member.
template <class R>
Member member_at(R& record, std::size_t index) {
    Member member;
    std::size_t i = 0;
    visit_fields(record, [&](std::string_view, auto& field) {
        if (i++ == index) member = &field;
    });
    return member;
}

struct TopicsFrame {
    model::TopicMap* topics;
    model::TopicId key = 0;
    std::string_view bad_key;  // set only while reporting a key that is no number
};

// Arrays: a list member or a colour. `count` = elements begun so far.
using ListPtr =
    std::variant<std::vector<std::uint64_t>*, std::vector<std::string>*, std::vector<std::filesystem::path>*, std::vector<model::Sheet>*,
                 std::vector<model::Relation>*, std::vector<model::Attribute>*, std::vector<model::Resource>*, std::optional<model::Rgb>*>;
struct ListFrame {
    ListPtr list;
    std::size_t count = 0;
    std::uint8_t channels[3] = {0, 0, 0};
};

using Frame = std::variant<Top, Skipped, RecordFrame, TopicsFrame, ListFrame>;

//----- [SECTION] RecordReader -----

class RecordReader {
public:
    explicit RecordReader(TopTarget target) { frames_.push_back(Top{target}); }

    std::string error;                    // empty = no error
    const char* const* cursor = nullptr;  // position of the parser in the text, for error texts
    const char* text_begin = nullptr;

    // nlohmann SAX interface.
    bool null() { return scalar({Scalar::Kind::Null}); }
    bool boolean(bool b) { return scalar({.kind = Scalar::Kind::Bool, .boolean = b}); }
    bool number_integer(std::int64_t n) { return scalar({.kind = Scalar::Kind::Negative, .negative_value = n}); }
    bool number_unsigned(std::uint64_t n) { return scalar({.kind = Scalar::Kind::Unsigned, .unsigned_value = n}); }
    bool number_float(double d, const std::string& literal) {
        return scalar({.kind = Scalar::Kind::Float, .float_value = d, .text = &literal});
    }
    bool string(std::string& s) { return scalar({.kind = Scalar::Kind::String, .text = &s}); }
    bool binary(std::vector<std::uint8_t>&) { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool key(std::string& k);
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        // "[json.exception.parse_error.101] parse error at line 1, column 1: …"
        // keeps the useful part after the bracketed tag.
        std::string what = ex.what();
        if (const auto end = what.find("] "); what.starts_with("[json.exception.") && end != std::string::npos) what.erase(0, end + 2);
        // "last read" quotes the raw token: it may hold the invalid bytes that
        // caused the error, or all of a huge unterminated string.
        error = shorten_utf8(make_valid_utf8(what), 400);
        return false;
    }

private:
    std::vector<Frame> frames_;

    bool fail(const std::string& what);
    bool fail_type(const std::string& found, const std::string& wanted) { return fail("invalid type: " + found + ", expected " + wanted); }
    std::string path() const;
    bool scalar(Scalar s);
    bool open(bool object);
    bool close();
    bool push(Frame frame) {
        if (frames_.size() > MAX_DEPTH) return fail("nesting deeper than " + std::to_string(MAX_DEPTH) + " levels");
        frames_.push_back(frame);
        return true;
    }
    template <class R>
    bool open_record(R* record) {
        return push(RecordFrame{record, std::monostate{}, {}, 0, 0});
    }

    // Conversions of a scalar into a member's type; false after fail().
    // `Shown` is the type the error text describes (the optional around a
    // value, the colour around a channel).
    template <class Shown>
    bool to_u64(const Scalar& s, std::uint64_t max, std::uint64_t& out);
    template <class Shown>
    bool assign(const Scalar& s, std::string* target);
    template <class Shown>
    bool assign(const Scalar& s, std::filesystem::path* target);
    template <class Shown>
    bool assign(const Scalar& s, bool* target);
    template <class Shown>
    bool assign(const Scalar& s, std::uint32_t* target);
    template <class Shown>
    bool assign(const Scalar& s, std::uint64_t* target);
    template <class Shown>
    bool assign(const Scalar& s, float* target);
    template <class Shown>
    bool assign(const Scalar& s, model::Date* target);
    template <class Shown>
    bool assign(const Scalar& s, model::Blob* target);
    template <class Shown, FileEnum E>
    bool assign(const Scalar& s, E* target);
    template <class Shown, class T>
    bool assign(const Scalar& s, std::optional<T>* target);
    // Values that only an array or object can give.
    template <class Shown, class T>
    bool assign(const Scalar& s, T*) {
        return fail_type(describe(s), expected_text<Shown>());
    }
};

bool RecordReader::fail(const std::string& what) {
    std::string where = path();
    std::string position;
    if (cursor && text_begin) {
        // The parser has just read past the value; report the last byte read.
        const char* at = std::max(text_begin, *cursor - 1);
        std::size_t line = 1 + std::size_t(std::count(text_begin, at, '\n'));
        const char* line_start = at;
        while (line_start > text_begin && line_start[-1] != '\n') --line_start;
        position = " at line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1);
    }
    error = (where.empty() ? "" : where + ": ") + what + position;
    return false;
}

std::string RecordReader::path() const {
    std::string out;
    for (const Frame& frame : frames_) {
        std::visit(Overloaded{[&](const RecordFrame& f) {
                                  if (!f.member_name.empty()) out += (out.empty() ? "" : ".") + std::string(f.member_name);
                              },
                              [&](const TopicsFrame& f) {
                                  out += "[\"" + (f.bad_key.empty() ? std::to_string(f.key) : std::string(f.bad_key)) + "\"]";
                              },
                              [&](const ListFrame& f) {
                                  if (f.count > 0) out += "[" + std::to_string(f.count - 1) + "]";
                              },
                              [](const auto&) {}},
                   frame);
    }
    return out;
}

bool RecordReader::key(std::string& k) {
    Frame& frame = frames_.back();
    if (auto* f = std::get_if<RecordFrame>(&frame)) {
        f->member = std::monostate{};
        f->member_name = {};
        std::visit(
            [&]<class R>(R* record) {
                const auto& names = field_names<R>();
                const std::size_t index = find_field(names, k, f->next);
                if (index == names.size()) return;
                f->member = member_at(*record, index);
                f->member_name = names[index];
                f->seen |= 1u << index;
                f->next = index + 1;
            },
            f->record);
        return true;
    }
    if (auto* f = std::get_if<TopicsFrame>(&frame)) {
        const char* end = k.data() + k.size();
        const auto res = std::from_chars(k.data(), end, f->key);
        // from_chars alone would accept nothing of "+1" but would of "1x".
        const bool digits_only = !k.empty() && std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits_only || res.ec != std::errc{} || res.ptr != end) {
            f->bad_key = k;
            return fail("invalid topic key " + quote_text(k) + ", expected a decimal unsigned integer");
        }
        return true;
    }
    return true;  // Skipped
}

bool RecordReader::scalar(Scalar s) {
    Frame& frame = frames_.back();
    return std::visit(
        Overloaded{
            [&](Top& top) {
                return fail_type(describe(s), std::holds_alternative<Settings*>(top.target) ? "a settings object" : "a document object");
            },
            [&](Skipped&) { return true; },
            [&](RecordFrame& f) {
                return std::visit(Overloaded{[](std::monostate) { return true; }, [&]<class T>(T* target) { return assign<T>(s, target); }},
                                  f.member);
            },
            [&](TopicsFrame&) { return fail_type(describe(s), expected_text<model::Topic>()); },
            [&](ListFrame& f) {
                ++f.count;
                return std::visit(Overloaded{[&](std::optional<model::Rgb>*) {
                                                 std::uint64_t channel = 0;
                                                 if (f.count > 3) return fail("too many elements, expected " + expected_text<model::Rgb>());
                                                 if (!to_u64<Channel>(s, 255, channel)) return false;
                                                 f.channels[f.count - 1] = std::uint8_t(channel);
                                                 return true;
                                             },
                                             [&]<class T>(std::vector<T>* list) {
                                                 T value{};
                                                 if (!assign<T>(s, &value)) return false;
                                                 list->push_back(std::move(value));
                                                 return true;
                                             }},
                                  f.list);
            },
        },
        frame);
}

bool RecordReader::open(bool object) {
    const char* found = object ? "object" : "array";
    Frame& frame = frames_.back();
    return std::visit(
        Overloaded{
            [&](Top& top) {
                if (!object)
                    return fail_type(found, std::holds_alternative<Settings*>(top.target) ? "a settings object" : "a document object");
                return std::visit([&](auto* record) { return open_record(record); }, top.target);
            },
            [&](Skipped&) { return push(Skipped{}); },
            [&](RecordFrame& f) {
                return std::visit(Overloaded{[&](std::monostate) { return push(Skipped{}); },
                                             [&](model::TopicMap* topics) {
                                                 if (!object) return fail_type(found, expected_text<model::TopicMap>());
                                                 topics->clear();
                                                 return push(TopicsFrame{topics, 0, {}});
                                             },
                                             [&](std::optional<MdSettings>* md) {
                                                 if (!object) return fail_type(found, expected_text<std::optional<MdSettings>>());
                                                 md->emplace();
                                                 return open_record(&**md);
                                             },
                                             [&](std::optional<model::Rgb>* colour) {
                                                 if (object) return fail_type(found, expected_text<std::optional<model::Rgb>>());
                                                 return push(ListFrame{colour});
                                             },
                                             [&]<class T>(std::vector<T>* list) {
                                                 if (object) return fail_type(found, expected_text<std::vector<T>>());
                                                 list->clear();
                                                 return push(ListFrame{list});
                                             },
                                             [&]<class T>(T*) { return fail_type(found, expected_text<T>()); }},
                                  f.member);
            },
            [&](TopicsFrame& f) {
                if (!object) return fail_type(found, expected_text<model::Topic>());
                return open_record(&f.topics->insert(f.key, model::Topic{}));
            },
            [&](ListFrame& f) {
                ++f.count;
                return std::visit(Overloaded{[&](std::vector<model::Sheet>* sheets) {
                                                 if (!object) return fail_type(found, expected_text<model::Sheet>());
                                                 return open_record(&sheets->emplace_back());
                                             },
                                             [&](std::vector<model::Relation>* relations) {
                                                 if (!object) return fail_type(found, expected_text<model::Relation>());
                                                 return open_record(&relations->emplace_back());
                                             },
                                             [&](std::vector<model::Attribute>* attributes) {
                                                 if (!object) return fail_type(found, expected_text<model::Attribute>());
                                                 return open_record(&attributes->emplace_back());
                                             },
                                             [&](std::vector<model::Resource>* resources) {
                                                 if (!object) return fail_type(found, expected_text<model::Resource>());
                                                 return open_record(&resources->emplace_back());
                                             },
                                             [&](std::optional<model::Rgb>*) { return fail_type(found, expected_text<Channel>()); },
                                             [&]<class T>(std::vector<T>*) { return fail_type(found, expected_text<T>()); }},
                                  f.list);
            },
        },
        frame);
}

bool RecordReader::close() {
    Frame& frame = frames_.back();
    if (auto* f = std::get_if<RecordFrame>(&frame)) {
        const bool complete = std::visit(
            [&]<class R>(R* record) {
                const unsigned missing = REQUIRED_FIELDS<R> & ~f->seen;
                if (missing == 0) return true;
                unsigned bit = 1;
                std::string_view name;
                visit_fields(*record, [&](std::string_view member, auto&) {
                    if ((missing & bit) && name.empty()) name = member;
                    bit <<= 1;
                });
                f->member_name = {};
                return fail("missing member \"" + std::string(name) + "\"");
            },
            f->record);
        if (!complete) return false;
    }
    if (auto* f = std::get_if<ListFrame>(&frame)) {
        if (auto* colour = std::get_if<std::optional<model::Rgb>*>(&f->list)) {
            if (f->count != 3) {
                f->count = 0;  // the path names the colour itself
                return fail("wrong number of elements, expected " + expected_text<model::Rgb>());
            }
            **colour = model::Rgb{f->channels[0], f->channels[1], f->channels[2]};
        }
    }
    frames_.pop_back();
    return true;
}

template <class Shown>
bool RecordReader::to_u64(const Scalar& s, std::uint64_t max, std::uint64_t& out) {
    switch (s.kind) {
        case Scalar::Kind::Unsigned:
            if (s.unsigned_value > max)
                return fail("invalid value: " + describe(s) + " is out of range, expected " + expected_text<Shown>());
            out = s.unsigned_value;
            return true;
        case Scalar::Kind::Negative:
            return fail("invalid value: " + describe(s) + " is out of range, expected " + expected_text<Shown>());
        case Scalar::Kind::Float:
            // An integer literal too large for 64 bits arrives as a float.
            if (s.text->find_first_of(".eE") == std::string::npos)
                return fail("invalid value: " + describe(s) + " is out of range, expected " + expected_text<Shown>());
            return fail_type(describe(s), expected_text<Shown>());
        default:
            return fail_type(describe(s), expected_text<Shown>());
    }
}

template <class Shown>
bool RecordReader::assign(const Scalar& s, float* target) {
    switch (s.kind) {
        case Scalar::Kind::Unsigned:
            *target = float(s.unsigned_value);
            return true;
        case Scalar::Kind::Negative:
            *target = float(s.negative_value);
            return true;
        case Scalar::Kind::Float: {
            // From the literal, not from the double: rounding twice could miss
            // the float the writer meant.
            const std::string& literal = *s.text;
            const auto res = std::from_chars(literal.data(), literal.data() + literal.size(), *target);
            if (res.ec == std::errc{}) return true;
            if (std::fabs(s.float_value) > double(FLT_MAX))
                return fail("invalid value: " + describe(s) + " is out of range for a 32-bit float");
            *target = float(s.float_value);  // too small: rounds to zero or a denormal
            return true;
        }
        default:
            return fail_type(describe(s), expected_text<Shown>());
    }
}

template <class Shown>
bool RecordReader::assign(const Scalar& s, std::string* target) {
    if (s.kind != Scalar::Kind::String) return fail_type(describe(s), expected_text<Shown>());
    // A copy, not a move: the parser's buffer keeps its capacity for the
    // next string instead of growing again from nothing.
    *target = *s.text;
    return true;
}

template <class Shown>
bool RecordReader::assign(const Scalar& s, std::filesystem::path* target) {
    if (s.kind != Scalar::Kind::String) return fail_type(describe(s), expected_text<Shown>());
    const std::string& text = *s.text;
    *target = std::filesystem::path(std::u8string(text.begin(), text.end()));
    return true;
}

template <class Shown>
bool RecordReader::assign(const Scalar& s, bool* target) {
    if (s.kind != Scalar::Kind::Bool) return fail_type(describe(s), expected_text<Shown>());
    *target = s.boolean;
    return true;
}

template <class Shown>
bool RecordReader::assign(const Scalar& s, std::uint32_t* target) {
    std::uint64_t value = 0;
    if (!to_u64<Shown>(s, UINT32_MAX, value)) return false;
    *target = std::uint32_t(value);
    return true;
}

template <class Shown>
bool RecordReader::assign(const Scalar& s, std::uint64_t* target) {
    return to_u64<Shown>(s, UINT64_MAX, *target);
}

template <class Shown>
bool RecordReader::assign(const Scalar& s, model::Date* target) {
    if (s.kind != Scalar::Kind::String) return fail_type(describe(s), expected_text<Shown>());
    const auto date = model::parse_iso_date(*s.text);
    if (!date) return fail("invalid value: " + describe(s) + ", expected " + expected_text<Shown>());
    *target = *date;
    return true;
}

template <class Shown>
bool RecordReader::assign(const Scalar& s, model::Blob* target) {
    if (s.kind != Scalar::Kind::String) return fail_type(describe(s), expected_text<Shown>());
    auto bytes = from_base64(*s.text);
    if (!bytes) return fail("invalid value: " + describe(s) + ", expected " + expected_text<Shown>());
    *target = model::Blob::of(std::move(*bytes));
    return true;
}

template <class Shown, FileEnum E>
bool RecordReader::assign(const Scalar& s, E* target) {
    if (s.kind != Scalar::Kind::String) return fail_type(describe(s), expected_text<Shown>());
    const auto names = enum_names(E{});
    const auto it = std::find(names.begin(), names.end(), *s.text);
    if (it == names.end()) return fail("unknown variant " + quote_text(*s.text) + ", expected " + expected_text<Shown>());
    *target = E(it - names.begin());
    return true;
}

template <class Shown, class T>
bool RecordReader::assign(const Scalar& s, std::optional<T>* target) {
    if (s.kind == Scalar::Kind::Null) {
        target->reset();
        return true;
    }
    if constexpr (std::is_same_v<T, model::Rgb> || std::is_same_v<T, MdSettings>) {
        return fail_type(describe(s), expected_text<Shown>());
    } else {
        T value{};
        if (!assign<Shown>(s, &value)) return false;
        *target = std::move(value);
        return true;
    }
}

//----- [SECTION] Position tracking -----

// An input iterator over the text that moves a cursor the reader can see, so
// that our own error texts (wrong type, unknown name) can name a line and column
// like the parser's do.
struct CursorIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char** cursor;

    reference operator*() const { return **cursor; }
    CursorIterator& operator++() {
        ++*cursor;
        return *this;
    }
    CursorIterator operator++(int) {
        CursorIterator old = *this;
        ++*cursor;
        return old;
    }
    bool operator==(const CursorIterator& other) const { return *cursor == *other.cursor; }
};

template <class R>
std::expected<R, std::string> read_json(std::string_view text, R result) {
    RecordReader reader(TopTarget{&result});
    const char* at = text.data();
    const char* end = text.data() + text.size();
    reader.cursor = &at;
    reader.text_begin = text.data();
    try {
        const bool ok = nlohmann::json::sax_parse(CursorIterator{&at}, CursorIterator{&end}, &reader);
        if (!ok) return std::unexpected(reader.error.empty() ? std::string("unreadable JSON") : reader.error);
    } catch (const std::bad_alloc& ex) {
        // sax_parse reports through parse_error; running out of memory is
        // thrown, and must still not leave io.
        return std::unexpected(out_of_memory_text(ex));
    } catch (const std::exception& ex) {
        return std::unexpected(std::string(ex.what()));
    }
    return result;
}

}  // namespace

std::string json_failure(std::string_view detail) {
    if (detail.starts_with(OUT_OF_MEMORY)) return "lässt sich nicht lesen: " + std::string(detail);
    std::string_view rest = detail;
    bool syntax = false;
    if (rest.starts_with("[json.exception.")) {
        const std::size_t end = rest.find("] ");
        if (end != std::string_view::npos) {
            const std::string_view tag = rest.substr(0, end);
            syntax = tag.find("parse_error") != std::string_view::npos || tag.ends_with("out_of_range.406");
            rest.remove_prefix(end + 2);
        }
    }
    syntax = syntax || rest.starts_with("parse error") || rest.starts_with("number overflow");
    if (!syntax) return "passt nicht zum erwarteten Aufbau: " + std::string(rest);
    // "parse error at line 3, column 7: syntax error …"
    constexpr std::string_view AT = "parse error at line ";
    if (rest.starts_with(AT)) {
        const std::size_t comma = rest.find(", column ", AT.size());
        const std::size_t colon = comma == std::string_view::npos ? comma : rest.find(": ", comma);
        if (colon != std::string_view::npos) {
            const std::string_view line = rest.substr(AT.size(), comma - AT.size());
            const std::string_view column = rest.substr(comma + 9, colon - comma - 9);
            return "ist kein gültiges JSON (Zeile " + std::string(line) + ", Spalte " + std::string(column) +
                   "): " + std::string(rest.substr(colon + 2));
        }
    }
    if (rest.starts_with("parse error: ")) rest.remove_prefix(13);
    return "ist kein gültiges JSON: " + std::string(rest);
}

std::expected<model::Document, std::string> read_doc_json_sax(std::string_view text) { return read_json(text, model::Document{}); }

std::expected<model::Document, std::string> read_doc_json(std::string_view text, std::size_t readable) {
    if (auto doc = fast_read_doc_json(text, readable)) return std::move(*doc);
    return read_doc_json_sax(text);
}

std::expected<model::Document, std::string> read_doc_json(std::string_view text) { return read_doc_json(text, text.size()); }

std::expected<Settings, std::string> read_settings_json(std::string_view text) { return read_json(text, Settings{}); }

}  // namespace io
