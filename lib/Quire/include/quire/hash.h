#pragma once

#include "quire/allocator.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <new>

namespace quire
{

/// The player's hash table: open addressing with the collision chains kept inside the slot
/// array, in one block from the player's allocator, at most two-thirds full. An erased entry keeps
/// its slot (and its chain link) until the table is rebuilt, so live and erased slots together
/// count towards that load. F maps a key to a 32-bit hash. Main thread only.
template <class K, class V, class F>
class hash
{
    struct entry
    {
        int next_in_chain;  // EMPTY, END_OF_CHAIN or the slot of the chain's next entry
        int hash_value;     // DELETED for an erased entry that keeps its chain link
        K first;
        V second;
    };

    struct table
    {
        int entry_count;
        int size_mask;
        int used_count;  // slots that are not EMPTY: live entries and erased ones
    };

    static constexpr int EMPTY = -2;
    static constexpr int END_OF_CHAIN = -1;
    static constexpr int DELETED = -1;
    // A computed hash equal to the deleted mark is stored as this value instead.
    static constexpr int DELETED_STAND_IN = -32769;
    static constexpr std::size_t ENTRIES_OFFSET =
        (sizeof(table) + alignof(entry) - 1) / alignof(entry) * alignof(entry);

public:
    constexpr hash() = default;
    hash(const hash& other) { *this = other; }
    ~hash() { clear(); }

    hash& operator=(const hash& other)
    {
        if (this != &other)
        {
            clear();
            if (other.m_table != nullptr)
            {
                set_raw_capacity(other.slot_count());
                for (const_iterator it = other.begin(); it != other.end(); ++it)
                {
                    add(it->first, it->second);
                }
            }
        }
        return *this;
    }

    /// Live entries.
    int size() const { return m_table == nullptr ? 0 : m_table->entry_count; }
    bool empty() const { return size() == 0; }
    /// Slots of the table, 0 without one.
    int slot_count() const { return m_table == nullptr ? 0 : m_table->size_mask + 1; }

    /// The slot holding key, or -1.
    int find_index(const K& key) const
    {
        if (m_table == nullptr)
        {
            return -1;
        }
        const int h = hash_of(key);
        int index = h & m_table->size_mask;
        const entry* e = entry_at(index);
        if (e->next_in_chain == EMPTY)
        {
            return -1;
        }
        if (e->hash_value != DELETED && (e->hash_value & m_table->size_mask) != index)
        {
            // Slot taken by another chain: no chain starts here.
            return -1;
        }
        for (;;)
        {
            if (e->hash_value == h && e->first == key)
            {
                return index;
            }
            if (e->next_in_chain == END_OF_CHAIN)
            {
                return -1;
            }
            index = e->next_in_chain;
            e = entry_at(index);
        }
    }

    /// Whether key is present; writes its value to out when out is not null.
    bool get(const K& key, V* out) const
    {
        const int index = find_index(key);
        if (index < 0)
        {
            return false;
        }
        if (out != nullptr)
        {
            *out = entry_at(index)->second;
        }
        return true;
    }

    /// The value of key, or null; valid until the table changes.
    const V* find_value(const K& key) const
    {
        const int index = find_index(key);
        return index < 0 ? nullptr : &entry_at(index)->second;
    }

    V* find_value(const K& key)
    {
        const int index = find_index(key);
        return index < 0 ? nullptr : &entry_at(index)->second;
    }

    /// The value of key, inserted as a default value first when absent.
    V& operator[](const K& key)
    {
        int index = find_index(key);
        if (index < 0)
        {
            add(key, V());
            index = find_index(key);
        }
        return entry_at(index)->second;
    }

    /// Inserts key, which the caller knows to be absent.
    void add(const K& key, const V& value)
    {
        assert(find_index(key) < 0);
        check_expand();
        ++m_table->entry_count;
        insert(key, value, hash_of(key));
    }

    /// Sizes the table for n entries (at least the live ones) at the load limit.
    void set_capacity(int n)
    {
        if (n < size())
        {
            n = size();
        }
        set_raw_capacity((n * 3) / 2);
    }

    /// Rebuilds the table with the power-of-two slot count above n - 1 (at least 4); n <= 0
    /// clears it.
    void set_raw_capacity(int n)
    {
        if (n <= 0)
        {
            clear();
            return;
        }
        int slots = 4;
        if (n > 1)
        {
            const int exponent = static_cast<int>(std::floor(std::log2(static_cast<float>(n - 1))));
            slots = 1 << (exponent + 1);
        }
        if (slots < 4)
        {
            slots = 4;
        }
        if (m_table == nullptr || m_table->size_mask + 1 != slots)
        {
            rebuild(slots);
        }
    }

    /// Destroys every entry and frees the table.
    void clear()
    {
        if (m_table == nullptr)
        {
            return;
        }
        for (int i = 0; i <= m_table->size_mask; ++i)
        {
            destroy(entry_at(i));
        }
        free_internal(m_table);
        m_table = nullptr;
    }

    template <class Owner, class Entry>
    class iterator_base
    {
    public:
        iterator_base(Owner* owner, int index) : m_owner(owner), m_index(index) { skip(); }
        Entry& operator*() const { return *m_owner->entry_at(m_index); }
        Entry* operator->() const { return m_owner->entry_at(m_index); }
        iterator_base& operator++()
        {
            ++m_index;
            skip();
            return *this;
        }
        bool operator==(const iterator_base& other) const
        {
            return m_owner == other.m_owner && m_index == other.m_index;
        }
        bool operator!=(const iterator_base& other) const { return !(*this == other); }
        int index() const { return m_index; }

    private:
        void skip()
        {
            while (m_index < m_owner->slot_count() && !m_owner->is_live(m_index))
            {
                ++m_index;
            }
        }
        Owner* m_owner;
        int m_index;
    };
    using iterator = iterator_base<hash, entry>;
    using const_iterator = iterator_base<const hash, const entry>;

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, slot_count()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, slot_count()); }
    iterator find(const K& key)
    {
        const int index = find_index(key);
        return index < 0 ? end() : iterator(this, index);
    }

    /// Removes the entry at it; its slot keeps the chain link under the deleted mark.
    void erase(iterator it)
    {
        assert(it != end());
        entry* e = entry_at(it.index());
        e->first.~K();
        e->second.~V();
        e->hash_value = DELETED;
        --m_table->entry_count;
    }

private:
    static entry* entry_in(table* t, int index)
    {
        return reinterpret_cast<entry*>(reinterpret_cast<char*>(t) + ENTRIES_OFFSET) + index;
    }
    entry* entry_at(int index) const { return entry_in(m_table, index); }
    bool is_live(int index) const
    {
        const entry* e = entry_at(index);
        return e->next_in_chain != EMPTY && e->hash_value != DELETED;
    }

    static int hash_of(const K& key)
    {
        const int h = static_cast<int>(F()(key));
        return h == DELETED ? DELETED_STAND_IN : h;
    }

    static void destroy(entry* e)
    {
        if (e->next_in_chain != EMPTY && e->hash_value != DELETED)
        {
            e->first.~K();
            e->second.~V();
        }
    }

    /// Moves the live entries into a new table of slots slots (a power of two), dropping the
    /// erased ones.
    void rebuild(int slots)
    {
        table* old = m_table;
        m_table = static_cast<table*>(
            malloc_internal(ENTRIES_OFFSET + sizeof(entry) * static_cast<std::size_t>(slots)));
        m_table->entry_count = 0;
        m_table->size_mask = slots - 1;
        m_table->used_count = 0;
        for (int i = 0; i < slots; ++i)
        {
            entry_at(i)->next_in_chain = EMPTY;
        }
        if (old == nullptr)
        {
            return;
        }
        for (int i = 0; i <= old->size_mask; ++i)
        {
            entry* e = entry_in(old, i);
            if (e->next_in_chain != EMPTY && e->hash_value != DELETED)
            {
                ++m_table->entry_count;
                insert(e->first, e->second, e->hash_value);
            }
            destroy(e);
        }
        free_internal(old);
    }

    /// Makes room for one more entry: past two-thirds of the slots in use the table doubles,
    /// or, when erased entries fill most of those, is rebuilt at its size without them; either
    /// way an empty slot is left for insert to find.
    void check_expand()
    {
        if (m_table == nullptr)
        {
            set_raw_capacity(8);
            return;
        }
        const int slots = m_table->size_mask + 1;
        if (m_table->used_count * 3 > slots * 2)
        {
            rebuild(m_table->entry_count * 3 > slots * 2 ? slots * 2 : slots);
        }
    }

    // Places an entry whose slot the entry count already accounts for.
    void insert(const K& key, const V& value, int h)
    {
        const int mask = m_table->size_mask;
        const int natural = h & mask;
        entry* home = entry_at(natural);
        if (home->next_in_chain == EMPTY)
        {
            ++m_table->used_count;
            construct(home, key, value, h, END_OF_CHAIN);
            return;
        }
        if (home->hash_value == DELETED)
        {
            construct(home, key, value, h, home->next_in_chain);
            return;
        }
        int free = natural;
        do
        {
            free = (free + 1) & mask;
        } while (entry_at(free)->next_in_chain != EMPTY);
        entry* spare = entry_at(free);
        ++m_table->used_count;
        const int occupantHome = home->hash_value & mask;
        // The occupant moves to the free slot keeping its link.
        construct(spare, home->first, home->second, home->hash_value, home->next_in_chain);
        home->first.~K();
        home->second.~V();
        if (occupantHome == natural)
        {
            construct(home, key, value, h, free);
            return;
        }
        int previous = occupantHome;
        while (entry_at(previous)->next_in_chain != natural)
        {
            previous = entry_at(previous)->next_in_chain;
        }
        entry_at(previous)->next_in_chain = free;
        construct(home, key, value, h, END_OF_CHAIN);
    }

    static void construct(entry* e, const K& key, const V& value, int h, int next)
    {
        new (&e->first) K(key);
        new (&e->second) V(value);
        e->hash_value = h;
        e->next_in_chain = next;
    }

    table* m_table = nullptr;
};

}  // namespace quire
