// Registers the components of the data folder (the boot loader) with the engine's reflection.
#pragma once

void RegisterDataTypes();
