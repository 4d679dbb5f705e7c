#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"

#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

namespace ShaderLab
{
namespace
{
bool s_Initialized = false;
} // namespace

void InitializeShaderLab()
{
    if (s_Initialized)
        return;
    s_Initialized = true;
    CreateShaderLabGlobals();
}

void CleanupShaderLab()
{
    ReleaseShaderLabGlobals();
    ClearNameTables();
}

void ClearNameTables()
{
    CleanupPropertyNameTable();
    CleanupShaderKeywords();
    ClearShaderTagTable();
}

void ResetShaderLabForTests()
{
    CleanupShaderLab();
    s_Initialized = false;
}
} // namespace ShaderLab
