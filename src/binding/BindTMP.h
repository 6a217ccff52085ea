// A rich text label whose text holds {{key}} placeholders filled from the data context.
#pragma once
#include "binding/BindLabel.h"
#include "ui/RichText.h"

class BindTMP : public BindLabel<engine::RichText> {
 public:
  static void Reflect(engine::TypeBuilder<BindTMP>&) {}
};
