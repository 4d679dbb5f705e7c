#pragma once
// A fresh object model with the texture classes and a recording device whose capabilities
// each test may set before MakeDevice (non-power-of-two support, 3D textures, formats).

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/object-model/ObjectBytes.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

class GraphicsTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        RegisterGraphicsClasses();
        // The device area's state; the fixture's recording device is set into it.
        Zemra::RegisterGfxDeviceStateStartup();
        ObjectModelTest::SetUp();
        MakeDevice(RecordingGfxDevice::Caps());
    }
    void TearDown() override
    {
        ObjectModelTest::TearDown();
        SetGfxDevice(nullptr);
        delete device;
        device = nullptr;
    }
    // Replaces the device; textures made before keep the IDs of the old one.
    void MakeDevice(const RecordingGfxDevice::Caps& caps)
    {
        SetGfxDevice(nullptr);
        delete device;
        device = new RecordingGfxDevice(caps);
        SetGfxDevice(device);
    }
    Texture2D* NewTexture2D(int width, int height, int format, int flags = 0, int images = 1)
    {
        auto* texture = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
        EXPECT_TRUE(texture->InitTexture(width, height, format, flags, images));
        return texture;
    }
    // The object's bytes as its write transfer gives them, and a read of bytes into an object.
    static std::vector<uint8_t> WriteObject(Object& object) { return WriteObjectBytes(object); }
    static void ReadObject(Object& object, const std::vector<uint8_t>& bytes)
    {
        ReadObjectBytes(object, bytes);
    }
    std::vector<std::string> Calls(const std::string& name) const { return device->Calls(name); }
    static std::string Id(TextureID id) { return std::to_string(id); }

    RecordingGfxDevice* device = nullptr;
};
