// Text labels: Label is what every label has (text, size, alignment, style, wrapping) and what
// the renderer reads, as runs of uniformly styled text; Text is the plain label, whose text is
// shown as it stands (RichText, in its own file, reads style tags).
#pragma once
#include <string>
#include <vector>

#include "core/Reflection.h"
#include "core/Types.h"
#include "ui/Graphic.h"
#include "ui/UiEnums.h"

namespace engine {

// A piece of text in one style.
struct TextRun {
  std::string text;
  Color color;
  float fontSize = 0;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

class Label : public Graphic {
 public:
  Label() { raycastTarget = false; }  // labels let presses through to what lies below

  float fontSize = 48;  // reference units
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool bold = false;
  bool italic = false;
  bool wordWrap = true;  // wrap at the rectangle's width; otherwise one line per '\n'
  Color outlineColor{0, 0, 0, 1};
  float outlineWidth = 0;  // 0: no outline
  // Above 0: text that does not fit the rectangle shrinks, down to this size, and is then cut
  // with an ellipsis (labels that show what the player wrote or earned). 0: drawn as it is.
  float minFontSize = 0;

  // Every label's size is multiplied by this (the player's larger-text setting); 1 by default. A
  // label that no longer fits its rectangle shrinks back, no further than its own size (or its
  // minFontSize), so larger text never spills out of a box.
  static float TextScale();
  static void TextScale(float scale);

  const std::string& text() const { return _text; }
  void text(const std::string& value) { _text = value; }

  // The text to draw, as runs in order; line breaks are '\n' inside the runs.
  virtual std::vector<TextRun> Runs() const = 0;
  // The text without any markup.
  std::string PlainText() const;

  // Alignment split for the renderer: 0 left / upper, 1 centre / middle, 2 right / lower.
  int HorizontalAlign() const { return static_cast<int>(alignment) % 3; }
  int VerticalAlign() const { return static_cast<int>(alignment) / 3; }

  static void Reflect(TypeBuilder<Label>& t);

 protected:
  TextRun BaseRun() const;
  std::string _text;
};

class Text : public Label {
 public:
  std::vector<TextRun> Runs() const override;
  static void Reflect(TypeBuilder<Text>& t) { t.Inherit<Label>(); }
};

}  // namespace engine
