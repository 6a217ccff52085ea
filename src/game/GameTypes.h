// Registers the gameplay components and the weapon record with the engine's reflection, so that
// screen descriptions and templates can name them.
#pragma once

void RegisterGameTypes();
