#include "testing/shader-fuzz/ShaderFuzz.h"

#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderBuilder.h"
#include "testing/StartupOrAbort.h"

#include <memory>
#include <vector>

int FuzzShaderText(const uint8_t* data, size_t size)
{
    std::vector<int> dependencies;
    ShaderErrorSet errors;
    std::unique_ptr<ShaderLab::ParserShader> tree;
    std::unique_ptr<ShaderLab::RuntimeShader> shader(ShaderLab::ParseShaderFromText(
        reinterpret_cast<const char*>(data), size, dependencies, false, &tree, errors, 8));
    if (shader)
        shader->ChooseSubShaders();
    return 0;
}

void StartPropertyNamesOnce()
{
    static const bool started = []
    {
        Zemra::RegisterGfxDeviceStateStartup();
        RunStartupOrAbort(StartupLevel::Core);
        return true;
    }();
    (void)started;
}

int FuzzSavedPropertySheet(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    ZemraPropertySheet sheet;
    sheet.Transfer(transfer);
    transfer.EndReading();
    return 0;
}
