#include "Runtime/Camera/DeviceMatrices.h"

#include "Runtime/GfxDevice/GfxDevice.h"

namespace Zemra
{
DeviceMatricesState::DeviceMatricesState()
    : m_World(GetGfxDevice().GetWorldMatrix()), m_View(GetGfxDevice().GetViewMatrix()),
      m_Projection(GetGfxDevice().GetProjectionMatrix())
{
}

DeviceMatricesState::~DeviceMatricesState()
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(m_Projection.GetPtr());
    device.SetViewMatrix(m_View.GetPtr());
    device.SetWorldMatrix(m_World.GetPtr());
}

void LoadFullScreenOrthoMatrix()
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f ortho;
    ortho.SetOrtho(0, 1, 0, 1, -1, 100);
    const Matrix4x4f identity;
    device.SetProjectionMatrix(ortho.GetPtr());
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());
}
} // namespace Zemra
