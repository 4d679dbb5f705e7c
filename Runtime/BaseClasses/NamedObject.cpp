#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/Serialize/Transfers.h"

#include <cstring>
#include <string>

NamedObject::NamedObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
    m_Name.AssignEmpty();
}

NamedObject::~NamedObject()
{
    m_Name.Release();
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.Assign(name, GetMemoryLabel());
}

template <class TransferFunction> void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::string name;
    if constexpr (!TransferFunction::IsReading())
        name = m_Name.c_str();
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        AssignNameFromData(name.c_str());
}

ZEMRA_IMPLEMENT_SERIALIZE(NamedObject)
