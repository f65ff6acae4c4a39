#pragma once
// A sequence kept in chunks of at most kChunk elements, with the index of each chunk's
// first element beside them: access by index is a binary search over the chunks, and an
// insert or erase in the middle moves at most one chunk's elements and the chunk starts
// after it. With n elements an insert costs O(kChunk + n / kChunk) small moves instead of
// O(n), so a list of a million sorted items takes new ones in the middle at a steady cost.
#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace core {

// Chunk: std::vector<T>, or QList<T> for a type Qt may move with memmove (such as a
// struct holding a QString, declared Q_RELOCATABLE_TYPE), which makes inserts cheaper.
template <typename T, size_t kChunk = 512, typename Chunk = std::vector<T>>
class ChunkedVector {
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // For a type kept beside the chunks (see m_lasts), elements change through set().
    T& operator[](size_t i)
    {
        static_assert(!kKeepsLasts, "set() keeps the copy of a chunk's last element");
        const auto [c, k] = Locate(i);
        return m_chunks[c][k];
    }
    const T& operator[](size_t i) const
    {
        const auto [c, k] = Locate(i);
        return m_chunks[c][k];
    }

    void set(size_t i, T value)
    {
        const auto [c, k] = Locate(i);
        m_chunks[c][k] = std::move(value);
        if (k + 1 == Size(m_chunks[c]))
            Fence(c);
    }

    void push_back(T value) { insert(m_size, std::move(value)); }

    // Inserts before position i; i == size() appends.
    void insert(size_t i, T value)
    {
        i = std::min(i, m_size);
        if (m_chunks.empty() || (i == m_size && Size(m_chunks.back()) >= kChunk)) {
            // Appending to a full last chunk opens a new one, so a list built in order
            // keeps full chunks.
            m_chunks.emplace_back();
            m_chunks.back().reserve(kChunk + 1);
            m_starts.push_back(m_size);
            if constexpr (kKeepsLasts)
                m_lasts.emplace_back();
        }
        auto [c, k] = i == m_size ? std::pair<size_t, size_t>{m_chunks.size() - 1, Size(m_chunks.back())} : Locate(i);
        Chunk& chunk = m_chunks[c];
        chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(k), std::move(value));
        ++m_size;
        for (size_t j = c + 1; j < m_starts.size(); ++j)
            ++m_starts[j];
        if (Size(chunk) > kChunk)
            Split(c);
        else
            Fence(c);
    }

    void erase(size_t i)
    {
        const auto [c, k] = Locate(i);
        Chunk& chunk = m_chunks[c];
        chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(k));
        --m_size;
        for (size_t j = c + 1; j < m_starts.size(); ++j)
            --m_starts[j];
        if (chunk.empty()) {
            m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(c));
            m_starts.erase(m_starts.begin() + static_cast<std::ptrdiff_t>(c));
            if constexpr (kKeepsLasts)
                m_lasts.erase(m_lasts.begin() + static_cast<std::ptrdiff_t>(c));
        } else {
            Fence(c);
        }
    }

    void clear()
    {
        m_chunks.clear();
        m_starts.clear();
        m_lasts.clear();
        m_size = 0;
    }

    // The first position whose element is not before the sought one, for a sequence in
    // order: bBefore(element) is true for a prefix of the elements and false after it.
    template <typename Before>
    size_t LowerBound(Before bBefore) const
    {
        // The first chunk whose last element is not before; the answer lies in it.
        size_t c = 0;
        if constexpr (kKeepsLasts)
            c = static_cast<size_t>(std::partition_point(m_lasts.begin(), m_lasts.end(), bBefore) - m_lasts.begin());
        else
            c = static_cast<size_t>(std::partition_point(m_chunks.begin(), m_chunks.end(),
                                                         [&](const Chunk& ch) { return bBefore(ch.back()); })
                                    - m_chunks.begin());
        if (c == m_chunks.size())
            return m_size;
        const auto chunk = m_chunks.begin() + static_cast<std::ptrdiff_t>(c);
        const auto it = std::partition_point(chunk->begin(), chunk->end(), bBefore);
        return m_starts[c] + static_cast<size_t>(it - chunk->begin());
    }

private:
    static size_t Size(const Chunk& chunk) { return static_cast<size_t>(chunk.size()); }

    // Chunk and place in it of element i < size().
    std::pair<size_t, size_t> Locate(size_t i) const
    {
        const size_t c = static_cast<size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), i) - m_starts.begin()) - 1;
        return {c, i - m_starts[c]};
    }

    void Split(size_t c)
    {
        Chunk& chunk = m_chunks[c];
        const size_t half = Size(chunk) / 2;
        Chunk upper;
        upper.reserve(kChunk + 1);
        for (auto it = chunk.begin() + static_cast<std::ptrdiff_t>(half); it != chunk.end(); ++it)
            upper.push_back(std::move(*it));
        chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(half), chunk.end());
        const size_t start = m_starts[c] + half;
        m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(upper));
        m_starts.insert(m_starts.begin() + static_cast<std::ptrdiff_t>(c + 1), start);
        if constexpr (kKeepsLasts)
            m_lasts.insert(m_lasts.begin() + static_cast<std::ptrdiff_t>(c + 1), T());
        Fence(c);
        Fence(c + 1);
    }

    void Fence(size_t c)
    {
        if constexpr (kKeepsLasts)
            m_lasts[c] = m_chunks[c].back();
    }

    // A plain type's chunk ends are copied side by side, so that LowerBound's search over
    // the chunks reads one array instead of one chunk's memory at each step.
    static constexpr bool kKeepsLasts = std::is_trivially_copyable_v<T>;

    std::vector<Chunk> m_chunks;  // none empty
    std::vector<size_t> m_starts;          // index of each chunk's first element
    std::vector<T> m_lasts;                // with kKeepsLasts: each chunk's last element
    size_t m_size = 0;
};

} // namespace core
