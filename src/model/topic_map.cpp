/*
 * Keeps topics in a two-level sorted table: the spine lists chunks with their first keys, and a
 * chunk holds sorted keys beside shared entries. Lookups go through locate, which picks a chunk
 * and then a position in it. Writers call own_spine before own_chunk, because copying the spine
 * raises the use counts by which own_chunk recognises shared chunks. Entries follow the same
 * pattern one level down, so a write through one table leaves its copies unchanged.
 */
#include "model/topic_map.h"

#include <algorithm>

namespace model {

namespace {
// Large enough that the spine stays short (a copy-on-write of it is cheap),
// small enough that a changed chunk is a small copy.
constexpr std::size_t kChunkMax = 128;
}  // namespace

TopicMap::TopicMap(std::initializer_list<Topic> topics) {
    for (const Topic& topic : topics) insert(topic.id, topic);
}

// Needs a spine with at least one chunk. The position may equal the chunk's size or hold a larger
// key, so callers compare the key found there.
std::pair<std::size_t, std::size_t> TopicMap::locate(TopicId key, std::size_t near) const {
    const auto& firsts = spine_->firsts;
    std::size_t c = near;
    if (near >= firsts.size() || key < firsts[near] || (near + 1 < firsts.size() && key >= firsts[near + 1])) {
        // With firsts {1, 121}, key 125 gives chunk 1; a key below the first one goes to chunk 0,
        // where insert puts it in front.
        auto it = std::upper_bound(firsts.begin(), firsts.end(), key);
        c = it == firsts.begin() ? 0 : static_cast<std::size_t>(it - firsts.begin()) - 1;
    }
    const auto& keys = spine_->chunks[c]->keys;
    // Ids are mostly handed out in a row, so a chunk usually holds a run of
    // consecutive keys: try the key's place in such a run before searching.
    if (!keys.empty() && key >= keys.front()) {
        // In a chunk starting at 121, key 125 is tried at position 4. The check against the front
        // key keeps this unsigned subtraction from wrapping.
        const TopicId guess = key - keys.front();
        if (guess < keys.size() && keys[static_cast<std::size_t>(guess)] == key) return {c, static_cast<std::size_t>(guess)};
    }
    return {c, static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin())};
}

TopicMap::Spine& TopicMap::own_spine() {
    if (!spine_)
        spine_ = std::make_shared<Spine>();
    else if (spine_.use_count() > 1)
        spine_ = std::make_shared<Spine>(*spine_);
    // Cleared after the copy, so tables still holding the old spine keep their memo.
    spine_->checked = false;
    return *spine_;
}

TopicMap::Chunk& TopicMap::own_chunk(std::size_t c) {
    auto& chunk = spine_->chunks[c];
    if (chunk.use_count() > 1) chunk = std::make_shared<Chunk>(*chunk);
    return *chunk;
}

const Topic* TopicMap::get(TopicId key) const {
    const auto place = place_of(key);
    return place ? &chunk_topic(place->first, place->second) : nullptr;
}

std::optional<std::pair<std::size_t, std::size_t>> TopicMap::place_of(TopicId key, std::size_t near) const {
    if (!spine_ || spine_->size == 0) return std::nullopt;
    const auto [c, i] = locate(key, near);
    const auto& keys = spine_->chunks[c]->keys;
    if (i == keys.size() || keys[i] != key) return std::nullopt;
    return std::pair{c, i};
}

Topic* TopicMap::get_mut(TopicId key) {
    // Looking first means a missing key neither copies the spine nor clears the memo.
    if (!get(key)) return nullptr;
    own_spine();
    const auto [c, i] = locate(key);
    Chunk& chunk = own_chunk(c);
    auto& item = chunk.items[i];
    if (item.use_count() > 1) item = std::make_shared<Entry>(*item);
    return &item->second;
}

Topic& TopicMap::insert(TopicId key, Topic topic) {
    Spine& spine = own_spine();
    if (spine.chunks.empty()) {
        spine.chunks.push_back(std::make_shared<Chunk>());
        spine.firsts.push_back(key);
    }
    const auto [c, i] = locate(key);
    Chunk& chunk = own_chunk(c);
    if (i < chunk.keys.size() && chunk.keys[i] == key) {
        // A fresh entry instead of an assignment, since a copy of the table may still hold the old
        // one.
        chunk.items[i] = std::make_shared<Entry>(key, std::move(topic));
        return chunk.items[i]->second;
    }
    chunk.keys.insert(chunk.keys.begin() + static_cast<std::ptrdiff_t>(i), key);
    auto item = std::make_shared<Entry>(key, std::move(topic));
    // Refers to the heap entry, so it stays valid when the pointer moves into the chunk or, on a
    // split, into the tail.
    Topic& stored = item->second;
    chunk.items.insert(chunk.items.begin() + static_cast<std::ptrdiff_t>(i), std::move(item));
    spine.firsts[c] = chunk.keys.front();
    ++spine.size;
    if (chunk.keys.size() > kChunkMax) {
        // Keys mostly arrive in ascending order (files, new ids): split the
        // last chunk unevenly so that loading fills chunks almost full.
        const bool at_end = c + 1 == spine.chunks.size() && i + 1 == chunk.keys.size();
        // At 129 keys, an append keeps 120 and moves 9; any other insert keeps 64 and moves 65.
        const std::size_t keep = at_end ? kChunkMax - 8 : chunk.keys.size() / 2;
        auto tail = std::make_shared<Chunk>();
        tail->keys.assign(chunk.keys.begin() + static_cast<std::ptrdiff_t>(keep), chunk.keys.end());
        tail->items.assign(chunk.items.begin() + static_cast<std::ptrdiff_t>(keep), chunk.items.end());
        chunk.keys.resize(keep);
        chunk.items.resize(keep);
        spine.firsts.insert(spine.firsts.begin() + static_cast<std::ptrdiff_t>(c) + 1, tail->keys.front());
        spine.chunks.insert(spine.chunks.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(tail));
    }
    return stored;
}

bool TopicMap::erase(TopicId key) {
    if (!get(key)) return false;
    Spine& spine = own_spine();
    const auto [c, i] = locate(key);
    Chunk& chunk = own_chunk(c);
    chunk.keys.erase(chunk.keys.begin() + static_cast<std::ptrdiff_t>(i));
    chunk.items.erase(chunk.items.begin() + static_cast<std::ptrdiff_t>(i));
    --spine.size;
    // An empty chunk must go: iteration and last_key read entries without checking for one.
    if (chunk.keys.empty()) {
        spine.chunks.erase(spine.chunks.begin() + static_cast<std::ptrdiff_t>(c));
        spine.firsts.erase(spine.firsts.begin() + static_cast<std::ptrdiff_t>(c));
    } else {
        spine.firsts[c] = chunk.keys.front();
    }
    return true;
}

TopicId TopicMap::last_key() const {
    if (!spine_ || spine_->size == 0) return 0;
    return spine_->chunks.back()->keys.back();
}

bool TopicMap::operator==(const TopicMap& other) const {
    if (spine_ == other.spine_) return true;
    if (size() != other.size()) return false;
    const_iterator a = begin(), b = other.begin();
    // Walks entries, not chunks, because equal tables may be split differently. Equal sizes keep b
    // in range.
    for (; a != end(); ++a, ++b) {
        if (&*a == &*b) continue;  // the same shared topic
        if (a->first != b->first || !(a->second == b->second)) return false;
    }
    return true;
}

}  // namespace model
