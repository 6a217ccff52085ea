// Shrink-to-fit and ellipsis (see TextFit.h).
#include "ui/TextFit.h"

#include <algorithm>

#include "core/Utf8.h"

namespace engine {
namespace {
constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026
constexpr int kScaleSteps = 8;                      // halvings of the scale interval searched

std::vector<TextRun> Scaled(std::vector<TextRun> runs, float scale) {
  for (TextRun& r : runs) r.fontSize *= scale;
  return runs;
}

// The first `keep` characters of all runs together, then the ellipsis (in the style of the last
// run kept).
std::vector<TextRun> Cut(const std::vector<TextRun>& runs, size_t keep) {
  std::vector<TextRun> out;
  for (const TextRun& r : runs) {
    const std::vector<size_t> starts = Utf8::CharacterStarts(r.text);
    TextRun part = r;
    if (starts.size() >= keep) {
      part.text = r.text.substr(0, keep < starts.size() ? starts[keep] : r.text.size());
      // No blank before the ellipsis.
      part.text.erase(part.text.find_last_not_of(' ') + 1);
      part.text += kEllipsis;
      out.push_back(part);
      return out;
    }
    keep -= starts.size();
    out.push_back(part);
  }
  return out;
}

size_t Characters(const std::vector<TextRun>& runs) {
  size_t n = 0;
  for (const TextRun& r : runs) n += Utf8::CharacterStarts(r.text).size();
  return n;
}
}  // namespace

std::vector<TextRun> FitRuns(const std::vector<TextRun>& runs, float minScale, const RunsFit& fits) {
  if (runs.empty() || fits(runs)) return runs;
  minScale = std::clamp(minScale, 0.01f, 1.0f);
  const std::vector<TextRun> smallest = Scaled(runs, minScale);
  if (fits(smallest)) {
    // The largest scale that fits, between minScale (fits) and 1 (does not).
    float lo = minScale, hi = 1;
    for (int i = 0; i < kScaleSteps; ++i) {
      const float mid = (lo + hi) * 0.5f;
      (fits(Scaled(runs, mid)) ? lo : hi) = mid;
    }
    return Scaled(runs, lo);
  }
  // The most characters that fit with the ellipsis after them.
  size_t lo = 0, hi = Characters(smallest);
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (fits(Cut(smallest, mid))) lo = mid;
    else hi = mid - 1;
  }
  return Cut(smallest, lo);
}

}  // namespace engine
