#include "Runtime/Graphics/LowerResBlitTexture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"

LowerResBlitTexture* CreateLowerResBlitTexture(int32_t awakeMode, MemoryLabel label)
{
    Object* object = CreateObjectByClassId(ClassID(LowerResBlitTexture), 0, label, CreateDefault);
    auto* texture = dynamic_cast<LowerResBlitTexture*>(object);
    // A class no area provided is made as its nearest implemented base, not as this type.
    if (texture == nullptr)
    {
        if (object != nullptr)
            DeleteObject(object);
        return nullptr;
    }
    texture->Reset();
    texture->AwakeAfterLoad(awakeMode);
    return texture;
}
