#include "scripting-api/UI/Support/SetPropertyUtility.h"

#include "scripting-api/ZemraEngine/Services.h"

namespace ZemraEngine::UI
{
void Misc::Destroy(Object* obj)
{
    if (!Object::Alive(obj))
        return;
    if (Application::isPlaying())
    {
        if (obj->GetClass()->IsSubclassOf(zrt::ClassOf<GameObject>()))
            static_cast<GameObject*>(obj)->transform()->set_parent(nullptr);
        Object::Destroy(obj);
    }
    else
        Object::DestroyImmediate(obj);
}

void Misc::DestroyImmediate(Object* obj)
{
    if (!Object::Alive(obj))
        return;
    if (Application::isEditor())
        Object::DestroyImmediate(obj);
    else
        Object::Destroy(obj);
}
} // namespace ZemraEngine::UI
