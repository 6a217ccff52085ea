// Text labels (see Label.h).
#include "ui/Label.h"

#include "core/ProcessState.h"

namespace engine {
namespace {
// Implements what labels share, a process-wide text scale, the style fields and plain text joined
// from the runs, together with the plain Text label. A subclass supplies Runs(), and can start
// from BaseRun() for the style.
float textScale = 1;
const bool registered = ProcessState::Register([] { textScale = 1; });
}  // namespace

float Label::TextScale() {
  (void)registered;
  return textScale;
}

// Zero, negative and NaN scales all fail the comparison and fall back to 1.
void Label::TextScale(float scale) { textScale = scale > 0 ? scale : 1; }

std::string Label::PlainText() const {
  std::string out;
  for (auto& r : Runs()) out += r.text;
  return out;
}

TextRun Label::BaseRun() const { return {"", color, fontSize, bold, italic}; }

void Label::Reflect(TypeBuilder<Label>& t) {
  t.Inherit<Graphic>()
      .Field("text", &Label::_text)
      .Field("fontSize", &Label::fontSize)
      .Field("alignment", &Label::alignment)
      .Field("bold", &Label::bold)
      .Field("italic", &Label::italic)
      .Field("wordWrap", &Label::wordWrap)
      .Field("outlineColor", &Label::outlineColor)
      .Field("outlineWidth", &Label::outlineWidth)
      .Field("minFontSize", &Label::minFontSize);
}

std::vector<TextRun> Text::Runs() const {
  // Empty text yields no runs at all, rather than one empty run.
  if (_text.empty()) return {};
  TextRun r = BaseRun();
  r.text = _text;
  return {r};
}

}  // namespace engine
