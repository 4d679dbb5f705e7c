#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"

bool ShaderError::operator<(const ShaderError& other) const
{
    if (warning != other.warning)
        return !warning;
    if (line != other.line)
        return line < other.line;
    // std::string compares its characters as unsigned bytes.
    return message < other.message;
}

void ShaderErrorSet::AddError(const std::string& message, int line, bool warning)
{
    m_Errors.insert(ShaderError{message, line, warning});
}

bool ShaderErrorSet::HasErrors() const
{
    // Errors sort before warnings, so the first entry tells.
    return !m_Errors.empty() && !m_Errors.begin()->warning;
}
