#pragma once
// How often the frame pump fires for a target frame rate: every N screen refreshes of a
// 60 Hz display, N being the integer part of 60 / rate. A rate of 0 or less counts as 30
// (the default when nothing asks), one above 60 as 60.

int GetFrameIntervalForTargetFrameRate(int targetFrameRate);
