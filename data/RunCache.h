// What a run has read of the bank, kept by id: the bank is read-only, so a value read once stays
// right for the whole run. Bounded by a budget of cost units (one an entry, or its bytes); the
// entries kept longest go first when a new one needs the room.
#pragma once

#include <QHash>

#include <algorithm>
#include <deque>
#include <utility>

namespace db {

template <class V>
class RunCache {
public:
    using Cost = qsizetype (*)(const V&);
    explicit RunCache(
        qsizetype budget, Cost cost = [](const V&) -> qsizetype { return 1; })
        : budget_(budget), cost_(cost)
    {
    }

    const V* find(int id) const
    {
        const auto it = items_.constFind(id);
        return it == items_.constEnd() ? nullptr : &*it;
    }
    bool contains(int id) const { return items_.contains(id); }

    void put(int id, V value)
    {
        if (const auto it = items_.find(id); it != items_.end()) {
            used_ -= cost_(*it);
            items_.erase(it);
            order_.erase(std::find(order_.begin(), order_.end(), id));
        }
        used_ += cost_(value);
        items_.insert(id, std::move(value));
        order_.push_back(id);
        while (used_ > budget_ && order_.size() > 1) {
            const int oldest = order_.front();
            order_.pop_front();
            const auto it = items_.find(oldest);
            used_ -= cost_(*it);
            items_.erase(it);
        }
    }

private:
    QHash<int, V> items_;
    std::deque<int> order_;  // ids in the order they came
    qsizetype used_ = 0;
    qsizetype budget_;
    Cost cost_;
};

}  // namespace db
