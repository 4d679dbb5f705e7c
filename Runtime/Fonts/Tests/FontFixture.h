#pragma once
// A fresh object model with the game-code, renderer, mesh, texture and font classes, a
// recording device that keeps the pixels uploaded into each texture's sub-rectangles, a
// frame counter the test sets, and helpers that make static and dynamic fonts.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontBindings.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/Fonts/FontStartup.h"
#include "Runtime/Fonts/FontsState.h"
#include "Runtime/Fonts/TextMesh.h"
#include "Runtime/Fonts/TextMeshGenerator.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <map>
#include <string>
#include <vector>

namespace FontTesting
{
constexpr const char* kLiberationSans = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
constexpr const char* kLiberationSansBold = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";
constexpr const char* kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Keeps every texture's pixels as its uploads leave them (Alpha8: one byte per texel).
class PixelKeepingDevice : public RecordingGfxDevice
{
public:
    struct Pixels
    {
        int width = 0, height = 0;
        std::vector<uint8_t> bytes;
        uint8_t At(int x, int y) const { return bytes[size_t(y) * size_t(width) + size_t(x)]; }
    };
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                         int height, int format, int mipCount, int uploadFlags, int skipMipLevels,
                         int lightmapFormat, int colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format,
                                            mipCount, uploadFlags, skipMipLevels, lightmapFormat, colorSpace);
        Pixels& pixels = images[texture];
        pixels.width = width;
        pixels.height = height;
        pixels.bytes.assign(size_t(width) * size_t(height), 0xCD);
    }
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                int y, int width, int height, int format, int colorSpace) override
    {
        RecordingGfxDevice::UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height,
                                                   format, colorSpace);
        Pixels& pixels = images[texture];
        ASSERT_EQ(dataSize, width * height);
        ASSERT_LE(x + width, pixels.width);
        ASSERT_LE(y + height, pixels.height);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels.bytes[size_t(y + row) * size_t(pixels.width) + size_t(x + column)] =
                    data[size_t(row) * size_t(width) + size_t(column)];
    }
    std::map<TextureID, Pixels> images;
};

inline int32_t g_Frame = 1;
inline int32_t CurrentFrame()
{
    return g_Frame;
}

inline std::vector<uint8_t> Write(Object& object)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer(0);
    transfer.SetOutput(&sink);
    object.TransferWrite(transfer);
    (void)transfer.CompleteWriting();
    return bytes;
}

inline void Read(Object& object, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer(0);
    transfer.SetInput(&source, 0, bytes.size());
    object.TransferRead(transfer);
    transfer.EndReading();
}
} // namespace FontTesting

class FontTest : public ObjectModelTest
{
protected:
    // The font area as the player starts it (with the areas below it), up to the objects level.
    void ProvideAreas() override
    {
        Zemra::RegisterFontStartup();
        // The device area's state; the fixture's pixel-keeping device is set into it.
        Zemra::RegisterGfxDeviceStateStartup();
    }
    void SetUp() override
    {
        FontTesting::g_Frame = 1;
        ObjectModelTest::SetUp();
        device = new FontTesting::PixelKeepingDevice;
        SetGfxDevice(device);
        // The run's own frame counter, forgotten with the font area's state at the clean-up.
        ASSERT_NE(Zemra::GetFontsState(), nullptr);
        Zemra::GetFontsState()->frameCountSource = &FontTesting::CurrentFrame;
    }
    void TearDown() override
    {
        TextMeshGeneratorCache::Flush();
        SetFontTextureRebuiltCallback(nullptr);
        ObjectModelTest::TearDown();
        delete device;
    }

    Font* Track(Font* font)
    {
        if (font != nullptr)
            m_Created.push_back(font);
        return font;
    }
    Font* NewDynamicFont(const char* path, int32_t size, const char* name = "font")
    {
        return Track(CreateDynamicFontFromFile(path, name, size));
    }
    // A static font whose glyphs 'a'-'z', 'A'-'Z' and the digits are 10 x 10 with advance 10,
    // the space 5 wide; size 10, line spacing 10.
    Font* NewStaticFont(float glyphAdvance = 10.0f, float spaceAdvance = 5.0f)
    {
        auto* font = static_cast<Font*>(Create(ClassID(Font)));
        font->Reset();
        font->SetFontSize(10);
        font->SetLineSpacing(10.0f);
        auto add = [&](uint32_t ch, float advance)
        {
            CharacterInfo info;
            info.index = ch;
            info.vert = Rectf{0.0f, 0.0f, advance, -10.0f};
            info.uv = Rectf{0.0f, 0.0f, 0.1f, 0.1f};
            info.width = advance;
            font->GetCharacterRects().push_back(info);
        };
        for (uint32_t ch = '0'; ch <= 'z'; ++ch)
            if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))
                add(ch, glyphAdvance);
        if (spaceAdvance > 0.0f)
            add(' ', spaceAdvance);
        font->RebuildCharacterLookup();
        return font;
    }
    const FontTesting::PixelKeepingDevice::Pixels& PixelsOf(Font& font)
    {
        return device->images[font.GetFontTexture()->GetTextureID()];
    }
    bool Request(Font& font, const std::u16string& text, int32_t size = 0, int32_t style = 0)
    {
        return font.CacheFontForText(text.data(), int32_t(text.size()), size, style, {});
    }
    static bool GetCharacterInfo(Font& font, char16_t ch, CharacterInfo& info, int32_t size, int32_t style)
    {
        return FontGetCharacterInfo(font, ch, info, size, style);
    }
    Zemra::GameObject* NewGameObject(const char* name)
    {
        auto* go = static_cast<Zemra::GameObject*>(Create(ClassID(GameObject)));
        go->SetName(name);
        auto* transform = static_cast<Zemra::Transform*>(Create(ClassID(Transform)));
        go->AttachComponent(transform);
        transform->Reset();
        go->Activate();
        return go;
    }
    template <class T> T* Add(Zemra::GameObject* go, int32_t classId)
    {
        auto* component = static_cast<T*>(Create(classId));
        go->AddComponentInternal(component);
        return component;
    }

    FontTesting::PixelKeepingDevice* device = nullptr;
};
