#pragma once
// The shadow keywords of the global keyword set and the rules that switch them for the
// light being drawn, the device and quality tests that decide whether shadows and soft
// shadows are drawn, and the upload of cascade data into the device's built-in values.

#include "Runtime/Math/Matrix4x4.h"

enum ShadowType
{
    kShadowNone = 0,
    kShadowHard = 1,
    kShadowSoft = 2
};

// "SHADOWS_OFF" on, every other shadow keyword off.
void SetNoShadowKeywords();
// Light types 0 spot, 1 directional, 2 point.
void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed);
bool CanRenderShadows();
bool AreSoftShadowsAllowed();

struct CascadeShaderData
{
    Matrix4x4f worldToShadow[4];
    float splitDistances[5] = {};
    // Centre x, y, z and squared radius.
    float splitSpheres[4][4] = {};
};
// Matrix 0 is the render loop's own "_World2Shadow"; 1 to 3, the splits and the spheres go
// to the device's built-in values.
void SetCascadeShaderData(const CascadeShaderData& data);
