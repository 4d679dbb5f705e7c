#pragma once
// A block of text or raw bytes read from a data file: the base of scripts and shader
// programs, and the asset script code reads as text or bytes. The text may hold any
// bytes, zeros included.

#include "Runtime/BaseClasses/NamedObject.h"

#include <string>

class TextAsset : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(TextAsset, TextAsset, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    TextAsset(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t) override {}

    // m_Script = text; shared by scripts and shader programs.
    [[nodiscard]] virtual bool AssignScript(const std::string& text);
    // AssignScript here; shaders parse the text instead.
    [[nodiscard]] virtual bool SetScript(const std::string& text) { return AssignScript(text); }
    // Empty for a plain text asset.
    virtual const std::string& GetScriptClassName() const;
    // Assigns without a virtual call (for overrides of SetScript).
    void SetScriptString(const std::string& text) { m_Script = text; }

    const std::string& GetScript() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName = path; }

protected:
    std::string m_PathName;
    std::string m_Script;
};
