/*
 * Turns station ranges into an index of the fixed scale list and holds such an index inside the
 * list.
 */
#include "pictures/PlotScale.h"

#include <algorithm>
#include <cmath>

namespace pictures {

int ScaleIndexFor(double farthestNm)
{
    if (!(farthestNm > 0))
        return 0;
    for (size_t i = 0; i < kPlotScalesNm.size(); ++i)
        if (farthestNm <= kPlotScalesNm[i])
            return static_cast<int>(i);
    return static_cast<int>(kPlotScalesNm.size()) - 1;
}

int FitScaleIndex(std::vector<double> rangesNm)
{
    rangesNm.erase(
        std::remove_if(rangesNm.begin(), rangesNm.end(), [](double nm) { return !(std::isfinite(nm) && nm >= 0); }),
        rangesNm.end());
    if (rangesNm.empty())
        return ScaleIndexFor(0);
    // How many of the nearest ranges must fit: 25 ranges give floor(22.5) = 22, so the farthest
    // three may lie beyond the ring. The minimum of 1 keeps held - 1 from wrapping round when a
    // single range gives floor(0.9) = 0.
    const size_t held = std::max<size_t>(1, static_cast<size_t>(std::floor(kFitShare * double(rangesNm.size()))));
    std::nth_element(rangesNm.begin(), rangesNm.begin() + static_cast<std::ptrdiff_t>(held - 1), rangesNm.end());
    return ScaleIndexFor(rangesNm[held - 1]);
}

int StepScale(int index, int steps)
{
    const int last = static_cast<int>(kPlotScalesNm.size()) - 1;
    return std::clamp(index + steps, 0, last);
}

} // namespace pictures
