#pragma once
// MMSI -> station index, open addressing with linear probing in one array: a lookup
// touches one or two cache lines, where a node-based map chases pointers. Removal
// shifts the following entries back, so no tombstones build up over a long run.

#include <cstdint>
#include <vector>

namespace stations {

class FlatIndex {
public:
    int find(std::uint32_t key) const
    {
        if (m_slots.empty())
            return -1;
        for (std::size_t i = home(key);; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.value < 0)
                return -1;
            if (s.key == key)
                return s.value;
        }
    }

    // Sets the value of key, adding it when absent.
    void set(std::uint32_t key, int value)
    {
        if ((m_size + 1) * 2 > m_slots.size())
            grow();
        for (std::size_t i = home(key);; i = (i + 1) & m_mask) {
            Slot& s = m_slots[i];
            if (s.value < 0) {
                s = {key, value};
                ++m_size;
                return;
            }
            if (s.key == key) {
                s.value = value;
                return;
            }
        }
    }

    void erase(std::uint32_t key)
    {
        if (m_slots.empty())
            return;
        std::size_t i = home(key);
        for (;; i = (i + 1) & m_mask) {
            if (m_slots[i].value < 0)
                return;
            if (m_slots[i].key == key)
                break;
        }
        // Backward shift: move up each later entry of the run that may live in the hole.
        for (std::size_t j = (i + 1) & m_mask;; j = (j + 1) & m_mask) {
            const Slot& s = m_slots[j];
            if (s.value < 0)
                break;
            const std::size_t h = home(s.key);
            // s may fill the hole at i unless its home lies cyclically in (i, j].
            if (((j - h) & m_mask) >= ((j - i) & m_mask)) {
                m_slots[i] = s;
                i = j;
            }
        }
        m_slots[i].value = -1;
        --m_size;
    }

    void clear()
    {
        for (Slot& s : m_slots)
            s.value = -1;
        m_size = 0;
    }

    std::size_t size() const { return m_size; }

private:
    struct Slot {
        std::uint32_t key = 0;
        int value = -1; // -1: empty
    };

    // Fibonacci hashing: the top bits of the 64-bit product, which every key bit reaches.
    // MMSIs of a feed often step evenly (a fleet's series, a range of ones); the low bits of
    // a 32-bit product repeat over such steps and make long probe runs.
    std::size_t home(std::uint32_t key) const
    {
        return std::size_t((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }

    void grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        m_mask = m_slots.size() - 1;
        m_shift = 64;
        for (std::size_t n = m_slots.size(); n > 1; n >>= 1)
            --m_shift;
        m_size = 0;
        for (const Slot& s : old)
            if (s.value >= 0)
                set(s.key, s.value);
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    int m_shift = 64; // 64 - log2 of the slot count
    std::size_t m_size = 0;
};

} // namespace stations
