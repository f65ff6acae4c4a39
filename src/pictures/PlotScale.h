#pragma once
// The plot's scales: the distance from the own ship to the outer range ring, in nautical
// miles, from a fixed list so that the ring labels stay round numbers.

#include <array>
#include <cstddef>
#include <vector>

namespace pictures {

inline constexpr std::array<double, 8> kPlotScalesNm{0.5, 1, 2, 5, 10, 20, 50, 100};

// Index of the smallest scale whose outer ring holds farthestNm; the largest scale when
// none does, the smallest when nothing is heard (farthestNm <= 0 or not a number).
int ScaleIndexFor(double farthestNm);
// The share of the stations a fitted scale holds: the farthest tenth (a station heard
// far off by a freak of propagation, or with a wrong position) is drawn at the edge.
inline constexpr double kFitShare = 0.9;
// Index of the smallest scale that holds kFitShare of the stations with these ranges (at
// least one of them); ranges that are not a number or negative do not count.
int FitScaleIndex(std::vector<double> rangesNm);
// The scale `steps` places from `index` (positive: farther), held to the list.
int StepScale(int index, int steps);
inline double ScaleNm(int index) { return kPlotScalesNm[static_cast<std::size_t>(StepScale(index, 0))]; }

} // namespace pictures
