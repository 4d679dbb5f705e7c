#pragma once
// Command ids of the threaded device's command stream. A command is its 32-bit id followed by
// its arguments in a fixed order; the reader knows the layout from the id alone. Ids not
// listed here between the first and the last are unassigned and answered as unknown.

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"

#include <cstdint>

struct GPUSkinningInfo;
struct SpriteRenderData;
class ImageReference;

enum GfxCommand : uint32_t
{
    kGfxCmd_InvalidateState = 10001,
    kGfxCmd_SetModeValue = 10003,
    kGfxCmd_Clear = 10004,
    kGfxCmd_SetUserBackfaceMode = 10005,
    kGfxCmd_SetInvertProjectionMatrix = 10006,
    kGfxCmd_CreateBlendState = 10008,
    kGfxCmd_CreateDepthState = 10009,
    kGfxCmd_CreateStencilState = 10010,
    kGfxCmd_CreateRasterState = 10011,
    kGfxCmd_SetBlendState = 10012,
    kGfxCmd_SetDepthState = 10013,
    kGfxCmd_SetStencilState = 10014,
    kGfxCmd_SetRasterState = 10015,
    kGfxCmd_SetSRGBWrite = 10016,
    kGfxCmd_SetWorldMatrix = 10017,
    kGfxCmd_SetViewMatrix = 10018,
    kGfxCmd_SetProjectionMatrix = 10019,
    kGfxCmd_SetInverseScale = 10020,
    kGfxCmd_SetWorldTransformType = 10021,
    kGfxCmd_SetFFLighting = 10022,
    kGfxCmd_SetMaterial = 10023,
    kGfxCmd_SetColor = 10024,
    kGfxCmd_SetViewport = 10025,
    kGfxCmd_SetScissorRect = 10026,
    kGfxCmd_DisableScissor = 10027,
    kGfxCmd_CreateTextureCombiners = 10028,
    kGfxCmd_DeleteTextureCombiners = 10029,
    kGfxCmd_SetTextureCombinersThreadable = 10030,
    kGfxCmd_SetTexture = 10031,
    kGfxCmd_SetTextureParams = 10032,
    kGfxCmd_SetTextureTransform = 10033,
    kGfxCmd_SetTextureName = 10034,
    kGfxCmd_SetMaterialProperties = 10035,
    kGfxCmd_CreateGpuProgram = 10036,
    kGfxCmd_SetShadersThreadable = 10037,
    kGfxCmd_PrepareProgramForFog = 10038,
    kGfxCmd_DestroySubProgram = 10039,
    kGfxCmd_CreateConstantBuffer = 10040,
    kGfxCmd_DisableLights = 10041,
    kGfxCmd_SetLight = 10042,
    kGfxCmd_SetAmbient = 10043,
    kGfxCmd_EnableFog = 10044,
    kGfxCmd_DisableFog = 10045,
    kGfxCmd_BeginSkinning = 10046,
    kGfxCmd_SkinOnCPU = 10047,
    kGfxCmd_EndSkinning = 10048,
    kGfxCmd_BeginStaticBatching = 10049,
    kGfxCmd_StaticBatchMesh = 10050,
    kGfxCmd_EndStaticBatching = 10051,
    kGfxCmd_BeginDynamicBatching = 10052,
    kGfxCmd_DynamicBatchMesh = 10053,
    kGfxCmd_DynamicBatchSprite = 10054,
    kGfxCmd_EndDynamicBatching = 10055,
    kGfxCmd_AddBatchingStats = 10056,
    kGfxCmd_CreateRenderColorSurface = 10057,
    kGfxCmd_CreateRenderDepthSurface = 10058,
    kGfxCmd_DestroyRenderSurface = 10059,
    kGfxCmd_DiscardContents = 10060,
    kGfxCmd_SetRenderTargets = 10061,
    kGfxCmd_SetRenderTargetsWithFlags = 10062,
    kGfxCmd_ResolveColorSurface = 10063,
    kGfxCmd_ResolveDepthIntoTexture = 10064,
    kGfxCmd_SetSurfaceFlags = 10065,
    kGfxCmd_UploadTexture2D = 10066,
    kGfxCmd_UploadTextureSubData2D = 10067,
    kGfxCmd_UploadTextureCube = 10068,
    kGfxCmd_UploadTexture3D = 10069,
    kGfxCmd_DeleteTexture = 10070,
    kGfxCmd_ReservedTextureOpA = 10071,
    kGfxCmd_ReservedTextureOpB = 10072,
    kGfxCmd_BeginFrame = 10073,
    kGfxCmd_EndFrame = 10074,
    kGfxCmd_PresentFrame = 10075,
    kGfxCmd_HandleInvalidState = 10076,
    kGfxCmd_FinishRendering = 10077,
    kGfxCmd_InsertCPUFence = 10078,
    kGfxCmd_ImmediateVertex = 10079,
    kGfxCmd_ImmediateNormal = 10080,
    kGfxCmd_ImmediateColor = 10081,
    kGfxCmd_ImmediateTexCoordAll = 10082,
    kGfxCmd_ImmediateTexCoord = 10083,
    kGfxCmd_ImmediateBegin = 10084,
    kGfxCmd_ImmediateEnd = 10085,
    kGfxCmd_CaptureScreenshot = 10086,
    kGfxCmd_ReadbackImage = 10087,
    kGfxCmd_GrabIntoRenderTexture = 10088,
    kGfxCmd_ReservedDrawOpB = 10089,
    kGfxCmd_ResetFrameStats = 10090,
    kGfxCmd_BeginFrameStats = 10091,
    kGfxCmd_EndFrameStats = 10092,
    kGfxCmd_SaveFrameStats = 10093,
    kGfxCmd_RestoreFrameStats = 10094,
    kGfxCmd_SynchronizeFrameStats = 10095,
    kGfxCmd_SetWireframe = 10097,
    kGfxCmd_Quit = 10099,
    kGfxCmd_VBOUpdateVertexData = 10100,
    kGfxCmd_VBOUpdateIndexData = 10101,
    kGfxCmd_VBODrawVBO = 10102,
    kGfxCmd_VBODrawCustomIndexed = 10103,
    kGfxCmd_VBORecreate = 10104,
    kGfxCmd_VBOUnmapVertexStream = 10105,
    kGfxCmd_VBOSetVertexStreamMode = 10107,
    kGfxCmd_VBOSetIndicesDynamic = 10108,
    kGfxCmd_CreateVBO = 10113,
    kGfxCmd_DeleteVBO = 10114,
    kGfxCmd_VBOReservedOp = 10115,
    kGfxCmd_DynamicVBOChunk = 10116,
    kGfxCmd_DynamicVBODrawChunk = 10117,
    kGfxCmd_CallDisplayList = 10118,
    kGfxCmd_DisplayListEnd = 10119,
    kGfxCmd_AcquireThreadOwnership = 10126,
    kGfxCmd_ReleaseThreadOwnership = 10127,
    kGfxCmd_IssuePluginEvent = 10137,
    kGfxCmd_ReservedOp1 = 10138,
    kGfxCmd_ReservedOp2 = 10139,
    kGfxCmd_ReservedOp3 = 10140,
    kGfxCmd_ReservedOp4 = 10141,
    kGfxCmd_ReservedOp5 = 10142,
    kGfxCmd_ReservedOp6 = 10143,
    kGfxCmd_CreateComputeProgram = 10144,
    kGfxCmd_DestroyComputeProgram = 10145,
    kGfxCmd_CreateComputeConstantBuffers = 10146,
    kGfxCmd_DestroyComputeConstantBuffers = 10147,
    kGfxCmd_ReservedOp7 = 10148,
    kGfxCmd_ReservedOp8 = 10149,
    kGfxCmd_ReservedOp9 = 10150,
    kGfxCmd_ReservedOp10 = 10151,
    kGfxCmd_ReservedOp11 = 10152,
    kGfxCmd_ReservedOp12 = 10153,
    kGfxCmd_ReservedOp13 = 10154,
    kGfxCmd_ReadbackGraphicsCaps = 10155,
    kGfxCmd_DeleteGPUSkinningInfo = 10157,
    kGfxCmd_SkinOnGPU = 10158,
    kGfxCmd_UpdateSkinSourceData = 10159,
    kGfxCmd_UpdateSkinBonePoses = 10160,
    kGfxCmd_SetStereoTarget = 10162,
    kGfxCmd_ReservedOp15 = 10163,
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
