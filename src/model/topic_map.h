#pragma once
// The topic table of a sheet: topics keyed by identifier, iterated in ascending
// key order.
//
// Undo keeps whole copies of documents, so copies must be cheap on maps of a
// hundred thousand topics. The table is persistent: a copy shares everything
// with the original (O(1)), and a change copies only what it touches — the
// changed topic, its chunk of at most 128 entries and the short spine of chunk
// pointers. Users write plain value code; sharing is invisible to them.
//
// Rules that come with sharing:
// - A pointer from get() stays readable until the table is changed; after a
//   change through another copy it may show the old value, never freed memory.
// - A pointer from get_mut() may be written only until the table is copied or
//   changed again: take it after the checkpoint, not before.
// - Iteration is read-only: change topics through get_mut, so that only the
//   topics really changed stop being shared.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "model/topic.h"

namespace model {

class TopicMap {
public:
    using Entry = std::pair<const TopicId, Topic>;

private:
    struct Chunk {
        std::vector<TopicId> keys;                  // ascending
        std::vector<std::shared_ptr<Entry>> items;  // parallel to keys
    };
    struct Spine {
        std::vector<std::shared_ptr<Chunk>> chunks;  // in key order, none empty
        std::vector<TopicId> firsts;                 // first key of each chunk
        std::size_t size = 0;
        bool checked = false;  // repair found nothing to mend since the last change
    };

public:
    class const_iterator {
    public:
        using reference = const Entry&;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;
        const_iterator() = default;
        const_iterator(const Spine* s, std::size_t c, std::size_t i) : spine_(s), chunk_(c), item_(i) {}
        reference operator*() const { return *spine_->chunks[chunk_]->items[item_]; }
        const Entry* operator->() const { return &**this; }
        const_iterator& operator++() {
            if (++item_ == spine_->chunks[chunk_]->items.size()) {
                ++chunk_;
                item_ = 0;
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator t = *this;
            ++*this;
            return t;
        }
        bool operator==(const const_iterator& o) const { return chunk_ == o.chunk_ && item_ == o.item_; }

    private:
        const Spine* spine_ = nullptr;
        std::size_t chunk_ = 0;
        std::size_t item_ = 0;
    };
    using iterator = const_iterator;

    TopicMap() = default;
    // Each topic is stored under its own id (a later one with the same id wins).
    TopicMap(std::initializer_list<Topic> topics);

    // Read access, or nullptr when the key is not in the table.
    [[nodiscard]] const Topic* get(TopicId key) const;
    // Write access to a topic of this table alone (a shared topic is copied first).
    [[nodiscard]] Topic* get_mut(TopicId key);
    [[nodiscard]] bool contains(TopicId key) const { return get(key) != nullptr; }

    // Stores the topic under the key, replacing a topic already stored there.
    // The key is the table's; topic.id is not looked at (a damaged file may
    // disagree until repair).
    Topic& insert(TopicId key, Topic topic);
    // True if there was a topic under the key.
    bool erase(TopicId key);
    void clear() { spine_.reset(); }

    [[nodiscard]] std::size_t size() const { return spine_ ? spine_->size : 0; }
    [[nodiscard]] bool empty() const { return size() == 0; }
    // Largest key, 0 for an empty table.
    [[nodiscard]] TopicId last_key() const;

    // Ascending key order; elements are (key, topic) pairs, read-only.
    [[nodiscard]] const_iterator begin() const { return spine_ && spine_->size ? const_iterator(spine_.get(), 0, 0) : end(); }
    [[nodiscard]] const_iterator end() const { return spine_ ? const_iterator(spine_.get(), spine_->chunks.size(), 0) : const_iterator(); }

    bool operator==(const TopicMap& other) const;

    // Reading in bulk: the entries, in key order, fall into chunks that
    // several threads may read at once (reading changes nothing). A chunk's
    // keys ascend, and every key of a chunk is below those of the next.
    [[nodiscard]] std::size_t chunk_count() const { return spine_ ? spine_->chunks.size() : 0; }
    [[nodiscard]] std::span<const TopicId> chunk_keys(std::size_t c) const { return spine_->chunks[c]->keys; }
    [[nodiscard]] const Topic& chunk_topic(std::size_t c, std::size_t i) const { return spine_->chunks[c]->items[i]->second; }
    // The chunk and the place in it of the key, or nullopt when it is not in
    // the table. Chunk `near` is tried first: keys close to each other
    // (children of one topic, say) mostly share a chunk.
    [[nodiscard]] std::optional<std::pair<std::size_t, std::size_t>> place_of(TopicId key, std::size_t near = SIZE_MAX) const;

    // Whether two tables share all their storage (then they are equal).
    [[nodiscard]] bool shares_with(const TopicMap& other) const { return spine_ == other.spine_; }
    // Calls visit(key, before_topic, topic) for every key whose entry differs
    // between `before` and this table, in key order, with null for the side
    // that lacks the key; chunks both still share are skipped whole, so a few
    // edits on a large table cost a few chunks. Stops when visit returns
    // false, and returns false then.
    template <class F>
    bool for_each_difference(const TopicMap& before, F&& visit) const;

    // Repair's memo: set when a full check found nothing to mend; any change clears it.
    [[nodiscard]] bool checked() const { return spine_ && spine_->checked; }
    void mark_checked() const {
        if (spine_) spine_->checked = true;
    }

private:
    // Where a key is or would go: chunk index and position inside it.
    [[nodiscard]] std::pair<std::size_t, std::size_t> locate(TopicId key, std::size_t near = SIZE_MAX) const;
    Spine& own_spine();
    Chunk& own_chunk(std::size_t c);

    // The spine is shared between copies; the memo lives in it, so a check
    // done through one copy serves every copy that still shares it.
    std::shared_ptr<Spine> spine_;
};

template <class F>
bool TopicMap::for_each_difference(const TopicMap& before, F&& visit) const {
    const Spine* a = before.spine_.get();
    const Spine* b = spine_.get();
    if (a == b) return true;
    const std::size_t na = a ? a->chunks.size() : 0, nb = b ? b->chunks.size() : 0;
    std::size_t ca = 0, ia = 0, cb = 0, ib = 0;
    while (ca < na || cb < nb) {
        if (ca < na && cb < nb && ia == 0 && ib == 0 && a->chunks[ca] == b->chunks[cb]) {
            ++ca;
            ++cb;
            continue;
        }
        const Chunk* x = ca < na ? a->chunks[ca].get() : nullptr;
        const Chunk* y = cb < nb ? b->chunks[cb].get() : nullptr;
        const bool take_a = x && (!y || x->keys[ia] <= y->keys[ib]);
        const bool take_b = y && (!x || y->keys[ib] <= x->keys[ia]);
        bool go = true;
        if (take_a && take_b) {
            if (x->items[ia] != y->items[ib]) go = visit(x->keys[ia], &x->items[ia]->second, &y->items[ib]->second);
        } else if (take_a) {
            go = visit(x->keys[ia], &x->items[ia]->second, static_cast<const Topic*>(nullptr));
        } else {
            go = visit(y->keys[ib], static_cast<const Topic*>(nullptr), &y->items[ib]->second);
        }
        if (!go) return false;
        if (take_a && ++ia == x->keys.size()) {
            ++ca;
            ia = 0;
        }
        if (take_b && ++ib == y->keys.size()) {
            ++cb;
            ib = 0;
        }
    }
    return true;
}

}  // namespace model
