#pragma once
// The engine core's small answers to the device layer: extra displays (none here) and the
// request headers a download hands to the shell's URL request.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The native side of activating an extra display: nothing to do on this platform; 0.
int32_t ActivateDisplayIOS(void* nativeDisplay);
// No extra display records exist: null for every index, 0 included.
void* GetTargetDisplayRecord(int32_t displayIndex);

// The headers as the shell's request takes them, in the map's key order. A name or value
// holding CR or LF could start a header or a request of its own: such a map is refused
// whole (false, an error logged, `out` empty).
bool MakeRequestHeadersDictionary(const std::map<std::string, std::string>& headers,
                                  std::vector<std::pair<std::string, std::string>>& out);
