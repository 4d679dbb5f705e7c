// The stored fields of default graphics and controls and of ones using the engine's sprite,
// texture, font and live components (a sliced and a radially filled image, a raw image's window,
// a best-fit rich text; a selectable with explicit links and sprite swaps, one with renamed
// animation triggers, a button with a stored call, a toggle on in the engine's group, a slider
// over the live slider's parts with whole numbers and a reversed direction, a group allowing
// switching off, a stepped reversed scrollbar over the live scrollbar's handle, a clamped scroll
// view over the live view's content with the live scrollbar as its vertical one, an e-mail field with a limit
// and a multi-line name field of the live field's text), as the write pass stores them.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ui-graphics/UIGraphicsEngine.h"

#include "Runtime/Mono/ScriptTransferCommands.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"

#include <string>

namespace
{
std::vector<uint8_t> Stored(UIGraphicsFuzzEngine& engine, int32_t index,
                            ZemraEngine::MonoBehaviour* component)
{
    std::vector<uint8_t> bytes{uint8_t(index)};
    std::vector<uint8_t> fields;
    MemoryCacheWriter sink(fields);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    TransferScriptFieldsWrite(transfer, component, component->GetClass(), engine.caches[index]);
    (void)transfer.CompleteWriting();
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    // Gone before any canvas update could fill it.
    ZemraEngine::Object::DestroyImmediate(component->gameObject());
    return bytes;
}

template <class T> T* NewControl(UIGraphicsFuzzEngine& engine, int32_t index)
{
    return zrt::Cast<T>(NewUIGraphicsFuzzControl(engine, index));
}

void AddControlSeeds(FuzzSeeds& seeds, UIGraphicsFuzzEngine& engine)
{
    using namespace ZemraEngine;
    using Engine = UIGraphicsFuzzEngine;
    auto* linked = NewControl<UI::Selectable>(engine, Engine::kSelectable);
    UI::Navigation links;
    links.set_mode(UI::Navigation::Mode::Explicit);
    links.set_selectOnLeft(zrt::Cast<UI::Selectable>(engine.components[Engine::kButton]));
    links.set_selectOnDown(zrt::Cast<UI::Selectable>(engine.components[Engine::kSlider]));
    linked->set_navigation(links);
    linked->set_transition(UI::Selectable::Transition::SpriteSwap);
    UI::SpriteState sprites;
    sprites.set_highlightedSprite(engine.sprite);
    sprites.set_disabledSprite(engine.sprite);
    linked->set_spriteState(sprites);
    UI::ColorBlock colors = UI::ColorBlock::defaultColorBlock();
    colors.set_colorMultiplier(2.5f);
    colors.set_fadeDuration(0.0f);
    linked->set_colors(colors);
    linked->set_targetGraphic(zrt::Cast<UI::Graphic>(engine.components[0]));
    linked->set_interactable(false);
    seeds.Add("selectable-explicit-swap", Stored(engine, Engine::kSelectable, linked));

    auto* animated = NewControl<UI::Selectable>(engine, Engine::kSelectable);
    animated->set_transition(UI::Selectable::Transition::Animation);
    animated->animationTriggers()->set_pressedTrigger(zrt::String::New("Push"));
    animated->animationTriggers()->set_normalTrigger(zrt::String::New(""));
    seeds.Add("selectable-animation", Stored(engine, Engine::kSelectable, animated));

    auto* button = NewControl<UI::Button>(engine, Engine::kButton);
    button->onClick()->AddPersistentCall(engine.components[Engine::kToggle], "Select",
                                         Events::PersistentListenerMode::Void);
    seeds.Add("button-stored-call", Stored(engine, Engine::kButton, button));

    auto* liveToggle = zrt::Cast<UI::Toggle>(engine.components[Engine::kToggle]);
    auto* toggle = NewControl<UI::Toggle>(engine, Engine::kToggle);
    toggle->toggleTransition = UI::Toggle::ToggleTransition::None;
    toggle->graphic = liveToggle->graphic;
    toggle->set_group(zrt::Cast<UI::ToggleGroup>(engine.components[Engine::kToggleGroup]));
    toggle->set_isOn(true);
    toggle->onValueChanged->AddPersistentCall(engine.components[Engine::kSlider], "set_value",
                                              Events::PersistentListenerMode::EventDefined);
    seeds.Add("toggle-in-group", Stored(engine, Engine::kToggle, toggle));

    auto* liveSlider = zrt::Cast<UI::Slider>(engine.components[Engine::kSlider]);
    auto* slider = NewControl<UI::Slider>(engine, Engine::kSlider);
    slider->set_fillRect(liveSlider->fillRect());
    slider->set_handleRect(liveSlider->handleRect());
    slider->set_direction(UI::Slider::Direction::TopToBottom);
    slider->set_minValue(-3);
    slider->set_maxValue(7);
    slider->set_wholeNumbers(true);
    slider->set_value(4);
    seeds.Add("slider-whole-reversed", Stored(engine, Engine::kSlider, slider));

    auto* group = NewControl<UI::ToggleGroup>(engine, Engine::kToggleGroup);
    group->set_allowSwitchOff(true);
    seeds.Add("group-switch-off", Stored(engine, Engine::kToggleGroup, group));

    auto* liveBar = zrt::Cast<UI::Scrollbar>(engine.components[Engine::kScrollbar]);
    auto* bar = NewControl<UI::Scrollbar>(engine, Engine::kScrollbar);
    bar->set_handleRect(liveBar->handleRect());
    bar->set_direction(UI::Scrollbar::Direction::TopToBottom);
    bar->set_numberOfSteps(5);
    bar->set_size(0.3f);
    bar->set_value(0.6f);
    seeds.Add("scrollbar-stepped-reversed", Stored(engine, Engine::kScrollbar, bar));

    auto* liveView = zrt::Cast<UI::ScrollRect>(engine.components[Engine::kScrollRect]);
    auto* view = NewControl<UI::ScrollRect>(engine, Engine::kScrollRect);
    view->set_content(liveView->content());
    view->set_movementType(UI::ScrollRect::MovementType::Clamped);
    view->set_inertia(false);
    view->set_scrollSensitivity(5.0f);
    view->set_verticalScrollbar(liveBar);
    view->onValueChanged()->AddPersistentCall(liveView, "StopMovement", Events::PersistentListenerMode::Void);
    seeds.Add("scroll-view-clamped-bar", Stored(engine, Engine::kScrollRect, view));

    auto* liveField = zrt::Cast<UI::InputField>(engine.components[Engine::kInputField]);
    auto* email = NewControl<UI::InputField>(engine, Engine::kInputField);
    email->set_textComponent(liveField->textComponent());
    email->set_contentType(UI::InputField::ContentType::EmailAddress);
    email->set_characterLimit(12);
    email->set_text(zrt::String::New("me@example..org"));
    seeds.Add("field-email-limit", Stored(engine, Engine::kInputField, email));
    auto* names = NewControl<UI::InputField>(engine, Engine::kInputField);
    names->set_textComponent(liveField->textComponent());
    names->set_placeholder(liveField->placeholder());
    names->set_lineType(UI::InputField::LineType::MultiLineNewline);
    names->set_characterValidation(UI::InputField::CharacterValidation::Name);
    names->set_text(zrt::String::New("ann o'neil\nBOB  smith\t\xF0\x9F\x98\x80"));
    seeds.Add("field-multiline-names", Stored(engine, Engine::kInputField, names));
    auto* pin = NewControl<UI::InputField>(engine, Engine::kInputField);
    pin->set_textComponent(liveField->textComponent());
    pin->set_contentType(UI::InputField::ContentType::Pin);
    pin->set_text(zrt::String::New("-12a34"));
    seeds.Add("field-pin", Stored(engine, Engine::kInputField, pin));
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    using namespace ZemraEngine;
    using UI::Image;
    UIGraphicsFuzzEngine& engine = StartUIGraphicsFuzzEngine();
    for (int32_t index = 0; index < UIGraphicsFuzzEngine::kComponents; ++index)
        seeds.Add("default-" + std::to_string(index),
                  Stored(engine, index, NewUIGraphicsFuzzComponent(engine, index)));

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

    AddControlSeeds(seeds, engine);
}
