#include "Runtime/Shaders/ShaderInternalCalls.h"

#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "base/Math/ColorRGBAf.h"
#include "base/Math/Vector2.h"
#include "base/Utilities/Log.h"

#include <iterator>

int32_t ScriptingStringToShaderPropertyID(zrt::String* name)
{
    if (name == nullptr)
        return -1;
    return FastPropertyName::Init(Scripting::StringToUTF8(name).c_str());
}

namespace
{
// -1 for a null or empty name, as the scripting API's Shader.PropertyToID answers.
int32_t PropertyIDOfScriptString(zrt::String* name)
{
    if (name == nullptr || name->Length() == 0)
        return -1;
    return ScriptingStringToShaderPropertyID(name);
}

// A live texture behind the wrapper and its slot interface, or (null, 0).
ShaderLab::TexEnvTexture* TextureOfWrapper(zrt::Object* wrapper, int32_t& instanceID)
{
    instanceID = 0;
    Object* object = ScriptingWrapperToNative<Object>(wrapper);
    if (object == nullptr || !object->IsDerivedFromClassID(ClassID(Texture)))
        return nullptr;
    auto* texture = dynamic_cast<ShaderLab::TexEnvTexture*>(object);
    if (texture != nullptr)
        instanceID = object->GetInstanceID();
    return texture;
}

// ---- Shader ------------------------------------------------------------------------------------

zrt::Object* Shader_Find(zrt::String* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    if (mapper == nullptr || name == nullptr)
        return nullptr;
    return ScriptingObjectFromNative(mapper->FindShader(Scripting::StringToUTF8(name)));
}

int32_t Shader_PropertyToID(zrt::String* name)
{
    return PropertyIDOfScriptString(name);
}

// ---- Material ----------------------------------------------------------------------------------

Material& MaterialOf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<Material>(self);
}

zrt::Object* Material_get_shader(zrt::Object* self)
{
    return ScriptingObjectFromNative(MaterialOf(self).GetShader());
}

void Material_set_shader(zrt::Object* self, zrt::Object* value)
{
    MaterialOf(self).SetShader(ScriptingWrapperToNative<Shader>(value));
}

void Material_INTERNAL_CALL_SetColor(zrt::Object* self, int32_t nameID, const ColorRGBAf* color)
{
    MaterialOf(self).SetColor(nameID, &color->r);
}

ColorRGBAf Material_GetColor(zrt::Object* self, int32_t nameID)
{
    ColorRGBAf color;
    MaterialOf(self).GetColor(nameID, &color.r);
    return color;
}

void Material_SetTexture(zrt::Object* self, int32_t nameID, zrt::Object* value)
{
    Material& material = MaterialOf(self);
    int32_t textureID = 0;
    ShaderLab::TexEnvTexture* texture = TextureOfWrapper(value, textureID);
    material.SetTexture(nameID, texture, textureID);
}

zrt::Object* Material_GetTexture(zrt::Object* self, int32_t nameID)
{
    Object* texture = PPtrToObject(MaterialOf(self).GetTexture(nameID));
    return texture != nullptr && texture->IsDerivedFromClassID(ClassID(Texture))
               ? ScriptingObjectFromNative(texture)
               : nullptr;
}

void Material_INTERNAL_CALL_SetTextureOffset(zrt::Object* self, zrt::String* propertyName,
                                             const Vector2f* offset)
{
    MaterialOf(self).SetTextureOffset(PropertyIDOfScriptString(propertyName), offset->x, offset->y);
}

void Material_INTERNAL_CALL_SetTextureScale(zrt::Object* self, zrt::String* propertyName,
                                            const Vector2f* scale)
{
    MaterialOf(self).SetTextureScale(PropertyIDOfScriptString(propertyName), scale->x, scale->y);
}

void Material_SetFloat(zrt::Object* self, int32_t nameID, float value)
{
    MaterialOf(self).SetFloat(nameID, value);
}

int32_t Material_HasProperty(zrt::Object* self, int32_t nameID)
{
    return MaterialOf(self).HasProperty(nameID) ? 1 : 0;
}

int32_t Material_get_renderQueue(zrt::Object* self)
{
    return MaterialOf(self).GetRenderQueue();
}

void Material_set_renderQueue(zrt::Object* self, int32_t value)
{
    Material& material = MaterialOf(self);
    if (material.GetCustomRenderQueue() != value)
        material.SetCustomRenderQueue(value);
}

void Material_Internal_CreateWithShader(zrt::Object* mono, zrt::Object* shader)
{
    Shader* source = ScriptingWrapperToNativeOrThrow<Shader>(shader);
    if (Material* material = Material::CreateMaterial(*source, 0))
        ConnectScriptingWrapper(mono, material);
}

void Material_Internal_CreateWithMaterial(zrt::Object* mono, zrt::Object* source)
{
    Material* original = ScriptingWrapperToNativeOrThrow<Material>(source);
    if (Material* material = Material::CreateMaterialCopy(*original, 0))
        ConnectScriptingWrapper(mono, material);
}

void Material_CopyPropertiesFromMaterial(zrt::Object* self, zrt::Object* mat)
{
    Material& material = MaterialOf(self);
    Material* source = ScriptingWrapperToNative<Material>(mat);
    if (source == nullptr)
    {
        ErrorString("Trying to copy properties from null material.");
        return;
    }
    material.CopyPropertiesFromMaterial(*source);
}

void Material_EnableKeyword(zrt::Object* self, zrt::String* keyword)
{
    MaterialOf(self).EnableKeyword(Scripting::StringToUTF8(keyword));
}

zrt::ArrayBase* Material_get_shaderKeywords(zrt::Object* self)
{
    return Scripting::StringArrayNew(MaterialOf(self).GetShaderKeywords());
}

const EngineInternalCall kShaderCalls[] = {
    ZEMRA_ENGINE_CALL(Shader, Find),
    ZEMRA_ENGINE_CALL(Shader, PropertyToID),
    ZEMRA_ENGINE_CALL(Material, get_shader),
    ZEMRA_ENGINE_CALL(Material, set_shader),
    ZEMRA_ENGINE_CALL(Material, INTERNAL_CALL_SetColor),
    ZEMRA_ENGINE_CALL(Material, GetColor),
    ZEMRA_ENGINE_CALL(Material, SetTexture),
    ZEMRA_ENGINE_CALL(Material, GetTexture),
    ZEMRA_ENGINE_CALL(Material, INTERNAL_CALL_SetTextureOffset),
    ZEMRA_ENGINE_CALL(Material, INTERNAL_CALL_SetTextureScale),
    ZEMRA_ENGINE_CALL(Material, SetFloat),
    ZEMRA_ENGINE_CALL(Material, HasProperty),
    ZEMRA_ENGINE_CALL(Material, get_renderQueue),
    ZEMRA_ENGINE_CALL(Material, set_renderQueue),
    ZEMRA_ENGINE_CALL(Material, Internal_CreateWithShader),
    ZEMRA_ENGINE_CALL(Material, Internal_CreateWithMaterial),
    ZEMRA_ENGINE_CALL(Material, CopyPropertiesFromMaterial),
    ZEMRA_ENGINE_CALL(Material, EnableKeyword),
    ZEMRA_ENGINE_CALL(Material, get_shaderKeywords),
};
} // namespace

namespace Zemra
{
void AddShaderInternalCalls()
{
    AddEngineInternalCallList(kShaderCalls, std::size(kShaderCalls));
}
} // namespace Zemra
