/*
 * Picks a plot scale by searching an ascending list, and moves between scales by a clamped index.
 */
#include "pictures/PlotScale.h"

#include <algorithm>
#include <cmath>

namespace pictures {

int ScaleIndexFor(double farthestNm)
{
    // Written as a negation so that NaN, which fails every comparison, is caught too.
    if (!(farthestNm > 0))
        return 0;
    for (size_t i = 0; i < kPlotScalesNm.size(); ++i)
        if (farthestNm <= kPlotScalesNm[i])
            return static_cast<int>(i);
    return static_cast<int>(kPlotScalesNm.size()) - 1;
}

int StepScale(int index, int steps)
{
    const int last = static_cast<int>(kPlotScalesNm.size()) - 1;
    return std::clamp(index + steps, 0, last);
}

} // namespace pictures
