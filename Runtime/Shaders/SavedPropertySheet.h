#pragma once
// The property values a material stores on disk: texture environments, floats and
// colours keyed by property name. They survive a change of shader; entries the current
// shader does not declare are kept untouched.

#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>
#include <map>
#include <string>

namespace ShaderLab
{
class PropertySheet;
}

struct ZemraTexEnv
{
    int32_t m_Texture = 0; // instance ID of the texture, 0 = none
    float m_Scale[2] = {1.0f, 1.0f};
    float m_Offset[2] = {0.0f, 0.0f};
};

struct SavedColor
{
    float r = 0, g = 0, b = 0, a = 0;
};

class ZemraPropertySheet
{
public:
    // Ordered by property ID as a signed integer.
    std::map<int, ZemraTexEnv> m_TexEnvs;
    std::map<int, float> m_Floats;
    std::map<int, SavedColor> m_Colors;

    static const char* GetTypeString() { return "ZemraPropertySheet"; }
    static constexpr int kVersion = 2;

    // Adds what `defaults` (a shader's declared defaults) declares and this sheet lacks;
    // true when anything was added. Derived "_ST" and "_TexelSize" vectors are not saved.
    [[nodiscard]] bool AddNewShaderProperties(const ShaderLab::PropertySheet& defaults);
    // Writes the saved values into `sheet` for the properties it already has; colours go
    // to linear space when the active colour space is linear.
    void ApplyToPropertySheet(ShaderLab::PropertySheet& sheet) const;
    // Adds only the IDs this sheet lacks.
    void AddMissingProperties(const ZemraPropertySheet& other);

    // Names travel as text, sorted bytewise; on reading the first of duplicate names wins.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Texture lookup for ApplyToPropertySheet: the texture layer installs it (instance ID to
// the texture's slot interface); while empty every saved texture applies as none.
namespace ShaderLab
{
class TexEnvTexture;
}
using SavedTextureResolver = ShaderLab::TexEnvTexture* (*)(int32_t instanceID);
void SetSavedTextureResolver(SavedTextureResolver resolver);
[[nodiscard]] bool HasSavedTextureResolver();

// Colour-space conversion of one channel (r, g or b).
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

#include "Runtime/Shaders/SavedPropertySheet.inl"
