#pragma once
// The fields of a topic and of a sheet's settings, each as one row of a table:
// its German name, how two records compare on it, how it is copied from one
// record to another, and how its value reads in a list of changes. The merge
// and the change list walk these tables, so a new field of Topic or Sheet is
// one row here (and, for a value of a new type, one `shown` overload).
//
// The tree (a topic's parent and children, a sheet's topics, relations and
// root) is not a field: the merge and the change list treat it on their own.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace model {

// A value as one short line of a change list or a conflict note.
[[nodiscard]] std::string shown(const std::string& text);
[[nodiscard]] std::string shown(const std::vector<std::string>& list);
[[nodiscard]] std::string shown(const std::optional<Date>& date);
[[nodiscard]] std::string shown(const std::optional<Rgb>& color);
[[nodiscard]] std::string shown(const std::optional<float>& number);
[[nodiscard]] std::string shown(const std::optional<bool>& flag);
[[nodiscard]] std::string shown(bool flag);
[[nodiscard]] std::string shown(float number);
[[nodiscard]] std::string shown(Shape shape);
[[nodiscard]] std::string shown(Align align);
[[nodiscard]] std::string shown(LayoutKind layout);
[[nodiscard]] std::string shown(BranchStyle style);

template <class Record>
struct FieldRule {
    std::string_view name;  // as the change list and the conflict note name it
    bool (*same)(const Record& a, const Record& b);
    void (*take)(Record& to, const Record& from);
    std::string (*show)(const Record& record);   // short, one line
    std::string (*write)(const Record& record);  // whole, for a note that keeps the value
};

// A value whole: texts as they stand, every other value as `shown` gives it.
[[nodiscard]] inline std::string written(const std::string& text) { return text; }
template <class T>
[[nodiscard]] std::string written(const T& value) {
    return shown(value);
}

namespace fields_detail {
template <class T>
struct MemberOf;
template <class C, class V>
struct MemberOf<V C::*> {
    using Record = C;
};
}  // namespace fields_detail

template <auto member>
constexpr FieldRule<typename fields_detail::MemberOf<decltype(member)>::Record> field(std::string_view name) {
    using Record = typename fields_detail::MemberOf<decltype(member)>::Record;
    return {name, [](const Record& a, const Record& b) { return a.*member == b.*member; },
            [](Record& to, const Record& from) { to.*member = from.*member; }, [](const Record& r) { return shown(r.*member); },
            [](const Record& r) { return written(r.*member); }};
}

// Every field of a topic but its place in the tree.
inline constexpr std::array TOPIC_FIELDS{
    field<&Topic::text>("Text"),
    field<&Topic::note>("Notiz"),
    field<&Topic::date>("Datum"),
    field<&Topic::markers>("Marker"),
    field<&Topic::labels>("Labels"),
    field<&Topic::link>("Link"),
    field<&Topic::shape>("Form"),
    field<&Topic::fill>("Füllung"),
    field<&Topic::border>("Rahmenfarbe"),
    field<&Topic::text_color>("Textfarbe"),
    field<&Topic::font_size>("Schriftgröße"),
    field<&Topic::bold>("Fett"),
    field<&Topic::italic>("Kursiv"),
    field<&Topic::strike>("Durchgestrichen"),
    field<&Topic::underline_text>("Unterstrichen"),
    field<&Topic::align>("Ausrichtung"),
    field<&Topic::width>("Breite"),
    field<&Topic::branch_color>("Zweigfarbe"),
    field<&Topic::collapsed>("Eingeklappt"),
    field<&Topic::boundary>("Umrandung"),
    field<&Topic::boundary_label>("Beschriftung der Umrandung"),
    field<&Topic::unknown_markers>("Fremde Marker"),
};

// Every setting of a sheet: its name and what shapes its layout and look.
inline constexpr std::array SHEET_FIELDS{
    field<&Sheet::title>("Name"),
    field<&Sheet::theme>("Farbthema"),
    field<&Sheet::layout>("Struktur"),
    field<&Sheet::branch_style>("Zweigstil"),
    field<&Sheet::line_width>("Linienstärke"),
    field<&Sheet::rainbow>("Regenbogen"),
    field<&Sheet::branch_color>("Zweigfarbe"),
    field<&Sheet::bg>("Hintergrund"),
    field<&Sheet::font>("Schrift"),
    field<&Sheet::auto_balance>("Ausgleichen"),
    field<&Sheet::compact>("Kompakt"),
    field<&Sheet::align_levels>("Ebenen ausrichten"),
    field<&Sheet::show_notes>("Notizen zeigen"),
};

// Whether two topics agree on everything but their place in the tree. It
// compares the whole record, not only the table, so a field missing from the
// table still counts as a change.
[[nodiscard]] bool same_content(const Topic& a, const Topic& b);

// A topic's text as a name in a sentence: its first line, cut short, in
// German quotation marks.
[[nodiscard]] std::string topic_name(const Topic* topic);

}  // namespace model
