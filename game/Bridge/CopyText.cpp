#include "game/Bridge/CopyText.h"

#include "game/Bridge/PluginsSDK.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <cmath>
#include <cstdio>

ZRT_BEGIN_CLASS(CopyText, zrt::kGameAssemblyName, "")
    ZRT_FIELD(Button1);
    ZRT_FIELD(Button2);
    ZRT_FIELD(Label);
    ZRT_FIELD(input);
    ZRT_FIELD(Str);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnButton1Click);
    ZRT_METHOD(OnButton2Click);
    ZRT_METHOD(PastString);
ZRT_END_CLASS()

namespace
{
ZemraEngine::GameObject* FindScreenObject(const char* name)
{
    ZemraEngine::GameObject* found = ZemraEngine::GameObject::Find(name);
    if (!ZemraEngine::Object::Alive(found))
    {
        ZemraEngine::Debug::LogError(std::string("CopyText: the scene has no object ") + name);
        return nullptr;
    }
    return found;
}

template <class T> T* ComponentOf(ZemraEngine::GameObject* go)
{
    return ZemraEngine::Object::Alive(go) ? go->GetComponent<T>() : nullptr;
}
} // namespace

void CopyText::Start()
{
    Button1 = FindScreenObject("Button1");
    Button2 = FindScreenObject("Button2");
    Label = ComponentOf<UILabel>(FindScreenObject("Label"));
    input = ComponentOf<UIInput>(FindScreenObject("input"));
    if (Button1 != nullptr)
        UIEventListener::Get(Button1)->onClick =
            UIEventListener::VoidDelegate::Bind<&CopyText::OnButton1Click>(this);
    if (Button2 != nullptr)
        UIEventListener::Get(Button2)->onClick =
            UIEventListener::VoidDelegate::Bind<&CopyText::OnButton2Click>(this);
    ZemraEngine::Debug::Log(CheckLine());
}

std::string CopyText::CheckLine()
{
    const double ln = std::log(10000.0);
    char text[96];
    std::snprintf(text, sizeof(text), "%.15g__________%.15g", ln, ln * 10000 / 1010);
    return text;
}

void CopyText::OnButton1Click(ZemraEngine::GameObject*)
{
    ZemraEngine::Debug::Log("######COPYTEXT");
    if (!ZemraEngine::Object::Alive(input))
    {
        ZemraEngine::Debug::LogError("CopyText: no input to copy from");
        return;
    }
    PluginsSDK::ExecutePluginsEvent(PluginsEvent::COPYTEXT, zrt::String::ToUTF8(input->value()));
}

void CopyText::OnButton2Click(ZemraEngine::GameObject*)
{
    ZemraEngine::Debug::Log("######OnButton2Click");
}

void CopyText::PastString(zrt::String* str)
{
    ZemraEngine::Debug::Log("PastString__" + zrt::String::ToUTF8(str));
}

void RegisterCopyTextClasses()
{
    zrt::RegisterClasses<CopyText>();
}
