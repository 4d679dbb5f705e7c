#pragma once
// The asset holding a packaged procedural graph as the generator kit reads it, and the linked
// data saved per prototype for material copies linked alone.

#include "Runtime/BaseClasses/NamedObject.h"
#include "base/Utilities/Expected.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class SubstanceArchive : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(SubstanceArchive, SubstanceArchive, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    SubstanceArchive(MemoryLabel label, ObjectCreationMode mode);
    ~SubstanceArchive() override;

    const uint8_t* GetBufferData() const { return m_PackageData.data(); }
    uint32_t GetBufferSize() const { return static_cast<uint32_t>(m_PackageData.size()); }
    void SetPackageData(std::vector<uint8_t> bytes) { m_PackageData = std::move(bytes); }

    // Fails, with the warning to give, when the name is stored already or the block cannot be
    // allocated.
    Status SaveLinkedData(const std::string& prototypeName, const void* data, size_t count);
    [[nodiscard]] bool HasLinkedData(const std::string& prototypeName) const;
    // Null for a name without linked data.
    const uint8_t* GetLinkedData(const std::string& prototypeName) const;
    size_t GetLinkedDataSize(const std::string& prototypeName) const;

    // Push state of the current link run.
    bool m_Pushed = false;
    std::set<std::string> m_PushedNames;

private:
    struct LinkedBlock
    {
        uint8_t* data = nullptr;
        size_t size = 0;
    };
    std::vector<uint8_t> m_PackageData;
    std::map<std::string, LinkedBlock> m_LinkedData;
};

// Class callbacks: the procedural-texture system lives from the graphics start-up to shutdown.
void CreateSubstanceSystem();
void DestroySubstanceSystem();
