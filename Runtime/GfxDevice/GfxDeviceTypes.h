#pragma once
// Types passed through the graphics device interface.

#include <cstddef>
#include <cstdint>

// Device texture ID: 32-bit values from a process-wide counter carried in a
// pointer-sized field; 0 is no texture. IDs are never reused.
using TextureID = uintptr_t;

// Renderer numbers stored in the device.
enum GfxDeviceRenderer
{
    kGfxRendererNone = 4,           // no usable device
    kGfxRendererOpenGLES20 = 8,     //
    kGfxRendererOpenGLES20Alt = 10, // accepted as OpenGL ES 2.0 by program-type checks only
    kGfxRendererOpenGLES30 = 11,    //
    kGfxRendererMetal = 16,         //
};

// Primitive topologies.
enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStripDeprecated = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

// Texture dimension codes.
enum TextureDimension
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5,
};

// Program stages: vertex, fragment and four further stages no device here runs.
constexpr int kShaderTypeCount = 6;
enum ShaderType
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
};

// Clear flags.
enum GfxClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

// Opaque objects a device creates and owns. State objects are kept once per distinct
// description for the device's life.
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;
struct RenderSurfaceBase;
struct TextureCombinersHandle;
struct GPUSkinningInfo;
struct ComputeProgramHandle;
struct ComputeBufferHandle;
class RenderTexture;
class ImageReference;

// Descriptions of the four render-state kinds; the pass render state builds them.
struct BlendDescriptor;
struct DepthDescriptor;
struct StencilDescriptor;
struct RasterDescriptor;

// Texture-stage descriptions for fixed-function combiners.
namespace ShaderLab
{
class PropertySheet;
class SubProgram;
struct TextureBinding;
struct TextureStage;
struct FloatVal;
struct VectorVal;
} // namespace ShaderLab

class GpuProgram;
class GpuProgramParameters;
struct GpuProgramCreationOutput;
struct VertexChannelMap;
class VBO;
class DynamicVBO;
struct VertexBufferData;
struct SkinMeshInfo;
struct SpriteRenderData;
// The rectangle record a present may carry: where the frame goes (x, y, width, height in
// pixels) and six further words that no device here reads. The threaded client carries it to
// its worker as its 40 bytes; every device here presents the whole back buffer.
struct GfxPresentRecord
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t extra[6] = {};
};
static_assert(sizeof(GfxPresentRecord) == 40);

// Light description passed to SetLight.
struct GfxVertexLight
{
    float position[4];      // position, or direction for a directional light; w not read
    float spotDirection[4]; // w not read
    float color[4];
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = 0.0f; // degrees; 0 or less for lights that are not spots
    int32_t type = 0;       // 1 directional
};

constexpr int kLightDirectional = 1;

// Fog parameters as EnableFog takes them and the device keeps them.
struct GfxFogParams
{
    int mode = 0;
    float color[4] = {0, 0, 0, 0};
    float density = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
};

// One entry of a per-renderer property block: 16 bytes.
struct MaterialPropertyEntry
{
    int32_t nameID;
    int32_t rows;
    int32_t columns;
    int32_t offset;           // in floats, into the block's values
    int32_t texDimension = 0; // textures only (their value holds the texture ID's bits); 0 otherwise
};

// What SetMaterialProperties copies out of a per-renderer property block.
struct MaterialPropertyBlockData
{
    const MaterialPropertyEntry* entries = nullptr;
    size_t entryCount = 0;
    const float* values = nullptr;
    size_t valueCount = 0;
};
