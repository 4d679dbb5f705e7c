#pragma once
// Class IDs that no class list of the engine names and no stored file uses. Test fixtures
// register their stand-in classes under these (ProvideClassImplementation), so that a stand-in
// never takes the ID of a class an area builds. ZEMRA_DECLARE_OBJECT(Type, PlayerTracer, ...)
// finds ClassID(PlayerTracer) here.

#include <cstdint>

constexpr int32_t ClassID_PlayerTracer = 7;
constexpr int32_t ClassID_AnimatedFields = 10;
constexpr int32_t ClassID_RenderCameraScript = 14;
constexpr int32_t ClassID_ContactRecorder2D = 16;
constexpr int32_t ClassID_MeshUser = 22;
constexpr int32_t ClassID_RecordingGUIElement = 24;
// Free for further stand-ins: 31, 32, 34-40 (see Runtime/BaseClasses/ClassIDs.h for the
// listed IDs).
