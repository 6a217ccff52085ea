// InputField: a one-line text entry. A press focuses it (it becomes the selected element); while
// it is focused, the text typed in each frame (World::Input()) goes into it and backspace takes
// the last character away, and Enter presses its submit element. Its text is shown by a label,
// and a placeholder label is shown while the text is empty.
#pragma once
#include <string>

#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Signal.h"
#include "ui/Label.h"
#include "ui/Selectable.h"

namespace engine {

class InputField : public Selectable {
 public:
  Ref<Label> textComponent;  // shows the text
  Ref<Label> placeholder;    // shown while the text is empty
  int characterLimit = 0;    // characters (not bytes); 0: no limit
  Ref<Selectable> submit;    // pressed by Enter while the field is focused (a form's button)

  Signal<const std::string&> onValueChanged;

  const std::string& text() const { return _text; }
  // Sets the text, cut to the character limit; line breaks are dropped.
  void text(const std::string& value);

  bool IsFocused() const;
  bool CaretVisible() const;  // blinks while focused

  // Typing, as the event system delivers it to the focused field.
  void Type(const std::string& typed);
  void Backspace();
  // Enter: presses the submit element, when there is one and it is pressable.
  void Submit();

  void Awake() override;
  static void Reflect(TypeBuilder<InputField>& t);

 protected:
  void OnPressed() override {}  // being selected is being focused

 private:
  // The value without line breaks, cut to the character limit.
  std::string Allowed(const std::string& value) const;
  void Change(const std::string& typed);
  void Refresh();
  std::string _text;
};

}  // namespace engine
