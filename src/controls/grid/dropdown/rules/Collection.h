#pragma once
// An owned, ordered collection of items of one class, as the drop-down family keeps its buttons,
// columns, items and colours: items are made by the collection (Add, Insert), freed with it, and
// report their changes to it, which raises OnChange. Assign copies item by item through the
// item's Assign. An index outside the list raises EListError. Insert, Delete, Clear and Assign
// name the items that came or went (OnInserted, OnRemoved, before OnChange), so that whoever keeps
// an item's index can follow it: an Assign replaces every item, so it names all the old ones gone
// and each copy come in.
#include "platform/core/Errors.h"
#include "platform/core/Persistent.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace controls::grid::dropdown {

class TCollectionItem : public platform::TPersistent {
public:
    // The item's position in its collection.
    int Index() const { return m_index; }

protected:
    // Tells the collection that the item changed.
    void Changed()
    {
        if (m_notify)
            m_notify();
    }

private:
    template <typename T>
    friend class TCollection;
    std::function<void()> m_notify;
    int m_index = -1;
};

template <typename Item>
class TCollection : public platform::TPersistent {
public:
    TCollection() = default;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    std::function<void()> OnChange;
    // An item came in at index (an Add: at the end).
    std::function<void(int index)> OnInserted;
    // Items went: count of them from index on (a Clear: 0 and the count it had).
    std::function<void(int index, int count)> OnRemoved;

    // Where the item at `item` stands after an item came in at `index`; a negative index (no
    // item) stays as it is.
    static int IndexAfterInsertion(int item, int index) { return item >= index ? item + 1 : item; }

    // Where the item at `item` stands after `count` items from `index` on went: -1 when it went
    // itself; a negative index (no item) stays as it is.
    static int IndexAfterRemoval(int item, int index, int count)
    {
        if (item < index)
            return item;
        return item < index + count ? -1 : item - count;
    }

    int Count() const { return int(m_items.size()); }
    Item* Items(int index) const
    {
        check(index);
        return m_items[size_t(index)].get();
    }
    Item* operator[](int index) const { return Items(index); }
    Item* Add() { return Insert(Count()); }
    Item* Insert(int index)
    {
        if (index < 0 || index > Count())
            throw platform::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
        m_items.insert(m_items.begin() + index, std::make_unique<Item>());
        hook();
        if (OnInserted)
            OnInserted(index);
        Changed();
        return m_items[size_t(index)].get();
    }
    void Delete(int index)
    {
        check(index);
        m_items.erase(m_items.begin() + index);
        hook();
        if (OnRemoved)
            OnRemoved(index, 1);
        Changed();
    }
    void Clear()
    {
        if (m_items.empty())
            return;
        const int count = Count();
        m_items.clear();
        if (OnRemoved)
            OnRemoved(0, count);
        Changed();
    }
    void Assign(const platform::TPersistent* source) override
    {
        const auto* other = dynamic_cast<const TCollection<Item>*>(source);
        if (!other) {
            platform::TPersistent::Assign(source);
            return;
        }
        if (other == this)
            return;
        // The copies are other items than the ones they replace, even where their contents
        // match: an index kept of an old item names none of them.
        const int count = Count();
        m_items.clear();
        if (count > 0 && OnRemoved)
            OnRemoved(0, count);
        for (const auto& item : other->m_items) {
            m_items.push_back(std::make_unique<Item>());
            m_items.back()->Assign(item.get());
        }
        hook();
        if (OnInserted)
            for (int i = 0; i < Count(); ++i)
                OnInserted(i);
        Changed();
    }
    void Changed()
    {
        if (OnChange)
            OnChange();
    }

private:
    void check(int index) const
    {
        if (index < 0 || index >= Count())
            throw platform::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    }
    void hook()
    {
        for (size_t i = 0; i < m_items.size(); ++i) {
            m_items[i]->m_index = int(i);
            m_items[i]->m_notify = [this] { Changed(); };
        }
    }

    std::vector<std::unique_ptr<Item>> m_items;
};

} // namespace controls::grid::dropdown
