#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"

#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderLab/ParserState.h"
#include "Runtime/Shaders/ShaderLab/ShaderLanguage.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"
#include "Runtime/Shaders/ShadersState.h"

namespace ShaderLab
{
void InitializeShaderLab()
{
    // The global property sheet exists exactly while the shader system is started.
    if (GetGlobalShaderProperties() != nullptr)
        return;
    CreateShaderLabGlobals();
}

void CleanupShaderLab()
{
    ReleaseShaderLabGlobals();
    ClearNameTables();
    // A new empty stack releases the storage of the old one, not only its blocks.
    if (Zemra::ShadersState* state = Zemra::GetShadersState())
    {
        state->currentShaderName.clear();
        std::vector<std::unique_ptr<ParserState>>().swap(state->parser.stateStack);
    }
}

void ClearNameTables()
{
    ClearShaderNameTables();
    // Tag IDs handed out before mean nothing afterwards.
    if (Zemra::ShadersState* state = Zemra::GetShadersState())
        state->tags.clear();
}
} // namespace ShaderLab
