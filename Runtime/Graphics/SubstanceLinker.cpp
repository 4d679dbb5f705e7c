// Linking a batch of procedural materials into one shared generator handle.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Math/FloatToInt.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
uint8_t KitFormatForTextureFormat(int32_t format)
{
    switch (format)
    {
    case 10:
        return 1;
    case 12:
        return 17;
    case 32:
    case 33:
        return 7;
    case 34:
        return 11;
    default:
        return 0;
    }
}

void MarkBroken(ProceduralMaterial* material)
{
    material->SetFlags(material->GetFlags() | ProceduralMaterial::kBroken);
}

void MarkAllBroken(const std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* m : materials)
        MarkBroken(m);
}

void LinkerError(const char* message, ProceduralMaterial* context)
{
    ErrorStringObject(message, context != nullptr ? context->GetInstanceID() : 0);
}

bool IsLinkTimeInputName(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

// Fills the inputs' package identifiers from a handle linked from the package alone; false
// when the linker cannot be made or the package does not link.
bool FillInputIdentifiers(ProceduralMaterial& material, SubstanceContext* kitContext)
{
    SubstanceArchive* package = material.GetSubstancePackage();
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    bool ok = substanceLinkerContextInit(&context, 0x10001, 0x13) == 0 &&
              substanceLinkerHandleInit(&linker, context) == 0 &&
              substanceLinkerHandlePushAssemblyMemory(linker, package->GetBufferData(),
                                                      package->GetBufferSize()) == 0;
    const void* data = nullptr;
    size_t count = 0;
    ok = ok && substanceLinkerHandleLink(linker, &data, &count) == 0;
    if (ok)
    {
        SubstanceHandle* handle = nullptr;
        if (substanceHandleInit(&handle, kitContext, data, count, nullptr) == 0)
        {
            for (SubstanceInput& input : material.GetInputs())
            {
                SubstanceInputDescription description{};
                if (substanceHandleGetInputDesc(handle, input.internalIndex, &description) == 0)
                    input.internalIdentifier = description.inputId;
            }
            substanceHandleRelease(handle);
        }
    }
    if (linker != nullptr)
        substanceLinkerHandleRelease(linker);
    if (context != nullptr)
        substanceLinkerContextRelease(context);
    return ok;
}
} // namespace

void LinkerUIDChangedCallback(int kind, uint32_t oldIdentifier, uint32_t newIdentifier)
{
    SubstanceSystem* system = GetSubstanceSystem();
    ProceduralMaterial* m = system != nullptr ? system->GetLinkedMaterial() : nullptr;
    if (m == nullptr)
        return;
    if (kind == 0)
    {
        for (ProceduralTexture* texture : m->GetOutputTextures())
        {
            if (texture == nullptr)
                continue;
            if (texture->GetPackageUID() == oldIdentifier)
                texture->SetSubstanceTextureUID(newIdentifier);
            if ((texture->GetAlphaSourceUID() >> 32) == oldIdentifier)
                texture->SetAlphaSourceUID((texture->GetAlphaSourceUID() & 0xFFFFFFFF00000000ull) |
                                           newIdentifier);
        }
    }
    else if (kind == 1)
    {
        for (SubstanceInput& input : m->GetInputs())
            if (input.internalIdentifier == oldIdentifier)
            {
                input.linkedIdentifier = newIdentifier;
                break;
            }
    }
}

int ShuffleOutputs(SubstanceLinkerHandle* linker, std::vector<ProceduralTexture*>& outputs,
                   std::vector<SubstanceInput>& inputs)
{
    for (ProceduralTexture* r : outputs)
    {
        if (r == nullptr)
            continue;
        const uint32_t id = r->GetLinkedUID();
        r->SetLinkTimeUID(id);
        int red = 0, green = 1, blue = 2, alpha = 3;
        if (r->GetTextureFormat() == kTexFormatARGB32)
        {
            red = 1;
            green = 2;
            blue = 3;
            alpha = 0;
        }
        SubstanceChannelsMapping mapping{};
        switch (r->GetLightmapFormat())
        {
        case 3:
            mapping.useLevels = 1;
            mapping.channels[red] = {id, 1, 1.0f, 0.0f};
            mapping.channels[green] = {id, 1, 1.0f, 0.0f};
            mapping.channels[blue] = {id, 1, 1.0f, 0.0f};
            mapping.channels[alpha] = {id, 0, 0.0f, 1.0f};
            break;
        case 4:
            mapping.useLevels = 1;
            mapping.channels[red] = {id, 0, 0.0f, 1.0f};
            mapping.channels[green] = {id, 1, 1.0f, 0.0f};
            mapping.channels[blue] = {id, 2, 0.0f, 1.0f};
            mapping.channels[alpha] = {id, 3, 0.0f, 1.0f};
            break;
        default:
        {
            mapping.useLevels = 0;
            const auto alphaLow = static_cast<uint32_t>(r->GetAlphaSourceUID());
            const uint32_t a = r->GetAlphaSource() != 0 && alphaLow != 0 ? alphaLow : id;
            mapping.channels[red] = {id, 0, 0.0f, 0.0f};
            mapping.channels[green] = {id, 1, 0.0f, 0.0f};
            mapping.channels[blue] = {id, 2, 0.0f, 0.0f};
            mapping.channels[alpha] = {a, r->GetAlphaSourceIsGrayscale() ? 0u : 3u, 0.0f, 0.0f};
            break;
        }
        }
        uint32_t newIdentifier = 0;
        const int result = substanceLinkerHandleShuffleOutput(
            linker, &newIdentifier, KitFormatForTextureFormat(r->GetTextureFormat()),
            static_cast<uint8_t>(r->GetMipmaps()), 2, &mapping);
        if (result != 0)
            return result;
        r->SetSubstanceTextureUID(newIdentifier);
        if (r->GetAlphaSource() != 0)
        {
            const auto sourcePackageId = static_cast<uint32_t>(r->GetAlphaSourceUID() >> 32);
            for (SubstanceInput& input : inputs)
                if (input.alteredTexturesUID.count(sourcePackageId) != 0)
                    input.alteredTexturesUID.insert(r->GetPackageUID());
        }
    }
    return 0;
}

namespace
{
// Pushes one material's package and output shuffles into the run's linker; false (and the
// material marked broken) when any step fails, so the material stays out of the link.
bool PushMaterial(SubstanceSystem& system, SubstanceLinkerHandle* linker, SubstanceContext* kitContext,
                  ProceduralMaterial* m)
{
    if ((m->GetFlags() & ProceduralMaterial::kBroken) != 0)
        return false;
    SubstanceArchive* package = m->GetSubstancePackage();
    if (package == nullptr)
    {
        MarkBroken(m);
        return false;
    }
    system.SetLinkedMaterial(m);
    for (ProceduralTexture* texture : m->GetOutputTextures())
        if (texture != nullptr)
            texture->SetSubstanceTextureUID(texture->GetPackageUID());
    std::vector<SubstanceInput>& inputs = m->GetInputs();
    if (!inputs.empty() && inputs.front().internalIdentifier == 0 && !FillInputIdentifiers(*m, kitContext))
    {
        LinkerError("Failed to initialize substance linker", m);
        MarkBroken(m);
        return false;
    }
    for (SubstanceInput& input : inputs)
        input.linkedIdentifier = input.internalIdentifier;
    for (ProceduralTexture* texture : m->GetOutputTextures())
        if (texture != nullptr)
            texture->SetAlphaSourceUID((texture->GetAlphaSourceUID() & 0xFFFFFFFF00000000ull) |
                                       (texture->GetAlphaSourceUID() >> 32));
    if (!package->m_Pushed || package->m_PushedNames.count(m->GetPrototypeName()) != 0)
    {
        if (substanceLinkerHandlePushAssemblyMemory(linker, package->GetBufferData(),
                                                    package->GetBufferSize()) != 0)
        {
            LinkerError("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", m);
            MarkBroken(m);
            return false;
        }
        package->m_Pushed = true;
    }
    package->m_PushedNames.insert(m->GetPrototypeName());
    const int shuffled = ShuffleOutputs(linker, m->GetOutputTextures(), inputs);
    if (shuffled != 0)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Failed to pack substance (ShuffleOutputs, %d)", shuffled);
        ErrorString(message);
        MarkBroken(m);
        return false;
    }
    if ((m->GetFlags() & ProceduralMaterial::kConstSizeSeed) != 0)
        for (SubstanceInput& input : inputs)
        {
            if (!IsLinkTimeInputName(input.name))
                continue;
            int32_t values[4];
            for (int c = 0; c < 4; ++c)
                values[c] = TruncateFloatToInt(input.value.scalar[c]);
            if (substanceLinkerHandleSetConstantInput(linker, input.linkedIdentifier, values) != 0)
                break;
        }
    return true;
}

// Selects the linked materials' outputs. A material whose output cannot be selected is marked
// broken and dropped from `linked`; false (all marked broken) when the selection cannot start.
bool SelectLinkedOutputs(SubstanceLinkerHandle* linker, std::vector<ProceduralMaterial*>& linked)
{
    if (!linked.empty() && substanceLinkerHandleSelectOutputs(linker, 2, 0) != 0)
    {
        ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        MarkAllBroken(linked);
        return false;
    }
    for (size_t i = linked.size(); i-- > 0;)
    {
        ProceduralMaterial* m = linked[i];
        for (ProceduralTexture* texture : m->GetOutputTextures())
        {
            if (texture == nullptr)
                continue;
            const int result = substanceLinkerHandleSelectOutputs(linker, 1, texture->GetLinkTimeUID());
            if (result != 0)
            {
                char message[80];
                std::snprintf(message, sizeof(message),
                              "Failed to pack substance (Substance_Linker_Select_Select, %d)", result);
                ErrorString(message);
                MarkBroken(m);
                linked.erase(linked.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    return true;
}

// Finds each input's index in the linked handle; false when an input other than a fixed
// link-time one is missing from it.
bool FindLinkedInputIndices(SubstanceHandle* handle, ProceduralMaterial& m)
{
    bool missing = false;
    for (SubstanceInput& input : m.GetInputs())
    {
        input.internalIndex = 0xFFFFFFFFu;
        SubstanceInputDescription description{};
        for (uint32_t index = 0; substanceHandleGetInputDesc(handle, index, &description) == 0; ++index)
            if (description.inputId == input.linkedIdentifier)
            {
                input.internalIndex = index;
                break;
            }
        const bool fixed =
            (m.GetFlags() & ProceduralMaterial::kConstSizeSeed) != 0 && IsLinkTimeInputName(input.name);
        if (input.internalIndex == 0xFFFFFFFFu && !fixed)
            missing = true;
    }
    return !missing;
}
// Links the run and gives the record its data: the package's stored block when a single
// material keeps its linked data there, else a private copy. False (all marked broken) when
// the link or the copy fails; `handleCount` gets the size the handle is made from.
bool TakeLinkedData(SubstanceLinkerHandle* linker, const std::vector<ProceduralMaterial*>& linked,
                    SubstanceHandleRecord& record, size_t& handleCount)
{
    ProceduralMaterial* first = linked.front();
    SubstanceArchive* firstPackage = first->GetSubstancePackage();
    const std::string& prototype = first->GetPrototypeName();
    const bool single =
        linked.size() == 1 && (first->GetFlags() & ProceduralMaterial::kLinkedDataInPackage) != 0;
    const void* linkedData = nullptr;
    size_t linkedCount = 0;
    const bool stored = single && firstPackage->HasLinkedData(prototype);
    if (!stored && substanceLinkerHandleLink(linker, &linkedData, &linkedCount) != 0)
    {
        LinkerError("Failed to pack substances (substanceLinkerHandleLink)", first);
        MarkAllBroken(linked);
        return false;
    }
    handleCount = linkedCount;
    bool haveData = false;
    if (single)
    {
        bool saved = stored;
        if (!stored)
        {
            Status kept = firstPackage->SaveLinkedData(prototype, linkedData, linkedCount);
            if (!kept)
                WarningString(kept.Error());
            saved = kept.HasValue();
        }
        if (saved)
        {
            record.data = const_cast<uint8_t*>(firstPackage->GetLinkedData(prototype));
            // The package keeps the size next to the block, so the handle gets the true count.
            handleCount = firstPackage->GetLinkedDataSize(prototype);
            haveData = true;
        }
        else
        {
            std::string message = std::string("Failed to save SBSBIN data for material ") + first->GetName();
            WarningString(message);
        }
    }
    if (!haveData)
    {
        record.data = static_cast<uint8_t*>(
            MemoryAllocateAligned(linkedCount == 0 ? 1 : linkedCount, kMemSubstance, 32, __FILE__, __LINE__));
        if (record.data == nullptr)
        {
            ErrorString("Could not allocate memory for Substance linked data");
            MarkAllBroken(linked);
            return false;
        }
        record.privateCopy = true;
        if (linkedCount != 0)
            std::memcpy(record.data, linkedData, linkedCount);
    }
    return true;
}

void FreeRecord(SubstanceHandleRecord*& record)
{
    if (record == nullptr)
        return;
    if (record->privateCopy)
        MemoryFreeAligned(record->data, kMemSubstance);
    MemoryFreeAligned(record, kMemSubstance);
    record = nullptr;
}
} // namespace

void PackSubstances(std::vector<ProceduralMaterial*>& materials)
{
    if (materials.empty())
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    // Without a system the run ends at once below, touching nothing shared. Guards no field: it
    // stands in for the system's lock then.
    Mutex noSystem;
    Mutex::AutoLock runLock(system != nullptr ? system->GetLinkRunMutex() : noSystem);
    SubstanceContext* kitContext = system != nullptr ? system->GetContext() : nullptr;

    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    if (kitContext == nullptr || substanceLinkerContextInit(&context, 0x10001, 0x13) != 0 ||
        substanceLinkerContextSetCallback(context, kSubstanceLinkerCallbackUIDCollision,
                                          reinterpret_cast<void*>(&LinkerUIDChangedCallback)) != 0 ||
        substanceLinkerHandleInit(&linker, context) != 0)
    {
        ErrorString("Failed to initialize substance linker");
        MarkAllBroken(materials);
        if (context != nullptr)
            substanceLinkerContextRelease(context);
        return;
    }

    SubstanceHandleRecord* record = nullptr;
    auto endRun = [&]()
    {
        for (ProceduralMaterial* m : materials)
            if (SubstanceArchive* package = m->GetSubstancePackage())
            {
                package->m_Pushed = false;
                package->m_PushedNames.clear();
            }
        if (linker != nullptr)
            substanceLinkerHandleRelease(linker);
        if (context != nullptr)
            substanceLinkerContextRelease(context);
        linker = nullptr;
        context = nullptr;
        system->SetLinkedMaterial(nullptr);
    };

    std::vector<ProceduralMaterial*> linked;
    for (ProceduralMaterial* m : materials)
        if (PushMaterial(*system, linker, kitContext, m))
            linked.push_back(m);

    if (!SelectLinkedOutputs(linker, linked) || linked.empty())
    {
        endRun();
        return;
    }
    record = static_cast<SubstanceHandleRecord*>(
        MemoryAllocateAligned(sizeof(SubstanceHandleRecord), kMemSubstance, 32, __FILE__, __LINE__));
    if (record == nullptr)
    {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        MarkAllBroken(linked);
        endRun();
        return;
    }
    new (record) SubstanceHandleRecord();

    size_t handleCount = 0;
    if (!TakeLinkedData(linker, linked, *record, handleCount))
    {
        FreeRecord(record);
        endRun();
        return;
    }
    endRun();

    if (substanceHandleInit(&record->handle, kitContext, record->data, handleCount, nullptr) != 0)
    {
        record->handle = nullptr;
        LinkerError("Failed to pack substances (substanceHandleInit)", linked.front());
        MarkAllBroken(linked);
        FreeRecord(record);
        return;
    }

    for (ProceduralMaterial* m : linked)
    {
        if (!FindLinkedInputIndices(record->handle, *m))
        {
            LinkerError("Failed to pack substances (SubstanceInputDesc)", m);
            MarkBroken(m);
            continue;
        }
        m->SetHandleRecord(record);
        ++record->count;
    }
    if (record->count == 0)
    {
        substanceHandleRelease(record->handle);
        FreeRecord(record);
    }
}
