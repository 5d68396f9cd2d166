// Topic id → position, an open-addressing hash table that keeps its storage
// between layouts: clearing it frees nothing, so laying out an unchanged map
// again does not touch the heap (std::unordered_map frees and allocates a
// node per entry).
#pragma once
#include <cstdint>
#include <vector>

#include "model/topic.h"

namespace layout {

class IdTable {
public:
    static constexpr std::uint32_t NONE = UINT32_MAX;

    // Empties the table and makes room for n entries without growing.
    void reset(std::size_t n);
    // Stores id → value unless id is there already; true when it was stored.
    bool insert(model::TopicId id, std::uint32_t value);
    // The value of id, or NONE.
    [[nodiscard]] std::uint32_t find(model::TopicId id) const;
    [[nodiscard]] std::size_t size() const { return count_; }
    // Asks for the slot where id would go, ahead of an insert or find.
    void prefetch(model::TopicId id) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[home(id)]);
    }

private:
    struct Slot {
        model::TopicId key = 0;
        std::uint32_t value = NONE;  // NONE marks a free slot
    };
    [[nodiscard]] std::size_t home(model::TopicId id) const {
        // Fibonacci hashing spreads the mostly consecutive ids of a sheet.
        return std::size_t((id * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1);
    }
    void grow();
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace layout
