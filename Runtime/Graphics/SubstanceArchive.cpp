#include "Runtime/Graphics/SubstanceArchive.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/GraphicsState.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

#include <cstring>

SubstanceSystem* GetSubstanceSystem()
{
    GraphicsState* area = GetGraphicsState();
    return area != nullptr ? area->substanceSystem.get() : nullptr;
}

SubstanceSystem* SubstanceSystem::Instance()
{
    return GetSubstanceSystem();
}

void CreateSubstanceSystem()
{
    GraphicsState* area = GetGraphicsState();
    if (area == nullptr || area->substanceSystem != nullptr)
        return;
    // The player loop updates it first in every frame, before the time.
    area->substanceSystem = std::make_unique<SubstanceSystem>();
}

void DestroySubstanceSystem()
{
    GraphicsState* area = GetGraphicsState();
    if (area == nullptr || area->substanceSystem == nullptr)
        return;
    area->substanceSystem.reset();
}

SubstanceArchive::SubstanceArchive(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

SubstanceArchive::~SubstanceArchive()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
    {
        system->NotifyPackageDestruction(this);
    }
    for (auto& entry : m_LinkedData)
        MemoryFreeAligned(entry.second.data, kMemSubstance);
    m_LinkedData.clear();
    m_PushedNames.clear();
}

Status SubstanceArchive::SaveLinkedData(const std::string& prototypeName, const void* data, size_t count)
{
    if (m_LinkedData.count(prototypeName) != 0)
        return Failure("Trying to save linked substance data to a package that already has it");
    auto* block = static_cast<uint8_t*>(
        MemoryAllocateAligned(count == 0 ? 1 : count, kMemSubstance, 32, __FILE__, __LINE__));
    if (block == nullptr)
        return Failure("Could not allocate memory for a Substance package linked data");
    if (count != 0)
        std::memcpy(block, data, count);
    m_LinkedData[prototypeName] = {block, count};
    return Done{};
}

bool SubstanceArchive::HasLinkedData(const std::string& prototypeName) const
{
    return m_LinkedData.count(prototypeName) != 0;
}

const uint8_t* SubstanceArchive::GetLinkedData(const std::string& prototypeName) const
{
    auto found = m_LinkedData.find(prototypeName);
    return found != m_LinkedData.end() ? found->second.data : nullptr;
}

size_t SubstanceArchive::GetLinkedDataSize(const std::string& prototypeName) const
{
    auto found = m_LinkedData.find(prototypeName);
    return found != m_LinkedData.end() ? found->second.size : 0;
}

template <class TransferFunction> void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PackageData, "m_PackageData");
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(SubstanceArchive)
