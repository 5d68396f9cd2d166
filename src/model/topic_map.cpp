#include "model/topic_map.h"

namespace model {

TopicMap::TopicMap(std::initializer_list<Topic> topics)
{
    for (const Topic& topic : topics)
        insert(topic.id, topic);
}

const Topic* TopicMap::get(TopicId key) const
{
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

Topic* TopicMap::get_mut(TopicId key)
{
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

Topic& TopicMap::insert(TopicId key, Topic topic)
{
    // Keys mostly arrive in ascending order (files, new ids), so the end is
    // the right hint and loading stays linear.
    const auto it = entries_.insert_or_assign(entries_.end(), key, std::move(topic));
    return it->second;
}

bool TopicMap::erase(TopicId key)
{
    return entries_.erase(key) != 0;
}

TopicId TopicMap::last_key() const
{
    return entries_.empty() ? 0 : entries_.rbegin()->first;
}

} // namespace model
