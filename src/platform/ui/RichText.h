// RichText: a label whose text carries style tags, parsed into runs for the renderer:
//   <b>..</b> bold, <i>..</i> italic, <color=#RRGGBB>..</color> (also #RRGGBBAA, #RGB and the
//   names black, blue, green, grey, orange, purple, red, white, yellow), <size=60>..</size>
//   (also <size=150%>), <br> a line break.
// Tags nest; a tag that is not one of these, or is malformed, is shown as it stands; a closing
// tag with nothing open is dropped. A colour tag replaces the label's colour for its text,
// keeping the label's alpha as a factor, so fading the label fades every run.
#pragma once
#include <string>
#include <vector>

#include "core/Reflection.h"
#include "ui/Label.h"

namespace engine {

// The runs of a tagged text, starting from a base style (its text is ignored). Neighbouring
// pieces of the same style form one run.
std::vector<TextRun> ParseRichText(const std::string& text, const TextRun& base);

class RichText : public Label {
 public:
  std::vector<TextRun> Runs() const override;
  static void Reflect(TypeBuilder<RichText>& t) { t.Inherit<Label>(); }

 private:
  // The last parse, reused while the text and style stay the same.
  mutable std::string _parsedText;
  mutable TextRun _parsedBase;
  mutable std::vector<TextRun> _parsed;
  mutable bool _hasParse = false;
};

}  // namespace engine
