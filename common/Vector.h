#pragma once

// Compact growable array with explicit limits: 16-bit count and capacity, an
// optional maximum count, optional fixed storage that never moves, growth by
// 8 elements on append, and a sorted flag kept by sort() and find().
//
// Elements are real C++ objects: they are copy- or move-constructed into the
// storage and destroyed when removed, so elements that own resources (strings)
// are safe to keep. New elements made by itemAt() and resize() are
// value-initialised (T()), which is the element type's initialiser.
//
// sort() and find() take a key function; without one they use the element
// type's `vectorKey(const T&)` found by argument-dependent lookup.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class Vector
{
public:
    static constexpr uint16_t GrowStep = 8;
    static constexpr uint32_t MaxCount = 65535;

    // Empty, with storage for 8 elements (capacity 0 when the allocator
    // fails).
    Vector() { allocate(GrowStep); }

    // Storage for `capacity` elements, chosen by the owner, with an upper
    // bound (0 = none) and, when `fixed`, storage that never moves.
    Vector(uint16_t capacity, uint16_t maximumCount, bool fixed)
        : m_maximum(maximumCount), m_flags(fixed ? FlagFixed : 0)
    {
        allocate(capacity);
    }

    // Deep copy: storage of the source's capacity, the source's count,
    // maximum, sorted and fixed flags. Empty with capacity 0 when the
    // allocator fails.
    Vector(const Vector &other)
        : m_maximum(other.m_maximum), m_flags(other.m_flags)
    {
        if (!allocate(other.m_capacity))
            return;
        for (uint16_t i = 0; i < other.m_count; ++i)
            new (m_items + i) T(other.m_items[i]);
        m_count = other.m_count;
    }

    Vector(Vector &&other) noexcept
        : m_items(other.m_items), m_count(other.m_count), m_capacity(other.m_capacity),
          m_maximum(other.m_maximum), m_flags(other.m_flags)
    {
        other.m_items = nullptr;
        other.m_count = other.m_capacity = 0;
        other.m_flags &= ~FlagSorted;
    }

    Vector &operator=(const Vector &other)
    {
        if (this != &other) {
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }

    Vector &operator=(Vector &&other) noexcept
    {
        if (this != &other) {
            Vector taken(std::move(other));
            swap(taken);
        }
        return *this;
    }

    ~Vector()
    {
        destroyAll();
        std::free(m_items);
    }

    void swap(Vector &other) noexcept
    {
        std::swap(m_items, other.m_items);
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_maximum, other.m_maximum);
        std::swap(m_flags, other.m_flags);
    }

    int count() const { return m_count; }
    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    int capacity() const { return m_capacity; }
    int maximumCount() const { return m_maximum; }
    bool isSorted() const { return (m_flags & FlagSorted) != 0; }
    bool isFixed() const { return (m_flags & FlagFixed) != 0; }

    // Adds an element at the end; false when the vector cannot grow (fixed
    // and full, at its maximum, 65535 elements, or out of memory), leaving
    // it unchanged.
    bool append(const T &value)
    {
        if (m_count == m_capacity) {
            // The value may be one of ours, which moves when we grow.
            T copy(value);
            if (!growForAppend())
                return false;
            new (m_items + m_count) T(std::move(copy));
        } else {
            new (m_items + m_count) T(value);
        }
        ++m_count;
        m_flags &= ~FlagSorted;
        return true;
    }

    bool append(T &&value)
    {
        if (m_count == m_capacity && !growForAppend())
            return false;
        new (m_items + m_count) T(std::move(value));
        ++m_count;
        m_flags &= ~FlagSorted;
        return true;
    }

    // The element at index, growing the vector to index + 1 elements when
    // needed (new elements value-initialised). Null when it cannot grow that
    // far (fixed storage, maximum count, 65535 elements, out of memory or a
    // negative index); callers must check.
    T *itemAt(int index)
    {
        if (index < 0)
            return nullptr;
        if (index < m_count)
            return m_items + index;
        const uint32_t wanted = uint32_t(index) + 1;
        if (isFixed() || wanted > MaxCount || (m_maximum != 0 && m_maximum < wanted))
            return nullptr;
        if (m_capacity < wanted && !reallocate(uint16_t(wanted)))
            return nullptr;
        for (uint32_t i = m_count; i < wanted; ++i)
            new (m_items + i) T();
        m_count = uint16_t(wanted);
        m_flags &= ~FlagSorted;
        return m_items + index;
    }

    // Read access. An index outside [0, count) yields the first element;
    // an empty vector yields a value-initialised element that lives as long
    // as the program.
    const T &at(int index) const
    {
        if (m_count == 0)
            return emptyElement();
        if (index < 0 || index >= m_count)
            index = 0;
        return m_items[index];
    }

    // Unchecked access for indices known to be in range.
    T &operator[](int index) { return m_items[index]; }
    const T &operator[](int index) const { return m_items[index]; }

    T *data() { return m_items; }
    const T *data() const { return m_items; }
    T *begin() { return m_items; }
    T *end() { return m_items + m_count; }
    const T *begin() const { return m_items; }
    const T *end() const { return m_items + m_count; }

    // Sets the count to n: refused (false) with fixed storage or when the
    // maximum count is below n. Elements past n are destroyed; storage grows
    // to exactly n when smaller; new elements are value-initialised.
    bool resize(int n)
    {
        if (n < 0 || uint32_t(n) > MaxCount || isFixed() || (m_maximum != 0 && m_maximum < n))
            return false;
        if (n < m_count) {
            for (int i = n; i < m_count; ++i)
                m_items[i].~T();
            m_count = uint16_t(n);
            return true;
        }
        if (m_capacity < n && !reallocate(uint16_t(n)))
            return false;
        for (int i = m_count; i < n; ++i)
            new (m_items + i) T();
        if (n > m_count)
            m_flags &= ~FlagSorted;
        m_count = uint16_t(n);
        return true;
    }

    // Removes the element at index; the later ones move up. False for an
    // index outside the elements.
    bool removeAt(int index)
    {
        if (index < 0 || index >= m_count)
            return false;
        for (int i = index; i + 1 < m_count; ++i)
            m_items[i] = std::move(m_items[i + 1]);
        m_items[--m_count].~T();
        return true;
    }

    // Destroys every element. Growable storage is freed; fixed storage stays
    // (it must never move, and the owner keeps using it).
    void clear()
    {
        destroyAll();
        m_count = 0;
        m_flags &= ~FlagSorted;
        if (!isFixed()) {
            std::free(m_items);
            m_items = nullptr;
            m_capacity = 0;
        }
    }

    // Shell sort into ascending key order (gaps count/2, count/4, ..., 1);
    // equal keys are never swapped. Sets the sorted flag.
    template <typename KeyOf, typename Less = std::less<>>
    void sort(KeyOf keyOf, Less less = Less())
    {
        for (int gap = m_count / 2; gap > 0; gap /= 2) {
            for (int p = gap; p < m_count; ++p) {
                for (int j = p; j >= gap && less(keyOf(m_items[j]), keyOf(m_items[j - gap])); j -= gap) {
                    using std::swap;
                    swap(m_items[j], m_items[j - gap]);
                }
            }
        }
        m_flags |= FlagSorted;
    }

    void sort()
    {
        sort([](const T &item) { return vectorKey(item); });
    }

    // Binary search for the element with the given key, sorting first when
    // the sorted flag is clear. Null when none has it.
    template <typename Key, typename KeyOf, typename Less = std::less<>>
    T *find(const Key &key, KeyOf keyOf, Less less = Less())
    {
        if (m_count == 0)
            return nullptr;
        if (!isSorted())
            sort(keyOf, less);
        int low = 0;
        int high = m_count - 1;
        while (true) {
            const int middle = (low + high) / 2;
            const auto &middleKey = keyOf(m_items[middle]);
            if (less(key, middleKey)) {
                high = middle - 1;
            } else if (less(middleKey, key)) {
                low = middle + 1;
            } else {
                return m_items + middle;
            }
            if (high < low)
                return nullptr;
        }
    }

    template <typename Key>
    T *find(const Key &key)
    {
        return find(key, [](const T &item) { return vectorKey(item); });
    }

private:
    enum : uint8_t { FlagSorted = 0x01, FlagFixed = 0x02 };

    static const T &emptyElement()
    {
        static const T empty{};
        return empty;
    }

    bool allocate(uint16_t capacity)
    {
        if (capacity == 0)
            return true;
        m_items = static_cast<T *>(std::malloc(sizeof(T) * capacity));
        m_capacity = m_items ? capacity : 0;
        return m_items != nullptr;
    }

    // Moves the elements into storage of exactly newCapacity elements.
    bool reallocate(uint16_t newCapacity)
    {
        T *items;
        if constexpr (std::is_trivially_copyable<T>::value) {
            items = static_cast<T *>(std::realloc(m_items, sizeof(T) * newCapacity));
            if (!items)
                return false;
        } else {
            items = static_cast<T *>(std::malloc(sizeof(T) * newCapacity));
            if (!items)
                return false;
            for (uint16_t i = 0; i < m_count; ++i) {
                new (items + i) T(std::move(m_items[i]));
                m_items[i].~T();
            }
            std::free(m_items);
        }
        m_items = items;
        m_capacity = newCapacity;
        return true;
    }

    bool growForAppend()
    {
        if (isFixed() || m_count >= MaxCount)
            return false;
        uint32_t grown = uint32_t(m_count) + GrowStep;
        if (m_maximum != 0) {
            if (m_capacity >= m_maximum)
                return false;
            if (grown > m_maximum)
                grown = m_maximum;
        }
        if (grown > MaxCount)
            grown = MaxCount;
        return reallocate(uint16_t(grown));
    }

    void destroyAll()
    {
        if (!std::is_trivially_destructible<T>::value) {
            for (uint16_t i = 0; i < m_count; ++i)
                m_items[i].~T();
        }
    }

    T *m_items = nullptr;
    uint16_t m_count = 0;
    uint16_t m_capacity = 0;
    uint16_t m_maximum = 0;
    uint8_t m_flags = 0;
};
