// The user-interface toolkit's registration with the reflection registry, so screen descriptions
// can use its components.
#pragma once

namespace engine {

// Registers Canvas, Image, Text, RichText, Button, InputField, GridLayoutGroup and
// HorizontalScrollSnap and ScrollRect (safe to call more than once).
void RegisterUiTypes();

}  // namespace engine
