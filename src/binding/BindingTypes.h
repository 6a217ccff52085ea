// Registers the data-binding components (the context and its views) with the engine's reflection,
// so screen descriptions can name them.
#pragma once

void RegisterBindingTypes();
