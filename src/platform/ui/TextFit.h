// Fitting a label's text into its rectangle: the runs shrink together, down to a smallest size,
// and text that still does not fit is cut and ends with an ellipsis. The fitting only asks
// whether a candidate fits, so it works with whatever lays text out (the renderer's painter).
#pragma once
#include <functional>
#include <vector>

#include "ui/Label.h"

namespace engine {

// Whether runs laid out in the label's rectangle stay inside it.
using RunsFit = std::function<bool(const std::vector<TextRun>&)>;

// The runs as they should be drawn: unchanged when they fit; else scaled down by one factor, no
// further than `minScale` (0..1); else at `minScale` with as many characters as fit followed by
// "…". Text too long for even the ellipsis alone gives the ellipsis alone.
std::vector<TextRun> FitRuns(const std::vector<TextRun>& runs, float minScale, const RunsFit& fits);

}  // namespace engine
