#pragma once
// A stored shader program source (class 109): a text asset that the data keeps beside the
// shaders. It stores nothing beyond the text asset's fields; the program and its name are
// run-time values, and the name is its script name.

#include "Runtime/Mono/TextAsset.h"

#include <string>

class CGProgram : public TextAsset
{
    ZEMRA_DECLARE_OBJECT(CGProgram, CGProgram, TextAsset, false)
public:
    CGProgram(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}

    const std::string& GetScriptClassName() const override { return m_CGProgramName; }

    void SetCGProgram(const std::string& program, const std::string& name)
    {
        m_CGProgram = program;
        m_CGProgramName = name;
    }
    const std::string& GetCGProgram() const { return m_CGProgram; }

private:
    std::string m_CGProgram;
    std::string m_CGProgramName;
};
