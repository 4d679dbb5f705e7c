// A stored image, raw image or text (byte 0) read from the bytes into a graphic on a canvas
// through the engine's script-field reader (loading runs the image's normalisation), then used:
// rebuilt, sized to its content, its layout sizes asked and hit-tested at points across and
// beyond its rect. Script exceptions (a fill origin the setter would refuse nowhere, a sprite
// whose texture is gone) are the graphics' own answers and end the use.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ui-graphics/UIGraphicsEngine.h"

#include "Runtime/Mono/ScriptTransferCommands.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/Canvas.h"

#include <vector>

namespace
{
void UseGraphic(ZemraEngine::UI::Graphic* graphic)
{
    using namespace ZemraEngine;
    graphic->SetAllDirty();
    Canvas::ForceUpdateCanvases();
    if (auto* image = zrt::Cast<UI::Image>(graphic))
    {
        (void)image->preferredWidth();
        (void)image->preferredHeight();
        image->set_eventAlphaThreshold(0.5f);
        for (float x : {-60.0f, -49.5f, 0.0f, 49.5f, 60.0f})
            (void)image->IsRaycastLocationValid(Vector2(x, 10.0f), nullptr);
    }
    else if (auto* text = zrt::Cast<UI::Text>(graphic))
    {
        (void)text->preferredWidth();
        (void)text->preferredHeight();
    }
    graphic->SetNativeSize();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    using ZemraEngine::RectTransform;
    using ZemraEngine::Vector2;
    UIGraphicsFuzzEngine& engine = StartUIGraphicsFuzzEngine();
    const int32_t index = data[0] % UIGraphicsFuzzEngine::kGraphics;
    // An allocation of exactly the fields' size, so reads past it are caught.
    const std::vector<uint8_t> stream(data + 1, data + size);

    ZemraEngine::UI::Graphic* graphic = engine.graphics[index];
    RectTransform* rect = graphic->rectTransform();
    rect->set_anchorMin(Vector2(0.5f, 0.5f));
    rect->set_anchorMax(Vector2(0.5f, 0.5f));
    rect->set_sizeDelta(Vector2(100, 50));
    {
        MemoryCacheReader source(stream);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, stream.size());
        TransferScriptFieldsRead(transfer, graphic, graphic->GetClass(), engine.caches[index]);
        transfer.EndReading();
    }
    try
    {
        UseGraphic(graphic);
    }
    catch (const zrt::ManagedException&)
    {
    }
    ReleaseUIGraphicsFuzzNatives(graphic);
    return 0;
}
