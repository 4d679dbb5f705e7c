#pragma once
// Values that shader programs read and no material sets: lights, camera, screen, time,
// fog, ambient, shadows, the per-draw matrices and a few default textures. Their names,
// the index each name maps to, and the block of values every device carries.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"

constexpr int kBuiltinDeviceMatrixCount = 15;
constexpr int kBuiltinScaleCount = 1;
constexpr int kBuiltinVectorCount = 118;
constexpr int kBuiltinMatrixCount = 15;
constexpr int kBuiltinTexEnvCount = 14;

// Indices the device layer itself writes.
enum BuiltinVectorIndex
{
    kShaderVecLightColor0 = 0,
    kShaderVecLightPosition0 = 8,
    kShaderVecSpotDirection0 = 16,
    kShaderVecLightAtten0 = 24,
    kShaderVecLightModelAmbient = 32,
    kShaderVecProjectionParams = 36,
    kShaderVecScreenParams = 37,
    kShaderVecFFColor = 101,
    kShaderVecFFTextureEnvColor0 = 102, // units 0 to 7 follow
    kShaderVecFFMaterialEmission = 110,
    kShaderVecFFMaterialAmbient = 111,
    kShaderVecFFMaterialDiffuse = 112,
    kShaderVecFFMaterialSpecular = 113,
    kShaderVecFFMaterialShininess = 114,
    kShaderVecAlphaTestReference = 115,
    kShaderVecFogColor = 116,
    kShaderVecFogParams = 117,
};

// The device matrices a program may ask for, in their name table's order.
enum BuiltinDeviceMatrixIndex
{
    kBuiltinMatMVP = 0,
    kBuiltinMatModelView = 1,
    kBuiltinMatObject2World = 2,
    kBuiltinMatWorld2Object = 3,
    kBuiltinMatTransposeModelView = 4,
    kBuiltinMatInvTransModelView = 5,
    kBuiltinMatTexture0 = 6, // units 0 to 7 follow
    kBuiltinMatNormal = 14,
};

enum BuiltinMatrixIndex
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
};

constexpr int kMaxSupportedVertexLights = 8;

// Whole-name, case-sensitive lookups; aliases answer their primary name's index.
[[nodiscard]] bool FindBuiltinDeviceMatrixParam(const char* name, int* outIndex);
[[nodiscard]] bool FindBuiltinScaleParam(const char* name, int* outIndex);
[[nodiscard]] bool FindBuiltinVectorParam(const char* name, int* outIndex);
[[nodiscard]] bool FindBuiltinMatrixParam(const char* name, int* outIndex);
[[nodiscard]] bool FindBuiltinTexEnvParam(const char* name, int* outIndex);

// The primary name of an index (never an alias); null outside the table.
const char* GetBuiltinDeviceMatrixParamName(int index);
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);

// The built-in values of one device. Matrices are column-major.
struct BuiltinShaderParamValues
{
    float vectors[kBuiltinVectorCount][4];
    float matrices[kBuiltinMatrixCount][16];
    ShaderLab::TexEnv textures[kBuiltinTexEnvCount];
    float scale[4];

    BuiltinShaderParamValues() { Init(); }
    // Everything zero except the light positions (1, 0, 0, 0); empty texture slots.
    void Init();

    float* GetVector(int index) { return vectors[index]; }
    const float* GetVector(int index) const { return vectors[index]; }
    void SetVector(int index, float x, float y, float z, float w);
    float* GetMatrix(int index) { return matrices[index]; }
    const float* GetMatrix(int index) const { return matrices[index]; }
    ShaderLab::TexEnv& GetTexEnv(int index) { return textures[index]; }
};

// Writes light i (0..7) of the block from a light description, in view space (the
// block's view matrix).
void SetupLightVectors(BuiltinShaderParamValues& values, int lightIndex, const GfxVertexLight& light);
// The values of a light slot that is switched off.
void ClearLightVectors(BuiltinShaderParamValues& values, int lightIndex);

// Remaps clip depth from -w..w to 0..w unless keepGLDepthRange; flip negates the second row first.
void AdjustProjectionForDevice(float m[16], bool keepGLDepthRange, bool flip);
