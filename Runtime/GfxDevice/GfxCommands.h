#pragma once
// Command ids of the threaded device's command stream (from GfxCommandList.h). A command is
// its 32-bit id followed by its arguments in a fixed order; the reader knows the layout from
// the id alone. Unassigned ids are answered as unknown.

#include "Runtime/GfxDevice/GfxCommandList.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"

#include <cstdint>

struct GPUSkinningInfo;
struct SpriteRenderData;
class ImageReference;

enum GfxCommand : uint32_t
{
#define ZEMRA_GFX_COMMAND_ID(name, id) kGfxCmd_##name = id,
    ZEMRA_GFX_COMMANDS(ZEMRA_GFX_COMMAND_ID)
#undef ZEMRA_GFX_COMMAND_ID
};

constexpr uint32_t kGfxCmd_First = 10001;
constexpr uint32_t kGfxCmd_Last = 10163;

// Argument records: the memory image of each command's argument structure. Records whose
// fields are at most 4 bytes wide are placed at a 4-aligned offset, the others at an
// 8-aligned one.
struct GfxCmdClear
{
    uint32_t flags;
    float color[4];
    float depth;
    int32_t stencil;
};
static_assert(sizeof(GfxCmdClear) == 28);

struct GfxCmdRect
{
    int32_t x, y, width, height;
};

struct GfxCmdColor
{
    float c[4];
};

struct GfxCmdMatrix
{
    float m[16];
};

struct GfxCmdWorldTransformType
{
    int32_t scaleKind;
    uint8_t oddNegativeScale;
    uint8_t pad[3];
};
static_assert(sizeof(GfxCmdWorldTransformType) == 8);

struct GfxCmdFFLighting
{
    uint8_t lightingOn;
    uint8_t separateSpecular;
    uint8_t pad[2];
    int32_t colorMaterialMode;
};
static_assert(sizeof(GfxCmdFFLighting) == 8);

struct GfxCmdMaterial
{
    float ambient[4], diffuse[4], specular[4], emission[4];
    float shininess;
};
static_assert(sizeof(GfxCmdMaterial) == 68);

struct GfxCmdSetTexture
{
    int32_t shaderStage;
    int32_t unit;
    int32_t samplerUnit;
    uint64_t textureId;
    int32_t dimension;
    float mipBias;
};
static_assert(sizeof(GfxCmdSetTexture) == 32);

struct GfxCmdTextureParams
{
    uint64_t textureId;
    int32_t dimension, filter, wrap, anisotropy;
    uint8_t hasMipmaps;
    uint8_t pad[3];
    int32_t extra;
};
static_assert(sizeof(GfxCmdTextureParams) == 32);

struct GfxCmdTextureTransform
{
    int32_t unit, dimension, texGenMode;
    uint8_t identity;
    uint8_t pad[3];
    float m[16];
};
static_assert(sizeof(GfxCmdTextureTransform) == 80);

struct GfxCmdTextureName
{
    uint64_t textureId;
    int32_t length;
    int32_t pad;
};
static_assert(sizeof(GfxCmdTextureName) == 16);

struct GfxCmdColorSurface
{
    uint64_t textureId;
    int32_t width, height, samples, extra, dimension, format, flags, pad;
};
static_assert(sizeof(GfxCmdColorSurface) == 40);

struct GfxCmdDepthSurface
{
    uint64_t textureId;
    int32_t width, height, samples, dimension, depthFormat, flags;
};
static_assert(sizeof(GfxCmdDepthSurface) == 32);

struct ClientRenderSurface;
struct GfxCmdRenderTargets
{
    ClientRenderSurface* color[4];
    ClientRenderSurface* depth;
    int32_t count, mip, face, pad;
};
static_assert(sizeof(GfxCmdRenderTargets) == 56);

struct GfxCmdUploadTexture2D
{
    uint64_t textureId;
    int32_t dimension, dataSize, width, height, format, mipCount, uploadFlags, skipMips, lightmapFormat,
        colorSpace;
};
static_assert(sizeof(GfxCmdUploadTexture2D) == 48);

struct GfxCmdPresentFrame
{
    uint8_t signalWhenDone;
    uint8_t hasRecord;
    uint8_t pad[2];
    int32_t presentCount;
};
static_assert(sizeof(GfxCmdPresentFrame) == 8);

struct GfxCmdVector3
{
    float x, y, z;
};

struct GfxCmdTexCoord
{
    int32_t unit;
    float x, y, z;
};

struct GfxCmdCaptureScreenshot
{
    int32_t left, bottom, width, height;
    uint8_t* rgba32;
    bool* result;
};
static_assert(sizeof(GfxCmdCaptureScreenshot) == 32);

// Size of the in-place read-back reply space for a capacity: the count word and the data.
constexpr uint32_t GfxReplySpaceSize(uint32_t capacity)
{
    return (4 + capacity + 3) & ~3u;
}

// Streamed blocks go in chunks of 4096 bytes, or of a quarter of a smaller ring, so that a
// chunk always finds room beside the command it belongs to; in a display list always 4096.
constexpr uint32_t kGfxStreamChunkBytes = 4096;
constexpr uint32_t GfxStreamChunkBytes(uint32_t ringBytes, bool displayList)
{
    const uint32_t quarter = (ringBytes / 4) & ~3u;
    return displayList || quarter >= kGfxStreamChunkBytes ? kGfxStreamChunkBytes
                                                          : (quarter > 4 ? quarter : 4);
}

// The capacity the client asks a read-back to fill per chunk, in bytes.
constexpr uint32_t kGfxReadbackChunkBytes = 16384;

struct GfxCmdCreateGpuProgram
{
    const void* sourceText;
    void* output;
    void* result;
};
static_assert(sizeof(GfxCmdCreateGpuProgram) == 24);

struct GfxCmdUploadSubData2D
{
    uint64_t textureId;
    int32_t dataSize, mip, x, y, width, height, format, colorSpace;
};
static_assert(sizeof(GfxCmdUploadSubData2D) == 40);

struct GfxCmdUploadCube
{
    uint64_t textureId;
    int32_t dataSize, faceDataSize, edgeSize, format, mipCount, uploadFlags, colorSpace, pad;
};
static_assert(sizeof(GfxCmdUploadCube) == 40);

struct GfxCmdUpload3D
{
    uint64_t textureId;
    int32_t dataSize, width, height, depth, format, mipCount, uploadFlags, pad;
};
static_assert(sizeof(GfxCmdUpload3D) == 40);

struct GfxCmdSurfacePair
{
    ClientRenderSurface* color;
    ClientRenderSurface* depth;
};

struct GfxCmdSurfaceFlags
{
    ClientRenderSurface* surface;
    int32_t flags;
    int32_t mask;
};
static_assert(sizeof(GfxCmdSurfaceFlags) == 16);

struct GfxCmdGrab
{
    ClientRenderSurface* color;
    ClientRenderSurface* depth;
    int32_t x, y, width, height;
};
static_assert(sizeof(GfxCmdGrab) == 32);

struct GfxCmdPropertyCounts
{
    int32_t recordCount;
    int32_t valueCount;
};

// Most records and values one material property block may carry.
constexpr int32_t kGfxMaxPropertyRecords = 1 << 16;
constexpr int32_t kGfxMaxPropertyValues = 1 << 20;
// Most bytes one block of bulk data (texture, vertices, indices) may carry.
constexpr uint32_t kGfxMaxBulkBytes = 1u << 30;
// Most bone matrices one pose update may carry.
constexpr int32_t kGfxMaxBonePoses = 1 << 16;

struct GfxCmdSkinOnGPU
{
    GPUSkinningInfo* info;
    void* cell;
};

class GpuProgram;
class GpuProgramParameters;
namespace ShaderLab
{
class SubProgram;
}

struct GfxCmdSetShaders
{
    GpuProgram* programs[6];
    const GpuProgramParameters* params[6];
    int32_t sizes[6];
};
static_assert(sizeof(GfxCmdSetShaders) == 120);

struct GfxCmdPrepareForFog
{
    ShaderLab::SubProgram* program;
    int32_t fogMode;
    int32_t pad;
};
static_assert(sizeof(GfxCmdPrepareForFog) == 16);

struct GfxCmdCombinerCounts
{
    int32_t count;
    uint8_t flag1;
    uint8_t flag2;
    uint8_t pad[2];
};
static_assert(sizeof(GfxCmdCombinerCounts) == 8);

// Most texture stages one set of combiners may have.
constexpr int32_t kGfxMaxCombinerStages = 8;

struct GfxCmdBeginStaticBatching
{
    VertexChannelMap channels;
    int32_t topology;
};
static_assert(sizeof(GfxCmdBeginStaticBatching) == 44);

struct GfxCmdStaticBatchMesh
{
    int32_t firstVertex, vertexCount;
    IndexBufferData indices;
    int32_t firstByte, indexCount;
};
static_assert(sizeof(GfxCmdStaticBatchMesh) == 32);

struct GfxCmdEndStaticBatching
{
    void* cell;
    float m[16];
    int32_t transformType, sourceChannels;
};
static_assert(sizeof(GfxCmdEndStaticBatching) == 80);

struct GfxCmdBeginDynamicBatching
{
    VertexChannelMap channels;
    uint32_t channelMask;
    uint32_t pad;
    uint64_t maxVertices, maxIndices;
    int32_t topology, pad2;
};
static_assert(sizeof(GfxCmdBeginDynamicBatching) == 72);

// The vertex and index records carry pointers to the caller's mesh data, read when the worker
// runs the command: a mesh lives far longer than the frame that batches it.
struct GfxCmdDynamicBatchMesh
{
    float m[16];
    VertexBufferData vertices;
    int32_t firstVertex, vertexCount;
    IndexBufferData indices;
    int32_t firstIndex, indexCount;
};
static_assert(sizeof(GfxCmdDynamicBatchMesh) == 184);

struct GfxCmdDynamicBatchSprite
{
    float m[16];
    const SpriteRenderData* sprite;
    int32_t vertexCount, pad;
    const uint16_t* indices;
    int32_t indexCount;
    uint32_t color;
};
static_assert(sizeof(GfxCmdDynamicBatchSprite) == 96);

struct GfxCmdBatchingStats
{
    int32_t triangles, vertices, drawCalls;
};

struct GfxCmdReadbackImage
{
    ImageReference* image;
    int32_t left, bottom, width, height, destX, destY;
    bool* result;
};
static_assert(sizeof(GfxCmdReadbackImage) == 40);

struct GfxCmdReservedTextureOpA
{
    uint64_t textureId;
    int32_t value1, value2, value3, value4, value5, pad;
    // Two int32 answers.
    int32_t* result;
};
static_assert(sizeof(GfxCmdReservedTextureOpA) == 40);

struct GfxCmdReservedTextureOpB
{
    uint64_t textureId;
    int32_t value1, value2, value3, dataSize, value4, pad;
};
static_assert(sizeof(GfxCmdReservedTextureOpB) == 32);

// Most handles or entries one compute or reserved operation carries.
constexpr int32_t kGfxMaxComputeHandles = 16;

// The client's cells for compute objects: the worker (threaded) or the client (direct) stores
// the real handle.
struct ClientComputeProgram
{
    ComputeProgramHandle* real = nullptr;
};
struct ClientComputeBuffer
{
    ComputeBufferHandle* real = nullptr;
    int32_t size = 0;
};
