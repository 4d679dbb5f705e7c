#pragma once
// What the ui-graphics target reads stored graphics and controls into: the engine with the UI,
// fonts and the null device, the script runtime with the engine API's and the scripted UI's
// classes and a scripting manager over both images, started once per process; a world-space
// canvas, a 4 x 4 texture (its left half transparent), a bordered sprite of it, the built-in
// font, then one live component of each class and an event system. Those objects are made
// first, in a fixed order, so their instance IDs are the same in every process: the seeds refer
// to them and the fuzzer can find them.
//
// Byte 0 of an input picks the component (modulo the count), the rest is its stored fields.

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
#include "Runtime/IMGUI/IMGUIStartup.h"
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
#include "Runtime/iPhone/DeviceState.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "fuzz/ScriptedEngineOnce.h"
#include "scripting-api/UI/Controls/Button.h"
#include "scripting-api/UI/Controls/InputField.h"
#include "scripting-api/UI/Controls/ScrollRect.h"
#include "scripting-api/UI/Controls/Scrollbar.h"
#include "scripting-api/UI/Controls/Slider.h"
#include "scripting-api/UI/Controls/Toggle.h"
#include "scripting-api/UI/Events/EventSystem.h"
#include "scripting-api/UI/Graphics/Image.h"
#include "scripting-api/UI/Graphics/RawImage.h"
#include "scripting-api/UI/Graphics/Text.h"
#include "scripting-api/UI/ScriptingUIStartup.h"
#include "scripting-api/UI/UIAssembly.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <cstdint>
#include <cstdlib>

struct UIGraphicsFuzzEngine
{
    // The graphics Image, RawImage, Text, then the controls Selectable, Button, Toggle, Slider,
    // ToggleGroup, Scrollbar, ScrollRect and InputField; new components go at the end (the regression inputs
    // pick theirs by byte 0).
    static constexpr int32_t kGraphics = 3;
    static constexpr int32_t kComponents = 11;
    static constexpr int32_t kSelectable = 3;
    static constexpr int32_t kButton = 4;
    static constexpr int32_t kToggle = 5;
    static constexpr int32_t kSlider = 6;
    static constexpr int32_t kToggleGroup = 7;
    static constexpr int32_t kScrollbar = 8;
    static constexpr int32_t kScrollRect = 9;
    static constexpr int32_t kInputField = 10;
    zrt::Class* classes[kComponents] = {};
    MonoScriptCache* caches[kComponents] = {};
    // One live component of each class, which every input of its class is read into.
    ZemraEngine::MonoBehaviour* components[kComponents] = {};
    ZemraEngine::Canvas* canvas = nullptr;
    ZemraEngine::Texture2D* texture = nullptr;
    ZemraEngine::Sprite* sprite = nullptr;
    ZemraEngine::Font* font = nullptr;
    ZemraEngine::EventSystems::EventSystem* eventSystem = nullptr;
};

// A new rect transform of the canvas of that size with a canvas renderer, under the parent
// when given.
inline ZemraEngine::GameObject* NewUIGraphicsFuzzRect(UIGraphicsFuzzEngine& engine, const char* name,
                                                      const ZemraEngine::Vector2& size,
                                                      ZemraEngine::Transform* parent = nullptr)
{
    ZemraEngine::GameObject* go = ZemraEngine::GameObject::New(name);
    auto* rect = go->AddComponent<ZemraEngine::RectTransform>();
    rect->SetParent(parent != nullptr ? parent : engine.canvas->transform(), false);
    rect->set_sizeDelta(size);
    go->AddComponent<ZemraEngine::CanvasRenderer>();
    return go;
}

// A new graphic of the engine's class `index` (below kGraphics) with its canvas renderer, on a
// 100 x 50 rect transform of the canvas.
inline ZemraEngine::UI::Graphic* NewUIGraphicsFuzzGraphic(UIGraphicsFuzzEngine& engine, int32_t index)
{
    ZemraEngine::GameObject* go = NewUIGraphicsFuzzRect(engine, "Graphic", ZemraEngine::Vector2(100, 50));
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

// A new control of the engine's class `index` (kGraphics and on): on a 160 x 30 rect transform
// of the canvas with an image as its target graphic; a toggle with an image checkmark, a slider
// with a fill and a handle (image children of containers spanning it), a scrollbar with a handle
// in its sliding area, a scroll view with a 300 x 90 image as its content, an input field with a
// text of the built-in font and a placeholder text filling it. The toggle group has a game
// object of its own.
inline ZemraEngine::MonoBehaviour* NewUIGraphicsFuzzControl(UIGraphicsFuzzEngine& engine, int32_t index)
{
    using namespace ZemraEngine;
    if (index == UIGraphicsFuzzEngine::kToggleGroup)
        return GameObject::New("Group")->AddComponent<UI::ToggleGroup>();
    GameObject* go = NewUIGraphicsFuzzRect(engine, "Control", Vector2(160, 30));
    go->AddComponent<UI::Image>();
    auto part = [&engine](const char* name, Transform* parent, const Vector2& size)
    {
        GameObject* child = NewUIGraphicsFuzzRect(engine, name, size, parent);
        child->AddComponent<UI::Image>();
        return zrt::Cast<RectTransform>(child->transform());
    };
    switch (index)
    {
    case UIGraphicsFuzzEngine::kSelectable:
        return go->AddComponent<UI::Selectable>();
    case UIGraphicsFuzzEngine::kButton:
        return go->AddComponent<UI::Button>();
    case UIGraphicsFuzzEngine::kInputField:
    {
        auto label = [&engine, go](const char* name)
        {
            GameObject* child = NewUIGraphicsFuzzRect(engine, name, Vector2(0, 0), go->transform());
            auto* rect = zrt::Cast<RectTransform>(child->transform());
            rect->set_anchorMin(Vector2(0, 0));
            rect->set_anchorMax(Vector2(1, 1));
            auto* text = child->AddComponent<UI::Text>();
            text->set_font(engine.font);
            return text;
        };
        auto* field = go->AddComponent<UI::InputField>();
        field->set_textComponent(label("Text"));
        field->set_placeholder(label("Placeholder"));
        return field;
    }
    case UIGraphicsFuzzEngine::kToggle:
    {
        auto* toggle = go->AddComponent<UI::Toggle>();
        toggle->graphic = part("Checkmark", go->transform(), Vector2(20, 20))->GetComponent<UI::Image>();
        return toggle;
    }
    case UIGraphicsFuzzEngine::kScrollbar:
    {
        auto* bar = go->AddComponent<UI::Scrollbar>();
        bar->set_handleRect(
            part("Handle", part("Sliding Area", go->transform(), Vector2(150, 20)), Vector2(0, 0)));
        return bar;
    }
    case UIGraphicsFuzzEngine::kScrollRect:
    {
        auto* view = go->AddComponent<UI::ScrollRect>();
        view->set_content(part("Content", go->transform(), Vector2(300, 90)));
        return view;
    }
    default:
    {
        auto* slider = go->AddComponent<UI::Slider>();
        slider->set_fillRect(
            part("Fill", part("Fill Area", go->transform(), Vector2(150, 20)), Vector2(0, 0)));
        slider->set_handleRect(
            part("Handle", part("Handle Slide Area", go->transform(), Vector2(140, 20)), Vector2(10, 0)));
        return slider;
    }
    }
}

inline ZemraEngine::MonoBehaviour* NewUIGraphicsFuzzComponent(UIGraphicsFuzzEngine& engine, int32_t index)
{
    if (index < UIGraphicsFuzzEngine::kGraphics)
        return NewUIGraphicsFuzzGraphic(engine, index);
    return NewUIGraphicsFuzzControl(engine, index);
}

// A text's generators (and an input field's own one) hold native records that only the
// collector's heap refers to: they go with each input, so the native heap is level from one
// input to the next (the text makes new ones when it is used again).
inline void ReleaseUIGraphicsFuzzGenerator(ZemraEngine::TextGenerator*& generator)
{
    if (generator != nullptr)
        generator->Dispose();
    generator = nullptr;
}

inline void ReleaseUIGraphicsFuzzNatives(ZemraEngine::MonoBehaviour* component)
{
    if (auto* field = zrt::Cast<ZemraEngine::UI::InputField>(component))
    {
        ReleaseUIGraphicsFuzzGenerator(field->m_InputTextCache);
        for (auto* text : field->gameObject()->GetComponentsInChildren<ZemraEngine::UI::Text>(true))
            ReleaseUIGraphicsFuzzNatives(text);
        return;
    }
    auto* text = zrt::Cast<ZemraEngine::UI::Text>(component);
    if (text == nullptr)
        return;
    ReleaseUIGraphicsFuzzGenerator(text->m_TextCache);
    ReleaseUIGraphicsFuzzGenerator(text->m_TextCacheForLayout);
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
        // The runtime and the engine API start before the scripted UI, which subscribes to the
        // API's static events (RunScriptedFuzzEngine's registration of them then adds nothing).
        RegisterScriptedEngineStartup();
        RegisterScriptingUIStartup();
        // The input field pops key events and reads the copy buffer through it.
        Zemra::RegisterIMGUIStartup();
        // The input field's on-screen keyboard is the shell's, below the device layer's state.
        RegisterDeviceStateStartup();
        // The scripted UI's classes come with the scripting level.
        RunScriptedFuzzEngine({zrt::kEngineAssemblyName, ZemraUI::kUIAssemblyName})->AwakeAfterLoad(0);

        engine.classes[0] = zrt::ClassOf<ZemraEngine::UI::Image>();
        engine.classes[1] = zrt::ClassOf<ZemraEngine::UI::RawImage>();
        engine.classes[2] = zrt::ClassOf<ZemraEngine::UI::Text>();
        engine.classes[UIGraphicsFuzzEngine::kSelectable] = zrt::ClassOf<ZemraEngine::UI::Selectable>();
        engine.classes[UIGraphicsFuzzEngine::kButton] = zrt::ClassOf<ZemraEngine::UI::Button>();
        engine.classes[UIGraphicsFuzzEngine::kToggle] = zrt::ClassOf<ZemraEngine::UI::Toggle>();
        engine.classes[UIGraphicsFuzzEngine::kSlider] = zrt::ClassOf<ZemraEngine::UI::Slider>();
        engine.classes[UIGraphicsFuzzEngine::kToggleGroup] = zrt::ClassOf<ZemraEngine::UI::ToggleGroup>();
        engine.classes[UIGraphicsFuzzEngine::kScrollbar] = zrt::ClassOf<ZemraEngine::UI::Scrollbar>();
        engine.classes[UIGraphicsFuzzEngine::kScrollRect] = zrt::ClassOf<ZemraEngine::UI::ScrollRect>();
        engine.classes[UIGraphicsFuzzEngine::kInputField] = zrt::ClassOf<ZemraEngine::UI::InputField>();
        for (int32_t i = 0; i < UIGraphicsFuzzEngine::kComponents; ++i)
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
        for (int32_t i = 0; i < UIGraphicsFuzzEngine::kComponents; ++i)
        {
            engine.components[i] = NewUIGraphicsFuzzComponent(engine, i);
            ReleaseUIGraphicsFuzzNatives(engine.components[i]);
        }
        engine.eventSystem = ZemraEngine::GameObject::New("EventSystem")
                                 ->AddComponent<ZemraEngine::EventSystems::EventSystem>();
        return engine;
    }();
    return s_Engine;
}
