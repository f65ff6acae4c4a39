#pragma once
// A sequence kept in chunks of at most kChunk elements, with the chunk sizes in a Fenwick
// tree beside them: access by index walks the tree, and an insert or erase in the middle
// moves at most one chunk's elements. With n elements an insert costs O(kChunk + log n)
// (a chunk split, once per kChunk / 2 inserts, O(n / kChunk)) instead of O(n), so a list
// of a million sorted items takes new ones in the middle at a steady cost.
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
            m_bTreeStale = true;
            if constexpr (kKeepsLasts)
                m_lasts.emplace_back();
        }
        auto [c, k] = i == m_size ? std::pair<size_t, size_t>{m_chunks.size() - 1, Size(m_chunks.back())} : Locate(i);
        Chunk& chunk = m_chunks[c];
        chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(k), std::move(value));
        ++m_size;
        Add(c, 1);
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
        Add(c, -1);
        if (chunk.empty()) {
            m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(c));
            m_bTreeStale = true;
            if constexpr (kKeepsLasts)
                m_lasts.erase(m_lasts.begin() + static_cast<std::ptrdiff_t>(c));
        } else {
            Fence(c);
        }
    }

    void clear()
    {
        m_chunks.clear();
        m_tree.clear();
        m_bTreeStale = false;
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
        return Start(c) + static_cast<size_t>(it - chunk->begin());
    }

private:
    static size_t Size(const Chunk& chunk) { return static_cast<size_t>(chunk.size()); }

    // Chunk and place in it of element i < size().
    std::pair<size_t, size_t> Locate(size_t i) const
    {
        Tree();
        // Down the tree: the last chunk whose start is at most i.
        size_t c = 0, rest = i;
        for (size_t step = m_topStep; step > 0; step >>= 1) {
            if (c + step < m_tree.size() && m_tree[c + step] <= rest) {
                c += step;
                rest -= m_tree[c];
            }
        }
        return {c, rest};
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
        m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(upper));
        m_bTreeStale = true;
        if constexpr (kKeepsLasts)
            m_lasts.insert(m_lasts.begin() + static_cast<std::ptrdiff_t>(c + 1), T());
        Fence(c);
        Fence(c + 1);
    }

    // Chunk sizes in a Fenwick tree (m_tree[k] sums the sizes of chunks k - lowbit(k)
    // to k - 1): a chunk's start and the chunk of an index in O(log chunks). A change in
    // the chunks themselves (a split, a chunk added or gone) rebuilds it on next use,
    // once per hundreds of inserts.
    void Tree() const
    {
        if (!m_bTreeStale && m_tree.size() == m_chunks.size() + 1)
            return;
        const size_t n = m_chunks.size();
        m_tree.assign(n + 1, 0);
        for (size_t k = 1; k <= n; ++k) {
            m_tree[k] += Size(m_chunks[k - 1]);
            const size_t parent = k + (k & (0 - k));
            if (parent <= n)
                m_tree[parent] += m_tree[k];
        }
        m_topStep = 1;
        while (m_topStep * 2 <= n)
            m_topStep *= 2;
        m_bTreeStale = false;
    }

    void Add(size_t c, int iDelta)
    {
        if (m_bTreeStale)
            return; // rebuilt from the sizes when next read
        for (size_t k = c + 1; k < m_tree.size(); k += k & (0 - k))
            m_tree[k] += static_cast<size_t>(iDelta); // wraps back for -1
    }

    size_t Start(size_t c) const
    {
        Tree();
        size_t start = 0;
        for (size_t k = c; k > 0; k -= k & (0 - k))
            start += m_tree[k];
        return start;
    }

    void Fence(size_t c)
    {
        if constexpr (kKeepsLasts)
            m_lasts[c] = m_chunks[c].back();
    }

    // A plain type's chunk ends are copied side by side, so that LowerBound's search over
    // the chunks reads one array instead of one chunk's memory at each step.
    static constexpr bool kKeepsLasts = std::is_trivially_copyable_v<T>;

    std::vector<Chunk> m_chunks;        // none empty
    mutable std::vector<size_t> m_tree; // see Tree()
    mutable size_t m_topStep = 0;
    mutable bool m_bTreeStale = false;
    std::vector<T> m_lasts; // with kKeepsLasts: each chunk's last element
    size_t m_size = 0;
};

} // namespace core
