#pragma once
// Full-screen drawing helpers: the device's world, view and projection matrices kept for the
// length of a scope, and the projection that maps 0..1 in x and y onto the viewport. Main
// thread only.

#include "base/Math/Matrix4x4.h"

namespace Zemra
{
// Saves the device's three matrices; the destructor sets them back.
class DeviceMatricesState
{
public:
    DeviceMatricesState();
    ~DeviceMatricesState();
    DeviceMatricesState(const DeviceMatricesState&) = delete;
    DeviceMatricesState& operator=(const DeviceMatricesState&) = delete;

private:
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// Orthographic projection over 0..1 in x and y, near -1 and far 100 (a point at z -100 lies on
// the far plane), with identity view and world matrices. The OpenGL ES and Metal devices need no
// half-texel offset.
void LoadFullScreenOrthoMatrix();
} // namespace Zemra
