// Marker names between this editor's catalogue and XMind.
//
// One table serves both directions, so a name added for reading is also the
// one written. XMind knows finer steps than we do (nine priorities, task
// progress in eighths): several of its names read as one of our markers,
// and the first pair of an identifier of ours is the name written for it.
// Flags and stars carry XMind's own names and need no table.
#pragma once
#include <span>
#include <string_view>

namespace io {

struct XmindMarkerPair {
    std::string_view ours;   // catalogue identifier
    std::string_view xmind;  // XMind markerId
};

// Every pair; no XMind name twice, the written pair of each of ours first.
[[nodiscard]] std::span<const XmindMarkerPair> xmind_marker_pairs();

// The XMind markerId of a catalogue identifier, or empty when XMind has none.
[[nodiscard]] std::string_view marker_to_xmind(std::string_view marker_id);

// The catalogue identifier of an XMind markerId, or empty when it has none.
[[nodiscard]] std::string_view marker_from_xmind(std::string_view marker_id);

}  // namespace io
