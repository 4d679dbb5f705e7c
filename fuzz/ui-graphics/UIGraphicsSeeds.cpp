// The stored fields of default graphics and of graphics using the engine's sprite, texture and
// font (a sliced and a radially filled image, a raw image's window, a best-fit rich text), as
// the write pass stores them.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ui-graphics/UIGraphicsEngine.h"

#include "Runtime/Mono/ScriptTransferCommands.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"

#include <string>

namespace
{
std::vector<uint8_t> Stored(UIGraphicsFuzzEngine& engine, int32_t index, ZemraEngine::UI::Graphic* graphic)
{
    std::vector<uint8_t> bytes{uint8_t(index)};
    std::vector<uint8_t> fields;
    MemoryCacheWriter sink(fields);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    TransferScriptFieldsWrite(transfer, graphic, graphic->GetClass(), engine.caches[index]);
    transfer.CompleteWriting();
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    // Gone before any canvas update could fill it.
    ZemraEngine::Object::DestroyImmediate(graphic->gameObject());
    return bytes;
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    using namespace ZemraEngine;
    using UI::Image;
    UIGraphicsFuzzEngine& engine = StartUIGraphicsFuzzEngine();
    for (int32_t index = 0; index < UIGraphicsFuzzEngine::kGraphics; ++index)
        seeds.Add("default-" + std::to_string(index),
                  Stored(engine, index, NewUIGraphicsFuzzGraphic(engine, index)));

    auto* sliced = zrt::Cast<Image>(NewUIGraphicsFuzzGraphic(engine, 0));
    sliced->set_sprite(engine.sprite);
    sliced->set_type(Image::Type::Sliced);
    sliced->set_fillCenter(false);
    seeds.Add("image-sliced", Stored(engine, 0, sliced));
    auto* tiled = zrt::Cast<Image>(NewUIGraphicsFuzzGraphic(engine, 0));
    tiled->set_sprite(engine.sprite);
    tiled->set_type(Image::Type::Tiled);
    seeds.Add("image-tiled", Stored(engine, 0, tiled));
    auto* pie = zrt::Cast<Image>(NewUIGraphicsFuzzGraphic(engine, 0));
    pie->set_sprite(engine.sprite);
    pie->set_type(Image::Type::Filled);
    pie->set_fillMethod(Image::FillMethod::Radial180);
    pie->set_fillOrigin(3);
    pie->set_fillAmount(0.3f);
    pie->set_preserveAspect(true);
    seeds.Add("image-radial", Stored(engine, 0, pie));

    auto* raw = zrt::Cast<UI::RawImage>(NewUIGraphicsFuzzGraphic(engine, 1));
    raw->set_texture(engine.texture);
    raw->set_uvRect(Rect(0.25f, 0.0f, 0.75f, 2.0f));
    seeds.Add("raw-window", Stored(engine, 1, raw));

    auto* text = zrt::Cast<UI::Text>(NewUIGraphicsFuzzGraphic(engine, 2));
    text->set_font(engine.font);
    text->set_text(zrt::String::New("<b>Score</b> 12\nline two"));
    text->set_resizeTextForBestFit(true);
    text->set_alignment(TextAnchor::MiddleCenter);
    seeds.Add("text-best-fit", Stored(engine, 2, text));
}
