#include "testing/font-fuzz/FontFuzz.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontBindings.h"
#include "Runtime/Fonts/FontEngine.h"
#include "Runtime/Fonts/TextLayout.h"
#include "Runtime/Fonts/TextMesh.h"
#include "Runtime/Fonts/TextMeshGenerator.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <cstdlib>
#include <limits>

void InitializeFontFuzzing()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    RegisterObjectModelStartup();
    Zemra::RegisterGameCodeClasses();
    Zemra::RegisterCameraClasses();
    Zemra::RegisterFiltersClasses();
    RegisterGraphicsClasses();
    Zemra::RegisterFontClasses();
    Zemra::RegisterGfxDeviceStateStartup();
    RunStartupOrAbort(StartupLevel::Objects);
    // Faces come from the input only, never from the machine's font folders.
    if (!SetSystemFontFolders({}))
        abort();
    static RecordingGfxDevice device;
    SetGfxDevice(&device);
    // Small textures keep every input quick; growth still reaches its limit.
    GetGraphicsCaps().maxTextureSize = 512;
}

namespace
{
void UseFont(Font& font)
{
    (void)FontRequestCharactersInTexture(font, "Ag \xe4\xb8\xad\xe6\x96\x87", 0, 0);
    (void)FontRequestCharactersInTexture(font, "Bold", 20, 3);
    CharacterInfo info;
    (void)FontGetCharacterInfo(font, 'A', info, 0, 0);
    (void)font.GetCharacterWidth('g');
    (void)font.GetLineSpacing(12);

    const std::u16string text = u"<b>ab</b> c\td\n<size=30>\u4E2D</size><quad size=8 width=2 height=1>e";
    std::vector<TextVertex> vertices((text.size() + 1) * 4);
    TextLayoutSettings settings;
    settings.text = text;
    settings.font = &font;
    settings.widthLimit = 40.0f;
    settings.heightLimit = std::numeric_limits<float>::max();
    settings.richText = true;
    settings.vertices = vertices.data();
    settings.vertexCapacity = static_cast<int32_t>(vertices.size());
    TextLayout layout(settings);
    (void)layout.Begin();
    (void)layout.Run();
    (void)layout.GetTextRect();
    RecordingGfxDevice* device = static_cast<RecordingGfxDevice*>(&GetGfxDevice());
    device->ClearLog();
}
} // namespace

int FuzzFontRead(const uint8_t* data, size_t size)
{
    InitializeFontFuzzing();
    if (size < 1)
        return -1;
    Font* font = CreateObjectFromCode<Font>();
    if (data[0] == 0)
    {
        if (size < 3)
        {
            DeleteObject(font);
            return -1;
        }
        font->Reset();
        font->SetConvertCase(kDynamicFontConvertCase);
        font->SetFontSize(4 + data[1] % 60);
        font->SetFontRenderingMode(data[2] % 5);
        font->SetLineSpacing(float(font->GetFontSize()));
        font->GetFontNames() = {"Fuzz"};
        // Its own allocation of exactly the input's size: reads past it are caught.
        font->GetFontData().assign(data + 3, data + size);
        font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    else
    {
        std::vector<uint8_t> bytes(data + 1, data + size);
        MemoryCacheReader source(bytes);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, bytes.size());
        font->TransferRead(transfer);
        transfer.EndReading();
        font->AwakeAfterLoad(kDidLoadFromDisk);
    }
    UseFont(*font);
    TextMeshGeneratorCache::Flush();
    DeleteObject(font);
    return 0;
}
