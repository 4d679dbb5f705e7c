#pragma once
// The device's permission prompt for the camera and the microphone. No prompt shows here: the
// user's answer comes from the settings. A request is answered at the
// "authorization.answer_frames"-th PumpShellAuthorization after it (default 60: about a
// second), allowed when the setting "authorization.granted" (a bit set: 1 camera,
// 2 microphone; default 3) holds every kind asked for. Main thread only.

#include <cstdint>

void RequestShellAuthorization(int32_t modes);
// The answer came from elsewhere (the engine's own dialog): the prompt goes.
void CancelShellAuthorization();
[[nodiscard]] bool IsShellAuthorizationPending();
// Counts one frame of a pending request; true once it is answered, with the answer.
[[nodiscard]] bool PumpShellAuthorization(bool& allowed);
