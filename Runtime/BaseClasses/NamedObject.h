#pragma once
// The base of every named asset: its name is a SharedConstString.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/SharedConstString.h"

class NamedObject : public EditorExtension
{
    ZEMRA_DECLARE_OBJECT(NamedObject, NamedObject, EditorExtension, true)
    ZEMRA_DECLARE_SERIALIZE()
public:
    NamedObject(MemoryLabel label, ObjectCreationMode mode);
    ~NamedObject() override;

    const char* GetName() const override { return m_Name.c_str(); }
    // Changes nothing when the text equals the current name.
    void SetName(const char* name) override;
    // Sets the name without the equality test (reading from a file).
    void AssignNameFromData(const char* name) { m_Name.Assign(name, GetMemoryLabel()); }
    const SharedConstString& GetNameString() const { return m_Name; }

private:
    SharedConstString m_Name;
};
