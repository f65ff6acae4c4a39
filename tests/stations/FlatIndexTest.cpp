// The MMSI index of the store against a plain map, through many inserts and removals
// (removal shifts entries back: every key must stay reachable).
#include "stations/FlatIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

TEST(FlatIndex, AgreesWithAMap)
{
    stations::FlatIndex index;
    std::map<std::uint32_t, int> reference;
    std::mt19937 rng(3);
    // Few distinct keys in a wide range, so that runs collide and removals shift.
    std::uniform_int_distribution<std::uint32_t> key(0, 3000);
    for (int step = 0; step < 200000; ++step) {
        const std::uint32_t k = key(rng) * 1000003u;
        if (rng() % 3 == 0) {
            index.erase(k);
            reference.erase(k);
        } else {
            index.set(k, step);
            reference[k] = step;
        }
        if (step % 5000 == 0) {
            ASSERT_EQ(index.size(), reference.size());
            for (std::uint32_t c = 0; c <= 3000; ++c) {
                const auto it = reference.find(c * 1000003u);
                ASSERT_EQ(index.find(c * 1000003u), it == reference.end() ? -1 : it->second) << step;
            }
        }
    }
    index.clear();
    EXPECT_EQ(index.find(reference.begin()->first), -1);
}
