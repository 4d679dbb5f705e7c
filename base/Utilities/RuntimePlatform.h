#pragma once

#include <cstdint>

// The platform code of this player, as the scripting API's platform query reports it.
constexpr int32_t kRuntimePlatformCode = 8;

int32_t GetRuntimePlatform();
