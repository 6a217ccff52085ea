// The answers a message popup can give; declared with the weapon popups.
#pragma once
#include <cstdint>

enum class MessageActionType : int32_t { None = 0, Approve = 1, Reject = 2 };
