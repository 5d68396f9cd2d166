#pragma once
// The topic table of a sheet: topics keyed by identifier, iterated in ascending
// key order.
//
// Everything outside this header goes through these few members, so that the
// representation can change without touching its users (undo keeps whole copies
// of documents; a shared, copy-on-write representation is the likely next step).
// For now a std::map: ordered, and pointers to topics survive inserting others.

#include <cstddef>
#include <initializer_list>
#include <map>

#include "model/topic.h"

namespace model {

class TopicMap {
public:
    using Entries = std::map<TopicId, Topic>;
    using iterator = Entries::iterator;
    using const_iterator = Entries::const_iterator;

    TopicMap() = default;
    // Each topic is stored under its own id (a later one with the same id wins).
    TopicMap(std::initializer_list<Topic> topics);

    // Read access, or nullptr when the key is not in the table. A pointer stays
    // valid until the table is changed by insert, erase or clear.
    [[nodiscard]] const Topic* get(TopicId key) const;
    [[nodiscard]] Topic* get_mut(TopicId key);
    [[nodiscard]] bool contains(TopicId key) const { return entries_.contains(key); }

    // Stores the topic under the key, replacing a topic already stored there.
    // The key is the table's; topic.id is not looked at (a damaged file may
    // disagree until repair).
    Topic& insert(TopicId key, Topic topic);
    // True if there was a topic under the key.
    bool erase(TopicId key);
    void clear() { entries_.clear(); }

    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    // Largest key, 0 for an empty table.
    [[nodiscard]] TopicId last_key() const;

    // Ascending key order; elements are (key, topic) pairs.
    [[nodiscard]] iterator begin() { return entries_.begin(); }
    [[nodiscard]] iterator end() { return entries_.end(); }
    [[nodiscard]] const_iterator begin() const { return entries_.begin(); }
    [[nodiscard]] const_iterator end() const { return entries_.end(); }

    bool operator==(const TopicMap&) const = default;

private:
    Entries entries_;
};

} // namespace model
