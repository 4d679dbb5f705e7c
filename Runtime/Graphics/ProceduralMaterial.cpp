#include "Runtime/Graphics/ProceduralMaterial.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/FloatToInt.h"
#include "base/Threads/Mutex.h"

#include <cmath>

namespace
{
bool IsLinkTimeInput(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

// Resolves an instance ID to an object of a class, loading it when needed; a miss zeroes the ID.
Object* ResolveReference(int32_t& instanceId, int32_t classId, bool threaded)
{
    if (instanceId == 0)
        return nullptr;
    Object* object = threaded ? FindOrLoadObjectThreadSafe(instanceId) : PPtrToObject(instanceId);
    if (object == nullptr || !object->IsDerivedFromClassID(classId))
    {
        instanceId = 0;
        return nullptr;
    }
    return object;
}

void FreeInputImage(SubstanceInputImage& record)
{
    delete record.descriptor;
    record.descriptor = nullptr;
    delete record.image;
    record.image = nullptr;
    if (record.buffer16 != nullptr)
        MemoryFreeAligned(record.buffer16, kMemSubstance);
    record.buffer16 = nullptr;
}
} // namespace

int GetSubstanceInputComponents(int32_t internalType)
{
    switch (internalType)
    {
    case 0:
    case 4:
        return 1;
    case 1:
    case 8:
        return 2;
    case 2:
    case 9:
        return 3;
    case 3:
    case 10:
        return 4;
    default:
        return 0;
    }
}

bool IsSubstanceIntegerKind(int32_t internalType)
{
    return internalType == 4 || internalType == 8 || internalType == 9 || internalType == 10;
}

uint64_t GetSubstanceMemoryBudget(int32_t level)
{
    switch (static_cast<uint32_t>(level))
    {
    case 0:
        return 0x4000000;
    case 1:
        return 0x8000000;
    case 2:
        return 0x10000000;
    case 3:
        return 0;
    default:
        return 1;
    }
}

template <class TransferFunction> void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    PPtr<Texture2D> reference(texture);
    transfer.Transfer(reference, "texture");
    texture = reference.GetInstanceID();
}

template <class TransferFunction> void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(label, "label");
    transfer.Transfer(group, "group");
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
    if constexpr (TransferFunction::IsReading())
        flags = (flags & ~0xCu) | kPushAgain;
    linkedIdentifier = internalIdentifier;
}

void SubstanceInput::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Transfer(transfer);
}
void SubstanceInput::TransferWrite(WriteTransfer& transfer)
{
    Transfer(transfer);
}
void SubstanceInput::TransferRead(ReadTransfer& transfer)
{
    Transfer(transfer);
}

ProceduralMaterial::ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode) : Material(label, mode) {}

ProceduralMaterial::~ProceduralMaterial()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
    {
        system->NotifySubstanceDestruction(this);
    }
    ReleaseHandle();
    for (SubstanceInputImage& record : m_InputImages)
        FreeInputImage(record);
    // Outputs outlive their material: they must not keep pointing at it.
    for (int32_t id : m_Textures)
    {
        Object* object = id != 0 ? FindObjectNoLock(id) : nullptr;
        if (object != nullptr && object->IsDerivedFromClassID(ClassID(ProceduralTexture)))
            static_cast<ProceduralTexture*>(object)->ForgetOwnerMaterial(this);
    }
}

template <class TransferFunction> void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    std::vector<PPtr<ProceduralTexture>> textures;
    for (int32_t id : m_Textures)
        textures.emplace_back(id);
    transfer.Transfer(textures, "m_Textures");
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapping())
    {
        m_Textures.clear();
        for (const auto& texture : textures)
            m_Textures.push_back(texture.GetInstanceID());
    }
    transfer.Transfer(m_Flags, "m_Flags");
    m_Flags &= ~kCacheBypass;
    // Removal from the procedural system is the state of a material being destroyed, never one
    // a file gives: a material read as removed would stay registered after its destruction.
    if constexpr (TransferFunction::IsReading())
        m_Flags &= ~(0x1u | kRemoved);
    transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
    PPtr<SubstanceArchive> package(m_SubstancePackage);
    transfer.Transfer(package, "m_SubstancePackage");
    m_SubstancePackage = package.GetInstanceID();
    transfer.Transfer(m_Inputs, "m_Inputs");
    transfer.Transfer(m_PrototypeName, "m_PrototypeName");
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Hash, "m_Hash");
}

ZEMRA_IMPLEMENT_SERIALIZE(ProceduralMaterial)

SubstanceInput* ProceduralMaterial::FindInput(const std::string& name)
{
    for (SubstanceInput& input : m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

void ProceduralMaterial::ResolveReferences(bool threaded)
{
    if (m_Textures.empty())
    {
        m_Flags |= kBroken;
        return;
    }
    m_Package = static_cast<SubstanceArchive*>(
        ResolveReference(m_SubstancePackage, ClassID(SubstanceArchive), threaded));
    if (m_Package == nullptr && m_LoadingBehavior != 3)
    {
        m_Flags |= kBroken;
        return;
    }
    size_t k = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != 5)
            continue;
        if (m_InputImages.size() <= k)
        {
            SubstanceInputImage record;
            record.descriptor = new SubstanceTextureInput{};
            m_InputImages.push_back(record);
        }
        ResolveReference(input.value.texture, ClassID(Texture2D), threaded);
        m_InputImages[k].texture = input.value.texture;
        ++k;
    }
    m_OutputTextures.resize(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        auto* texture = static_cast<ProceduralTexture*>(
            ResolveReference(m_Textures[i], ClassID(ProceduralTexture), threaded));
        m_OutputTextures[i] = texture;
        if (texture == nullptr)
        {
            m_Flags |= kBroken;
            return;
        }
        texture->SetOwnerMaterial(this);
    }
}

void ProceduralMaterial::LinkAlphaSources()
{
    for (ProceduralTexture* t : m_OutputTextures)
    {
        if (t == nullptr || t->GetAlphaSource() == 0 || (t->GetAlphaSourceUID() >> 32) != 0)
            continue;
        for (ProceduralTexture* s : m_OutputTextures)
            if (s != nullptr && s->GetType() == t->GetAlphaSource())
            {
                t->SetAlphaSourceUID((s->GetSubstanceTextureUID() & 0xFFFFFFFF00000000ull) |
                                     (t->GetAlphaSourceUID() & 0xFFFFFFFFull));
                break;
            }
    }
}

void ProceduralMaterial::AwakeAfterLoadThreaded()
{
    ResolveReferences(true);
    LinkAlphaSources();
    if (m_LoadingBehavior == 1 || m_LoadingBehavior == 4)
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->QueueLoadingSubstance(this);
}

void ProceduralMaterial::AwakeAfterLoad(int32_t mode)
{
    Material::AwakeAfterLoad(mode);
    SubstanceSystem* system = GetSubstanceSystem();
    if ((mode & 2) == 0)
    {
        ResolveReferences(false);
        LinkAlphaSources();
        if (m_LoadingBehavior != 0 && m_LoadingBehavior != 5 && system != nullptr)
            system->QueueSubstance(this);
    }
    if (system != nullptr)
        system->RegisterAnimatedSubstance(this);
}

void ProceduralMaterial::ReleaseHandle()
{
    if (m_HandleRecord != nullptr)
    {
        if (m_HandleRecord->count == 1)
        {
            substanceHandleRelease(m_HandleRecord->handle);
            if (m_HandleRecord->privateCopy)
                MemoryFreeAligned(m_HandleRecord->data, kMemSubstance);
            MemoryFreeAligned(m_HandleRecord, kMemSubstance);
        }
        else
            --m_HandleRecord->count;
    }
    m_HandleRecord = nullptr;
    for (SubstanceInput& input : m_Inputs)
        input.flags |= SubstanceInput::kPushAgain;
}

ProceduralMaterial* ProceduralMaterial::CreateCopy()
{
    auto* copy = static_cast<ProceduralMaterial*>(
        CreateObjectByClassId(ClassID(ProceduralMaterial), 0, GetMemoryLabel(), CreateDefault));
    if (copy == nullptr)
        return nullptr;
    copy->Reset();
    copy->AwakeAfterLoad(4);
    copy->m_SubstancePackage = m_SubstancePackage;
    copy->m_PrototypeName = m_PrototypeName;
    copy->m_Width = m_Width;
    copy->m_Height = m_Height;
    copy->m_Textures = m_Textures;
    copy->m_AnimationUpdateRate = m_AnimationUpdateRate;
    copy->m_Inputs = m_Inputs;
    copy->m_LoadingBehavior = m_LoadingBehavior;
    copy->m_Flags = (m_Flags & ~0xA8u) | 0x88u;
    copy->ResolveReferences(false);
    return copy;
}

void ProceduralMaterial::CloneOutputTextures()
{
    m_Flags &= ~kSharesOutputs;
    if (IsWorldPlaying() && m_LoadingBehavior == 3)
        return;
    for (int32_t& id : m_Textures)
    {
        Object* object = id != 0 ? PPtrToObject(id) : nullptr;
        if (object != nullptr && object->IsDerivedFromClassID(ClassID(ProceduralTexture)))
            id = ProceduralTexture::Clone(*static_cast<ProceduralTexture*>(object), this)->GetInstanceID();
        else
            id = 0;
    }
    for (SubstanceInput& input : m_Inputs)
        input.flags |= SubstanceInput::kPushAgain;
    m_OutputTextures.clear();
    ResolveReferences(false);
    if (m_LoadingBehavior == 0 || m_LoadingBehavior == 5)
        m_Flags |= kGenerateRequested;
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueLoadingSubstance(this);
}

void ProceduralMaterial::RequestRebuild()
{
    if ((m_Flags & kSharesOutputs) != 0)
    {
        CloneOutputTextures();
        return;
    }
    if (IsWorldPlaying() && m_LoadingBehavior == 3)
        return;
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueSubstance(this);
}

void ProceduralMaterial::ReloadAll(bool unload, bool load)
{
    std::vector<int32_t> ids;
    FindObjectIdsOfClassId(ClassID(ProceduralMaterial), &ids, true);
    if (ids.empty())
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    if (system != nullptr)
        system->WaitForQueuedMaterials(nullptr);
    for (int32_t id : ids)
    {
        auto* material = static_cast<ProceduralMaterial*>(PPtrToObject(id));
        if (material == nullptr)
            continue;
        std::vector<ProceduralTexture*> textures;
        for (int32_t textureId : material->m_Textures)
        {
            Object* object = textureId != 0 ? PPtrToObject(textureId) : nullptr;
            if (object != nullptr && object->IsDerivedFromClassID(ClassID(ProceduralTexture)))
                textures.push_back(static_cast<ProceduralTexture*>(object));
        }
        bool regenerate = false;
        for (ProceduralTexture* texture : textures)
            if (texture->GetUploadState() == ProceduralTexture::kUploadBaked ||
                texture->GetUploadState() == ProceduralTexture::kUploadGenerated)
            {
                texture->ResetUploadState();
                regenerate = load;
            }
        if (material->m_LoadingBehavior == 3 || (unload && !load))
            for (ProceduralTexture* texture : textures)
            {
                if (unload)
                    texture->UnloadFromGfxDevice();
                if (load)
                    texture->UploadToGfxDevice();
            }
        if (regenerate)
            material->RequestRebuild();
    }
    if (system != nullptr)
        system->WaitForQueuedMaterials(nullptr);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate < 1)
        return;
    if (m_LastAnimationTime > time ||
        m_LastAnimationTime + static_cast<float>(m_AnimationUpdateRate) / 1000.0f < time)
    {
        m_LastAnimationTime = time;
        QueueInputValue("$time", time, 0, 0, 0);
        RequestRebuild();
    }
}

void ProceduralMaterial::QueueInputValue(const std::string& name, float x, float y, float z, float w)
{
    Mutex::AutoLock lock(m_InputValuesMutex);
    if (FindInput(name) == nullptr)
        return;
    SubstanceInputValue value;
    value.scalar[0] = x;
    value.scalar[1] = y;
    value.scalar[2] = z;
    value.scalar[3] = w;
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueInputValue(this, name, value);
    else
        ApplyInputValue(name, value);
}

void ProceduralMaterial::MarkModified(SubstanceInput& input)
{
    input.flags |= SubstanceInput::kModified;
    if (m_LoadingBehavior == 4 || m_LoadingBehavior == 5)
        m_Flags |= kCacheBypass;
}

void ProceduralMaterial::ApplyInputValue(const std::string& name, const SubstanceInputValue& given)
{
    Mutex::AutoLock lock(m_InputValuesMutex);
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return;
    SubstanceInputValue value = given;
    const int n = GetSubstanceInputComponents(input->internalType);
    const bool integer = IsSubstanceIntegerKind(input->internalType);
    if (input->type == 7 && !input->enumValues.empty())
    {
        const auto v = TruncateFloatToInt(value.scalar[0]);
        bool known = false;
        for (const SubstanceEnumItem& item : input->enumValues)
            known = known || item.value == v;
        if (!known)
            value.scalar[0] = static_cast<float>(input->enumValues.front().value);
    }
    else if ((input->flags & SubstanceInput::kClamped) != 0)
    {
        for (int c = 0; c < n; ++c)
        {
            float& component = value.scalar[c];
            if (integer)
            {
                const float r = std::trunc(component + 0.5f);
                const float lo = std::trunc(input->minimum), hi = std::trunc(input->maximum);
                component = r < lo ? lo : (r > hi ? hi : r);
            }
            else if (component < input->minimum)
                component = input->minimum;
            else if (component > input->maximum)
                component = input->maximum;
        }
    }
    else if (integer)
        for (int c = 0; c < n; ++c)
            value.scalar[c] = std::trunc(value.scalar[c] + 0.5f);

    if (input->type == 8)
    {
        input->value.texture = value.texture;
        MarkModified(*input);
    }
    else
    {
        bool differs = false;
        for (int c = 0; c < n; ++c)
            differs = differs || input->value.scalar[c] != value.scalar[c];
        if (differs)
        {
            for (int c = 0; c < n; ++c)
                input->value.scalar[c] = value.scalar[c];
            MarkModified(*input);
        }
    }
    if ((m_Flags & kConstSizeSeed) != 0 && IsLinkTimeInput(name))
    {
        m_Flags &= ~kConstSizeSeed;
        ReleaseHandle();
        std::vector<ProceduralMaterial*> alone = {this};
        PackSubstances(alone);
    }
}
