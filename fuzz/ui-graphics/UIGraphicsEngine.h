#pragma once
// What the ui-graphics target reads stored graphics into: the engine with the UI, fonts and the
// null device, the script runtime with the engine API's and the scripted UI's classes and a
// scripting manager over both images, started once per process; a world-space canvas, a
// 4 x 4 texture (its left half transparent), a bordered sprite of it and the built-in font.
// Those objects are made first, in a fixed order, so their instance IDs are the same in every
// process: the seeds refer to them and the fuzzer can find them.
//
// Byte 0 of an input picks the graphic (modulo the count), the rest is its stored fields.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/Fonts/FontStartup.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/UIStartup.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "scripting-api/UI/Image.h"
#include "scripting-api/UI/RawImage.h"
#include "scripting-api/UI/ScriptingUIStartup.h"
#include "scripting-api/UI/Text.h"
#include "scripting-api/UI/UIAssembly.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <cstdint>
#include <cstdlib>

struct UIGraphicsFuzzEngine
{
    // Image, RawImage, Text; new graphics go at the end (the regression inputs pick theirs by
    // byte 0).
    static constexpr int32_t kGraphics = 3;
    zrt::Class* classes[kGraphics] = {};
    MonoScriptCache* caches[kGraphics] = {};
    // One live graphic of each class, which every input of its class is read into.
    ZemraEngine::UI::Graphic* graphics[kGraphics] = {};
    ZemraEngine::Canvas* canvas = nullptr;
    ZemraEngine::Texture2D* texture = nullptr;
    ZemraEngine::Sprite* sprite = nullptr;
    ZemraEngine::Font* font = nullptr;
};

// A new graphic of the engine's class `index` with its canvas renderer, on a 100 x 50 rect
// transform of the canvas.
inline ZemraEngine::UI::Graphic* NewUIGraphicsFuzzGraphic(UIGraphicsFuzzEngine& engine, int32_t index)
{
    ZemraEngine::GameObject* go = ZemraEngine::GameObject::New("Graphic");
    auto* rect = go->AddComponent<ZemraEngine::RectTransform>();
    rect->SetParent(engine.canvas->transform(), false);
    rect->set_sizeDelta(ZemraEngine::Vector2(100, 50));
    go->AddComponent<ZemraEngine::CanvasRenderer>();
    switch (index)
    {
    case 0:
        return go->AddComponent<ZemraEngine::UI::Image>();
    case 1:
        return go->AddComponent<ZemraEngine::UI::RawImage>();
    default:
        return go->AddComponent<ZemraEngine::UI::Text>();
    }
}

// A text's generators hold native records that only the collector's heap refers to: they go
// with each input, so the native heap is level from one input to the next (the text makes new
// ones when it is used again).
inline void ReleaseUIGraphicsFuzzNatives(ZemraEngine::UI::Graphic* graphic)
{
    auto* text = zrt::Cast<ZemraEngine::UI::Text>(graphic);
    if (text == nullptr)
        return;
    for (ZemraEngine::TextGenerator** generator : {&text->m_TextCache, &text->m_TextCacheForLayout})
    {
        if (*generator != nullptr)
            (*generator)->Dispose();
        *generator = nullptr;
    }
}

inline UIGraphicsFuzzEngine& StartUIGraphicsFuzzEngine()
{
    // Static storage: the collector sees the wrappers it holds.
    static UIGraphicsFuzzEngine s_Engine = []
    {
        UIGraphicsFuzzEngine engine;
        // The device first: the shaders, textures and rendering registered after it need one.
        RegisterGfxDeviceStartup();
        // No canvas is drawn: the graphics need no built-in shader.
        ShaderStartupOptions shaders;
        shaders.builtinShaders = false;
        Zemra::RegisterShaderStartup(shaders);
        Zemra::RegisterUIStartup();
        Zemra::RegisterFontStartup();
        Zemra::RegisterInputClasses();
        Zemra::RegisterTagManagerStartup();
        Zemra::RegisterMonoClasses();
        Zemra::RegisterSettingsClasses();
        RegisterScriptingUIStartup();
        // The areas' internal calls join the table at the game-code level, before the runtime
        // starts; the scripted UI's classes come with the scripting level.
        if (!StartupDriver::Run(StartupLevel::GameCode))
            std::abort();
        StartScriptingApiOnce();
        if (!StartupDriver::Run(StartupLevel::Graphics))
            std::abort();
        auto* manager = static_cast<MonoManager*>(
            CreateObjectByClassId(ClassID(MonoManager), 0, kMemBaseObject, CreateDefault));
        manager->SetAssemblyNames({zrt::kEngineAssemblyName, ZemraUI::kUIAssemblyName});
        SetGameManager(ManagerContext_MonoManager, manager);
        manager->AwakeAfterLoad(0);

        engine.classes[0] = zrt::ClassOf<ZemraEngine::UI::Image>();
        engine.classes[1] = zrt::ClassOf<ZemraEngine::UI::RawImage>();
        engine.classes[2] = zrt::ClassOf<ZemraEngine::UI::Text>();
        for (int32_t i = 0; i < UIGraphicsFuzzEngine::kGraphics; ++i)
            engine.caches[i] = ObtainMonoScriptCache(engine.classes[i], false, nullptr);

        ZemraEngine::GameObject* canvasObject = ZemraEngine::GameObject::New("Canvas");
        canvasObject->AddComponent<ZemraEngine::RectTransform>();
        engine.canvas = canvasObject->AddComponent<ZemraEngine::Canvas>();
        ScriptingWrapperToNativeOrThrow<Zemra::UI::Canvas>(engine.canvas)->SetStoredRenderMode(2);

        engine.texture = ZemraEngine::Texture2D::New(4, 4, ZemraEngine::TextureFormat::RGBA32, false);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                engine.texture->SetPixel(x, y, ZemraEngine::Color(1, 1, 1, x < 2 ? 0.0f : 1.0f));
        engine.texture->Apply(false);
        auto* sprite = CreateObjectFromCode<::Sprite>();
        sprite->SetRect(Rectf{0, 0, 4, 4});
        sprite->SetBorder(Vector4f(1, 1, 1, 1));
        SpriteMeshData& data = sprite->GetRenderData();
        data.texture = PPtr<::Texture2D>(ScriptingWrapperToNative<::Texture2D>(engine.texture));
        data.textureRect = Rectf{0, 0, 4, 4};
        engine.sprite = zrt::Cast<ZemraEngine::Sprite>(ScriptingObjectFromNative(sprite));
        ::Font* font = CreateBuiltinFont();
        if (font == nullptr)
            std::abort();
        engine.font = zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(font));
        for (int32_t i = 0; i < UIGraphicsFuzzEngine::kGraphics; ++i)
        {
            engine.graphics[i] = NewUIGraphicsFuzzGraphic(engine, i);
            ReleaseUIGraphicsFuzzNatives(engine.graphics[i]);
        }
        return engine;
    }();
    return s_Engine;
}
