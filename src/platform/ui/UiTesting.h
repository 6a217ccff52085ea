// Scripted use of the user interface, for tests and scripted runs: press a button by the name of
// its object, read the text a label shows.
#pragma once
#include <string>

#include "core/World.h"

namespace engine::ui {

// Presses the pressable button on the active object of that name, as a pointer press on it would
// (without hit testing). Fails naming the object when there is no such active object, it has no
// button, or the button is not pressable.
void PressButton(World& world, const std::string& objectName);

// The input of a tap on the middle of the button on the active object of that name, in canvas
// units: a press that goes through the UI event pass (and into a replay) like the player's. Fails
// as PressButton does.
InputFrame TapOnButton(World& world, const std::string& objectName);

// The text shown by the label (Text or RichText, markup included) on the active object of that
// name; fails naming the object when there is none or it has no label.
std::string FindLabelText(World& world, const std::string& objectName);

}  // namespace engine::ui
