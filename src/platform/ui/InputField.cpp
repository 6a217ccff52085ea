// The input field: focus, typing and backspace by UTF-8 characters, the character limit, the
// caret's blink.
#include "ui/InputField.h"

#include <cmath>

#include "core/Time.h"
#include "core/World.h"
#include "ui/EventSystem.h"

namespace engine {
namespace {
bool IsContinuation(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

size_t CountCharacters(const std::string& s) {
  size_t n = 0;
  for (char ch : s) n += IsContinuation(ch) ? 0 : 1;
  return n;
}

// The first `limit` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& s, size_t limit) {
  size_t n = 0, i = 0;
  for (; i < s.size(); ++i) {
    if (!IsContinuation(s[i])) {
      if (n == limit) break;
      ++n;
    }
  }
  return s.substr(0, i);
}

std::string WithoutLineBreaks(const std::string& s) {
  std::string out;
  for (char ch : s)
    if (ch != '\n' && ch != '\r') out += ch;
  return out;
}
}  // namespace

InputField::InputField(const InputField& o)
    : Selectable(o),
      textComponent(o.textComponent),
      placeholder(o.placeholder),
      characterLimit(o.characterLimit),
      submit(o.submit),
      text_(o.text_) {}

void InputField::Awake() {
  // A text given by the description obeys the same rules as a typed one.
  text_ = Allowed(text_);
  Refresh();
}

void InputField::text(const std::string& value) { Change(value); }

void InputField::Type(const std::string& typed) { Change(text_ + typed); }

void InputField::Backspace() {
  if (text_.empty()) return;
  size_t i = text_.size() - 1;
  while (i > 0 && IsContinuation(text_[i])) --i;
  Change(text_.substr(0, i));
}

void InputField::Submit() {
  if (Selectable* s = submit.Get()) s->Press();
}

std::string InputField::Allowed(const std::string& value) const {
  std::string allowed = WithoutLineBreaks(value);
  if (characterLimit > 0 && CountCharacters(allowed) > static_cast<size_t>(characterLimit))
    allowed = FirstCharacters(allowed, static_cast<size_t>(characterLimit));
  return allowed;
}

void InputField::Change(const std::string& typed) {
  std::string value = Allowed(typed);
  if (value == text_) return;
  text_ = std::move(value);
  Refresh();
  onValueChanged(text_);
}

void InputField::Refresh() {
  if (Label* l = textComponent.Get()) l->text(text_);
  if (Label* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

bool InputField::IsFocused() const {
  World* w = GetWorld();
  return w && IsPressable() && EventSystem::Of(*w).SelectedObject() == ObjectPtr();
}

bool InputField::CaretVisible() const { return IsFocused() && std::fmod(Time::RealTime(), 1.0) < 0.5; }

void InputField::Reflect(TypeBuilder<InputField>& t) {
  t.Inherit<Selectable>()
      .Field("text", &InputField::text_)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("submit", &InputField::submit);
}

}  // namespace engine
