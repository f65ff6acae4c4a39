/*
 * Checks core::ChunkedVector by making the same changes to it and to a std::vector and comparing
 * the two as they go. One helper runs random inserts, erases and clears for both int and Text
 * elements, the latter held in QList chunks. A separate test keeps a sorted sequence and compares
 * LowerBound with std::lower_bound. Seeds are fixed, so a failing step number can be reproduced.
 */
#include "core/ChunkedVector.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

// Random inserts, erases and lookups in a small-chunked sequence, against a plain vector:
// chunks fill, split and empty many times over.
template <typename Value, typename Chunked>
void ExpectSameAsVector(Chunked& chunked, unsigned seed)
{
    std::vector<int> plain;
    std::mt19937 random(seed);
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = random() % 10;
        // Six steps in ten insert, three erase and one clears. An empty sequence gets an insert
        // whatever op says, which also keeps the modulo by size below from dividing by zero.
        if (op < 6 || plain.empty()) {
            // The + 1 lets the index equal the size, so appending is covered too.
            const size_t i = random() % (plain.size() + 1);
            const int v = static_cast<int>(random());
            plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(i), v);
            chunked.insert(i, Value(v));
        } else if (op < 9) {
            const size_t i = random() % plain.size();
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(i));
            chunked.erase(i);
        } else {
            chunked.clear();
            plain.clear();
        }
        ASSERT_EQ(chunked.size(), plain.size()) << "step " << step;
        if (!plain.empty()) {
            const size_t i = random() % plain.size();
            ASSERT_EQ(std::as_const(chunked)[i], plain[i]) << "step " << step << ", element " << i;
        }
    }
    for (size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(std::as_const(chunked)[i], plain[i]) << "element " << i;
}

using Sequence = core::ChunkedVector<int, 8>;

TEST(ChunkedVector, KeepsTheOrderOfAPlainVector)
{
    Sequence numbers;
    ExpectSameAsVector<int>(numbers, 1);
}

// The int constructor lets the helper build elements with Value(v), and operator== lets it compare
// them with the plain ints.
struct Text {
    explicit Text(int v) : s(QString::number(v)) {}
    bool operator==(int v) const { return s == QString::number(v); }
    QString s;
};
} // namespace
// The macro specialises a Qt template at global scope, so the unnamed namespace is closed around
// it. It has to come before QList<Text> is first used, and lets QList move elements as raw memory.
Q_DECLARE_TYPEINFO(Text, Q_RELOCATABLE_TYPE);
namespace {

TEST(ChunkedVector, QListChunksOfTextsKeepTheOrderToo)
{
    core::ChunkedVector<Text, 8, QList<Text>> texts;
    ExpectSameAsVector<Text>(texts, 2);
}

TEST(ChunkedVector, LowerBoundFindsThePlaceInAnOrderedSequence)
{
    Sequence numbers;
    EXPECT_EQ(numbers.LowerBound([](int v) { return v < 5; }), 0u);
    std::vector<int> sorted;
    std::mt19937 random(3);
    for (int i = 0; i < 500; ++i) {
        const int v = static_cast<int>(random() % 300); // repeats among them
        // The result is the first index where the predicate is false. With e < v a repeated value
        // goes in front of its equals.
        const size_t k = numbers.LowerBound([v](int e) { return e < v; });
        ASSERT_EQ(k, static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin()));
        numbers.insert(k, v);
        sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(k), v);
    }
    EXPECT_EQ(numbers.LowerBound([](int e) { return e < 1000; }), numbers.size());
    EXPECT_EQ(numbers.LowerBound([](int e) { return e < -1; }), 0u);

    // Chunks emptied, chunk ends removed, and values raised in place within the order.
    for (int i = 0; i < 400; ++i) {
        const size_t j = random() % sorted.size();
        if (i % 4 == 0) {
            // Raising an element to its right neighbour's value, or the last one by 5, keeps the
            // order LowerBound relies on.
            const int v = j + 1 < sorted.size() ? sorted[j + 1] : sorted[j] + 5;
            sorted[j] = v;
            numbers.set(j, v);
        } else {
            sorted.erase(sorted.begin() + static_cast<std::ptrdiff_t>(j));
            numbers.erase(j);
        }
        const int v = static_cast<int>(random() % 310);
        ASSERT_EQ(numbers.LowerBound([v](int e) { return e < v; }),
                  static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin()))
            << "step " << i;
    }
}

} // namespace
