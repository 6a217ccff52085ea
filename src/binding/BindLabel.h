// The common part of the two label views, BindText (plain label) and BindTMP (rich text label):
// the label on the same object keeps its first text as the template, and every bind rebuilds the
// label's text from that template with the placeholders of PlaceholderText filled from the context.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>

#include "binding/DataContext.h"
#include "binding/IBindable.h"
#include "binding/PlaceholderText.h"
#include "core/Component.h"
#include "core/Reflection.h"

template <class LabelT>
class BindLabel : public engine::Component, public IBindable {
 public:
  // Label views follow every key.
  const std::string* key() const override { return nullptr; }

  void Bind(DataContext& context) override {
    if (!m_OriginalText) {
      m_Text = GetComponent<LabelT>();
      if (!m_Text)
        throw std::logic_error("a label view on '" + GetObject().Path() + "' needs its label on the same object");
      m_OriginalText = m_Text->text();
    }
    if (std::optional<std::string> filled = PlaceholderText::Fill(*m_OriginalText, context); filled && m_Text)
      m_Text->text(*filled);
  }

 protected:
  std::optional<std::string> m_OriginalText;
  engine::Ref<LabelT> m_Text;
};
