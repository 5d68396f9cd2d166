/*
 * Resolves collisions by linear probing in a power-of-two array, where a mask wraps the index and
 * a free slot ends the search.
 */
#include "layout/id_table.h"

#include <bit>

namespace layout {

void IdTable::reset(std::size_t n) {
    // At most half full, so probe runs stay short.
    const std::size_t want = std::bit_ceil(std::max<std::size_t>(16, n * 2));
    if (slots_.size() < want)
        slots_.assign(want, Slot{});
    else
        std::fill(slots_.begin(), slots_.end(), Slot{});
    count_ = 0;
}

void IdTable::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
    count_ = 0;
    // Every entry is inserted anew because its home slot depends on the array's size.
    for (const Slot& s : old) {
        if (s.value != NONE) insert(s.key, s.value);
    }
}

// The value must not be NONE, which would leave the slot marked free.
bool IdTable::insert(model::TopicId id, std::uint32_t value) {
    // Growing first guarantees the loop a free slot; with 16 slots, the ninth entry doubles them.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    for (std::size_t i = home(id);; i = (i + 1) & (slots_.size() - 1)) {
        Slot& s = slots_[i];
        if (s.value == NONE) {
            s = {id, value};
            ++count_;
            return true;
        }
        if (s.key == id) return false;
    }
}

std::uint32_t IdTable::find(model::TopicId id) const {
    if (slots_.empty()) return NONE;
    for (std::size_t i = home(id);; i = (i + 1) & (slots_.size() - 1)) {
        const Slot& s = slots_[i];
        if (s.value == NONE) return NONE;
        if (s.key == id) return s.value;
    }
}

}  // namespace layout
