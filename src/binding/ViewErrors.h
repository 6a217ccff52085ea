// The error of a keyed view that finds a value of the wrong kind under its key: a fault of the
// screen's configuration, reported with the view's object, the key and the value.
#pragma once
#include <stdexcept>
#include <string>

#include "core/Component.h"
#include "core/Value.h"

[[noreturn]] inline void ThrowWrongValueKind(const engine::Component& view, const std::string& key,
                                             const char* expected, const engine::Value& got) {
  throw std::invalid_argument("the view on '" + view.GetObject().Path() + "' expects " + expected + " under \"" + key +
                              "\", not the value " + got.ToText());
}
