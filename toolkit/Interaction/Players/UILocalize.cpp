#include "toolkit/Interaction/Players/UILocalize.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/Localization.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"

ZRT_BEGIN_CLASS(UILocalize, zrt::kGameAssemblyName, "")
    ZRT_FIELD(key);
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_METHOD(set_value).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(Start);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnLocalize);
ZRT_END_CLASS()

void UILocalize::set_value(zrt::String* value)
{
    if (TolkStrings::IsNullOrEmpty(value))
        return;
    UIWidget* widget = gameObject()->GetComponent<UIWidget>();
    if (UILabel* label = zrt::Cast<UILabel>(widget))
    {
        UIInput* input = TolkTools::FindInParents<UIInput>(gameObject());
        if (Object::Alive(input) && input->label == label)
            input->set_defaultText(value);
        else
            label->set_text(value);
    }
    else if (UISprite* sprite = zrt::Cast<UISprite>(widget))
    {
        UIButton* button = TolkTools::FindInParents<UIButton>(gameObject());
        if (Object::Alive(button) && button->tweenTarget == gameObject())
            button->set_normalSprite(value);
        sprite->set_spriteName(value);
        sprite->MakePixelPerfect();
    }
}

void UILocalize::Start()
{
    mStarted = true;
    OnLocalize();
}

void UILocalize::OnEnable()
{
    if (mStarted)
        OnLocalize();
}

void UILocalize::OnLocalize()
{
    if (TolkStrings::IsNullOrEmpty(key))
    {
        UILabel* label = gameObject()->GetComponent<UILabel>();
        if (Object::Alive(label))
            key = label->text();
    }
    if (!TolkStrings::IsNullOrEmpty(key))
        set_value(zrt::String::New(Localization::Get(zrt::String::ToUTF8(key))));
}
