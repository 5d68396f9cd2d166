/*
 * Translates marker identifiers in both directions by scanning one constant table from the top,
 * the first match winning. Identifiers that miss the table get a second chance by prefix: flags
 * and stars pass through under the same name, and on the way in they must also exist in the marker
 * catalogue. Anything else yields an empty view.
 */
#include "io/xmind/xmind_markers.h"

#include "markers/catalog.h"

namespace io {

namespace {

// Row order matters where an identifier of ours repeats: "priority-8" reads as "prio-6", which is
// written back as "priority-6" because that row comes first.
constexpr XmindMarkerPair PAIRS[] = {
    {"prio-1", "priority-1"},
    {"prio-2", "priority-2"},
    {"prio-3", "priority-3"},
    {"prio-4", "priority-4"},
    {"prio-5", "priority-5"},
    {"prio-6", "priority-6"},
    {"prio-6", "priority-7"},
    {"prio-6", "priority-8"},
    {"prio-6", "priority-9"},
    {"task-0", "task-start"},
    {"task-25", "task-quarter"},
    {"task-25", "task-oct"},
    {"task-25", "task-3oct"},
    {"task-50", "task-half"},
    {"task-75", "task-3quar"},
    {"task-75", "task-5oct"},
    {"task-75", "task-7oct"},
    {"task-100", "task-done"},
    {"sym-check", "symbol-right"},
    {"sym-cross", "symbol-wrong"},
    {"sym-question", "symbol-question"},
    {"sym-exclam", "symbol-exclam"},
    // XMind's warning triangle is our warning sign; it read as "!" before.
    {"emo-warn", "symbol-attention"},
    {"sym-info", "symbol-info"},
    {"sym-plus", "symbol-plus"},
    {"sym-minus", "symbol-minus"},
    {"sym-pause", "symbol-pause"},
    {"emo-smile", "smiley-smile"},
    {"emo-laugh", "smiley-laugh"},
    {"emo-neutral", "smiley-boring"},
    {"emo-neutral", "smiley-embarrass"},
    {"emo-sad", "smiley-cry"},
    {"emo-angry", "smiley-angry"},
    {"emo-surprise", "smiley-surprise"},
    // The emoji markers XMind has a picture of ("other" and "symbol" groups).
    {"emo-bulb", "other-lightbulb"},
    {"emo-pin", "symbol-pin"},
    {"emo-clock", "other-clock"},
    {"emo-phone", "other-phone"},
    {"emo-mail", "other-email"},
    {"emo-person", "other-people"},
    {"emo-lock", "other-lock"},
    {"emo-calendar", "other-calendar"},
};

// Flags and stars share XMind's names, for the six colours we have.
bool is_flag_or_star(std::string_view id) { return id.starts_with("flag-") || id.starts_with("star-"); }

}  // namespace

std::span<const XmindMarkerPair> xmind_marker_pairs() { return PAIRS; }

std::string_view marker_to_xmind(std::string_view marker_id) {
    for (const XmindMarkerPair& pair : PAIRS) {
        if (pair.ours == marker_id) return pair.xmind;
    }
    // Returns the caller's own view, not table storage, so the result lives only as long as the
    // argument's characters; the catalogue is not consulted here.
    if (is_flag_or_star(marker_id)) return marker_id;
    return {};
}

std::string_view marker_from_xmind(std::string_view marker_id) {
    for (const XmindMarkerPair& pair : PAIRS) {
        if (pair.xmind == marker_id) return pair.ours;
    }
    if (!is_flag_or_star(marker_id)) return {};
    // The prefix alone does not prove that we have the colour: an identifier the catalogue lacks
    // gives null and so an empty result. On success the catalogue's identifier is returned instead
    // of the argument.
    const markers::MarkerDef* def = markers::find(marker_id);
    return def != nullptr ? def->marker_id : std::string_view{};
}

}  // namespace io
