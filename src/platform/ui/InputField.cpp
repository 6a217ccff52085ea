// The input field: focus, typing and backspace by UTF-8 characters, the character limit, the
// caret's blink.
#include "ui/InputField.h"

#include <stddef.h>
#include <cmath>
#include <utility>
#include <vector>

#include "core/Time.h"
#include "core/Utf8.h"
#include "core/World.h"
#include "ui/EventSystem.h"

namespace engine {
namespace {
// The first `limit` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& s, size_t limit) {
  const std::vector<size_t> starts = Utf8::CharacterStarts(s);
  // The entries are byte offsets, so the cut falls between characters, never inside a multi-byte
  // one: limit 2 cuts where the third character starts.
  return limit < starts.size() ? s.substr(0, starts[limit]) : s;
}

// Going byte by byte is sound in UTF-8, as no byte of a multi-byte character equals a line break.
std::string WithoutLineBreaks(const std::string& s) {
  std::string out;
  for (char ch : s)
    if (ch != '\n' && ch != '\r') out += ch;
  return out;
}
}  // namespace

void InputField::Awake() {
  // A text given by the description obeys the same rules as a typed one.
  _text = Allowed(_text);
  // Called directly rather than through Change, so the labels match the initial text without
  // raising onValueChanged.
  Refresh();
}

void InputField::text(const std::string& value) { Change(value); }

void InputField::Type(const std::string& typed) { Change(_text + typed); }

void InputField::Backspace() {
  if (_text.empty()) return;
  // The last character's start offset is the length to keep; the empty check above ensures there
  // is one.
  Change(_text.substr(0, Utf8::CharacterStarts(_text).back()));
}

void InputField::Submit() {
  if (Selectable* s = submit.Get()) s->Press();
}

std::string InputField::Allowed(const std::string& value) const {
  std::string allowed = WithoutLineBreaks(value);
  // Cut after the line breaks are gone, so they use up none of the limit: "a\nbcd" with limit 3
  // gives "abc".
  if (characterLimit > 0) allowed = FirstCharacters(allowed, static_cast<size_t>(characterLimit));
  return allowed;
}

void InputField::Change(const std::string& typed) {
  std::string value = Allowed(typed);
  // Compared after the rules are applied, so typing into a full field raises no signal.
  if (value == _text) return;
  _text = std::move(value);
  // The labels are updated before handlers run.
  Refresh();
  onValueChanged(_text);
}

void InputField::Refresh() {
  if (Label* l = textComponent.Get()) l->text(_text);
  if (Label* p = placeholder.Get()) p->SetEnabled(_text.empty());
}

bool InputField::IsFocused() const {
  World* w = GetWorld();
  // Focus is not stored here but derived from the event system's selection, so it ends as soon as
  // another object is selected or the field stops being pressable.
  return w && IsPressable() && EventSystem::Of(*w).SelectedObject() == ObjectPtr();
}

bool InputField::CaretVisible() const { return IsFocused() && std::fmod(Time::RealTime(), 1.0) < 0.5; }

void InputField::Reflect(TypeBuilder<InputField>& t) {
  t.Inherit<Selectable>()
      .Field("text", &InputField::_text)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("submit", &InputField::submit);
}

}  // namespace engine
