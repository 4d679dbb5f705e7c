#include "scripting-api/UI/Graphics/StencilMaterial.h"

#include "scripting-api/UI/ScriptingUIState.h"
#include "scripting-api/UI/Support/SetPropertyUtility.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Debug.h"

#include <string>

namespace ZemraEngine::UI
{
ZRT_BEGIN_CLASS_NAMED(StencilMaterial::MatEntry, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace, "MatEntry")
    ZRT_FIELD(baseMat);
    ZRT_FIELD(customMat);
    ZRT_FIELD(count);
    ZRT_FIELD(stencilID);
ZRT_END_CLASS()

namespace
{
// The stencil test's "equal" comparison.
constexpr int32_t kCompareEqual = 3;

} // namespace

zrt::List<StencilMaterial::MatEntry*>* StencilMaterial::entries()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (state.stencilEntries == nullptr)
        state.stencilEntries = zrt::List<MatEntry*>::New();
    return state.stencilEntries;
}

Material* StencilMaterial::Add(Material* baseMat, int32_t stencilID)
{
    if (stencilID <= 0 || !ZemraEngine::Object::Alive(baseMat))
        return nullptr;
    if (!baseMat->HasProperty("_Stencil"))
    {
        Debug::LogWarning("Material " + baseMat->name() + " doesn't have stencil properties", baseMat);
        return nullptr;
    }
    zrt::List<MatEntry*>* list = entries();
    for (MatEntry* entry : *list)
    {
        if (entry->baseMat == baseMat && entry->stencilID == stencilID)
        {
            ++entry->count;
            return entry->customMat;
        }
    }
    auto* entry = zrt::New<MatEntry>();
    entry->count = 1;
    entry->baseMat = baseMat;
    entry->customMat = Material::New(baseMat);
    entry->customMat->set_name("Stencil " + std::to_string(stencilID) + " (" + baseMat->name() + ")");
    entry->customMat->set_hideFlags(int32_t(HideFlags::HideAndDontSave));
    entry->stencilID = stencilID;
    if (baseMat->HasProperty("_StencilComp"))
        entry->customMat->SetInt("_StencilComp", kCompareEqual);
    entry->customMat->SetInt("_Stencil", stencilID);
    list->Add(entry);
    return entry->customMat;
}

void StencilMaterial::Remove(Material* customMat)
{
    if (!ZemraEngine::Object::Alive(customMat))
        return;
    zrt::List<MatEntry*>* list = entries();
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        MatEntry* entry = (*list)[i];
        if (entry->customMat != customMat)
            continue;
        if (--entry->count == 0)
        {
            Misc::DestroyImmediate(entry->customMat);
            entry->baseMat = nullptr;
            list->RemoveAt(i);
        }
        return;
    }
}

void RegisterStencilMaterialClasses()
{
    zrt::RegisterClasses<StencilMaterial::MatEntry>();
}
} // namespace ZemraEngine::UI
