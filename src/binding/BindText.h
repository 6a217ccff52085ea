// A plain text label whose text holds {{key}} placeholders filled from the data context.
#pragma once
#include "binding/BindLabel.h"
#include "ui/Label.h"

class BindText : public BindLabel<engine::Text> {
 public:
  static void Reflect(engine::TypeBuilder<BindText>&) {}
};
