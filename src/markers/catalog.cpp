// The catalogue table and the toggle rule. See catalog.h for why the order
// of the table matters.
#include "markers/catalog.h"

#include <algorithm>

namespace markers {

namespace {

// Splits 0xRRGGBB by shifting; each cast to 8 bits drops whatever lies above its own byte.
// 0xE5484D gives r = 0xE5, g = 0x48, b = 0x4D.
constexpr base::Rgba hex(std::uint32_t v) { return base::Rgba::rgb(std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)); }

using enum MarkerKind;
constexpr base::Rgba NONE{};  // kinds that take their colours from the recipe or the caller

// Category names, also the headings of the markers tab.
constexpr std::string_view PRIO = "Priorität";
constexpr std::string_view TASK = "Fortschritt";
constexpr std::string_view FLAG = "Flagge";
constexpr std::string_view STAR = "Stern";
// This category and OTHER are the two that `is_exclusive` does not list, so several of their
// markers can stand in one list.
constexpr std::string_view SYMBOL = "Symbol";
constexpr std::string_view FACE = "Gesicht";
constexpr std::string_view OTHER = "Sonstiges";

}  // namespace

// kind, number, color, sign, marker_id, category, caption, glyph
const std::array<MarkerDef, CATALOG_SIZE> CATALOG = {{
    {Priority, 1, hex(0xE5484D), "", "prio-1", PRIO, "Priorität 1", "1️⃣"},
    {Priority, 2, hex(0xF76808), "", "prio-2", PRIO, "Priorität 2", "2️⃣"},
    {Priority, 3, hex(0xE5A50A), "", "prio-3", PRIO, "Priorität 3", "3️⃣"},
    {Priority, 4, hex(0x30A46C), "", "prio-4", PRIO, "Priorität 4", "4️⃣"},
    {Priority, 5, hex(0x3E63DD), "", "prio-5", PRIO, "Priorität 5", "5️⃣"},
    {Priority, 6, hex(0x8E4EC6), "", "prio-6", PRIO, "Priorität 6", "6️⃣"},
    {Task, 0, NONE, "", "task-0", TASK, "Nicht begonnen", "⚪"},
    {Task, 1, NONE, "", "task-25", TASK, "25 % erledigt", "◔"},
    {Task, 2, NONE, "", "task-50", TASK, "50 % erledigt", "◑"},
    {Task, 3, NONE, "", "task-75", TASK, "75 % erledigt", "◕"},
    {Task, 4, NONE, "", "task-100", TASK, "Erledigt", "✅"},
    {Flag, 0, hex(0xE5484D), "", "flag-red", FLAG, "Rote Flagge", "🚩"},
    {Flag, 0, hex(0xF76808), "", "flag-orange", FLAG, "Orange Flagge", "🟧"},
    {Flag, 0, hex(0xE5A50A), "", "flag-yellow", FLAG, "Gelbe Flagge", "🟨"},
    {Flag, 0, hex(0x30A46C), "", "flag-green", FLAG, "Grüne Flagge", "🟩"},
    {Flag, 0, hex(0x3E63DD), "", "flag-blue", FLAG, "Blaue Flagge", "🟦"},
    {Flag, 0, hex(0x8E4EC6), "", "flag-purple", FLAG, "Lila Flagge", "🟪"},
    {Star, 0, hex(0xE5484D), "", "star-red", STAR, "Roter Stern", "⭐"},
    {Star, 0, hex(0xF76808), "", "star-orange", STAR, "Oranger Stern", "⭐"},
    {Star, 0, hex(0xF5C400), "", "star-yellow", STAR, "Gelber Stern", "⭐"},
    {Star, 0, hex(0x30A46C), "", "star-green", STAR, "Grüner Stern", "⭐"},
    {Star, 0, hex(0x3E63DD), "", "star-blue", STAR, "Blauer Stern", "⭐"},
    {Star, 0, hex(0x8E4EC6), "", "star-purple", STAR, "Lila Stern", "⭐"},
    {Symbol, 0, hex(0x30A46C), "✔", "sym-check", SYMBOL, "Richtig", "✔️"},
    {Symbol, 0, hex(0xE5484D), "✖", "sym-cross", SYMBOL, "Falsch", "❌"},
    {Symbol, 0, hex(0x3E63DD), "?", "sym-question", SYMBOL, "Frage", "❓"},
    {Symbol, 0, hex(0xF76808), "!", "sym-exclam", SYMBOL, "Wichtig", "❗"},
    {Symbol, 0, hex(0x0091FF), "i", "sym-info", SYMBOL, "Info", "ℹ️"},
    {Symbol, 0, hex(0x30A46C), "+", "sym-plus", SYMBOL, "Plus", "➕"},
    {Symbol, 0, hex(0xE5484D), "−", "sym-minus", SYMBOL, "Minus", "➖"},
    {Symbol, 0, hex(0x7D7D7D), "❚❚", "sym-pause", SYMBOL, "Pause", "⏸️"},
    {Face, 0, NONE, "", "emo-smile", FACE, "Lächeln", "😊"},
    {Face, 1, NONE, "", "emo-laugh", FACE, "Lachen", "😄"},
    {Face, 2, NONE, "", "emo-neutral", FACE, "Neutral", "😐"},
    {Face, 3, NONE, "", "emo-sad", FACE, "Traurig", "😢"},
    {Face, 4, NONE, "", "emo-angry", FACE, "Wütend", "😠"},
    {Face, 5, NONE, "", "emo-surprise", FACE, "Überrascht", "😮"},
    {Emoji, 0, NONE, "💡", "emo-bulb", OTHER, "Idee", "💡"},
    {Emoji, 0, NONE, "📌", "emo-pin", OTHER, "Pinnwand", "📌"},
    {Emoji, 0, NONE, "⏰", "emo-clock", OTHER, "Zeit", "⏰"},
    {Emoji, 0, NONE, "☎", "emo-phone", OTHER, "Telefon", "☎️"},
    {Emoji, 0, NONE, "✉", "emo-mail", OTHER, "E-Mail", "✉️"},
    {Emoji, 0, NONE, "👤", "emo-person", OTHER, "Person", "👤"},
    {Emoji, 0, NONE, "🏠", "emo-home", OTHER, "Zuhause", "🏠"},
    {Emoji, 0, NONE, "💰", "emo-money", OTHER, "Geld", "💰"},
    {Emoji, 0, NONE, "🔒", "emo-lock", OTHER, "Vertraulich", "🔒"},
    {Emoji, 0, NONE, "❤", "emo-heart", OTHER, "Herz", "❤️"},
    {Emoji, 0, NONE, "👍", "emo-up", OTHER, "Daumen hoch", "👍"},
    {Emoji, 0, NONE, "👎", "emo-down", OTHER, "Daumen runter", "👎"},
    {Emoji, 0, NONE, "⚠", "emo-warn", OTHER, "Warnung", "⚠️"},
    {Emoji, 0, NONE, "🔥", "emo-fire", OTHER, "Dringend", "🔥"},
    {Emoji, 0, NONE, "📖", "emo-book", OTHER, "Buch", "📖"},
    {Emoji, 0, NONE, "📅", "emo-calendar", OTHER, "Termin", "📅"},
}};

// The position doubles as the sort rank in `sort_markers`, so moving a table row changes the order
// of lists. Ids are compared byte for byte from the front: "prio-1" gives 0, "task-0" gives 6
// after the six priorities, and an id not in the table gives nullopt.
std::optional<std::size_t> index_of(std::string_view marker_id) {
    for (std::size_t i = 0; i < CATALOG.size(); ++i) {
        if (CATALOG[i].marker_id == marker_id) return i;
    }
    return std::nullopt;
}

// The pointer refers to the constant table itself, so it stays valid and the caller does not own
// it. Null means the id is unknown, which callers have to test before reading a field.
const MarkerDef* find(std::string_view marker_id) {
    auto i = index_of(marker_id);
    return i ? &CATALOG[*i] : nullptr;
}

// Compares the text of the category. A name that is not listed here, a newly added one included,
// lets its markers pile up.
bool is_exclusive(std::string_view category) {
    return category == PRIO || category == TASK || category == FLAG || category == STAR || category == FACE;
}

namespace {

// Unknown identifiers rank after every catalogue position; stability keeps
// their relative order (and that of duplicates a file may have brought).
void sort_markers(std::vector<std::string>& list) {
    // The rank is the projection, so it is looked up afresh for the comparisons instead of being
    // stored; each lookup scans the table.
    std::ranges::stable_sort(list, {}, [](const std::string& id) { return index_of(id).value_or(CATALOG.size()); });
}

}  // namespace

// With ["prio-1", "sym-check"], toggling "prio-3" drops "prio-1" and gives ["prio-3",
// "sym-check"]. Toggling "prio-3" again leaves ["sym-check"]; the replaced "prio-1" does not come
// back.
void toggle(std::vector<std::string>& list, std::string_view marker_id) {
    // Only the first occurrence goes, so a duplicate needs another toggle. Removal keeps the order
    // of the rest, hence no sort before returning.
    if (auto it = std::ranges::find(list, marker_id); it != list.end()) {
        list.erase(it);
        return;
    }
    // An unknown id has no definition and therefore no category: it displaces nothing and is
    // simply added.
    if (const MarkerDef* def = find(marker_id); def && is_exclusive(def->category)) {
        // Clears every marker of the category, not just one, since `add_from_file` may have let
        // several in.
        std::erase_if(list, [&](const std::string& other) {
            const MarkerDef* o = find(other);
            // Unknown ids in the list yield null here and are kept.
            return o && o->category == def->category;
        });
    }
    // Appended last, so that among unknown ids, which share one rank, the stable sort leaves the
    // newest at the end.
    list.emplace_back(marker_id);
    sort_markers(list);
}

// Applies no exclusivity: adding "prio-2" to ["prio-1"] keeps both, until a toggle of another
// priority clears them. False means the id was already there and the list is unchanged, its order
// included.
bool add_from_file(std::vector<std::string>& list, std::string_view marker_id) {
    if (std::ranges::find(list, marker_id) != list.end()) return false;
    list.emplace_back(marker_id);
    // Sorting after each addition makes the result independent of the order in which catalogue
    // markers arrive; unknown ids stay in order of arrival.
    sort_markers(list);
    return true;
}

}  // namespace markers
