#pragma once
// What the OpenGL ES devices learn from the GL context at creation: the capability
// record, the optional entry points, and whether linked programs are cached on disk.

#include "base/Utilities/Expected.h"
#include "platform/gles/GLApi.h"

#include <cstdint>
#include <string>

constexpr int kTextureFormatCount = 60;
constexpr int kRenderTextureFormatCount = 20;

// Optional GL entry points: null means the feature is absent. The devices call them only
// through GLApi; a null here forbids the call.
struct GLESEntryPoints
{
    void *pushGroupMarker, *popGroupMarker;
    void *genQueries, *deleteQueries, *beginQuery, *endQuery, *getQueryObjectuiv;
    void *getProgramBinary, *programBinary;
    void *getActiveUniformBlockiv, *getActiveUniformBlockName, *uniformBlockBinding, *getActiveUniformsiv;
    void *bindBufferBase, *mapBufferRange, *unmapBuffer, *flushMappedBufferRange;
    void *renderbufferStorageMultisample, *alphaFuncQCOM, *debugMessageControl, *debugMessageCallback;
    void *queryCounter, *getQueryObjectui64v;
    // OpenGL ES 2.0 only.
    void *discardFramebuffer, *mapBuffer, *resolveMultisampleFramebuffer, *framebufferTexture2DMultisample;
    void* drawBuffers;
};

struct GraphicsCapsGLES
{
    // Renderer, vendor and version.
    std::string rendererString, vendorString, versionString, fixedVersionString, driverVersionString;
    float videoMemoryMB = 0.0f;
    bool hasMultiSample = false;
    bool hasMultiSampleRenderToTexture = false;
    bool clearHint = false;
    int maxVertexAttributes = 0;
    int maxVaryingVectors = 0;
    int maxSamples = 0;
    int maxVertexTextureUnits = 0;
    uint32_t maxSamplesEnum = 0x8D57;
    uint32_t halfFloatVertexType = 0;
    bool isPvrGpu = false, isMaliGpu = false, isAdrenoGpu = false, isTegraGpu = false, isIntelGpu = false;
    bool hasBinaryShader = false;
    bool hasUniformBuffers = false;
    bool hasDebugMarkers = false;
    bool fragmentHighPrecision = false;
    bool hasAlphaTestQCOM = false;
    bool hasDebugOutput = false;
    bool hasAppleMSAA = false;
    bool hasImgMSAA = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;

    // The capability table of the devices.
    int shaderLevel = 0;
    int maxLights = 0;
    bool hasAnisoFilter = false;
    int maxAnisoLevel = 1;
    int maxTexImageUnits = 0, maxTexCoords = 0, maxTexUnits = 0;
    int maxMRTs = 1;
    bool hasNVMRT = false;
    int maxTextureSize = 0, maxCubeMapSize = 0, maxRenderTextureSize = 0;
    bool hasMipLevelBias = false, hasMipMaxLevel = false, hasBlendMinMax = false;
    int npot = 1, npotRT = 1;
    bool hasRenderToTexture = false;
    bool supportsTextureFormat[kTextureFormatCount];
    bool supportsRenderTextureFormat[kRenderTextureFormatCount];
    bool hasPackedDepthStencil = false, hasPackedDepthStencilTextures = false, hasTwoSidedStencil = false;
    bool hasNativeDepthTexture = false, hasDepthStencilTexture = false, has24DepthForFBO = false;
    bool hasNativeShadowMap = false, hasHalfFloatVertex = false, hasSRGB = false, hasNonLinearDepth = false;
    bool hasDiscardFramebuffer = false, hasHalfLinearFilter = false;
    bool colorMaskWorkaround = false, pvrOrAdreno = false, zeroMaskByBlending = false;
    // OpenGL ES 2.0: dynamic vertices and indices may be drawn from client memory.
    bool clientSideDynamicVertices = false, clientSideDynamicIndices = false;
    bool isGLES2OnAdreno = false, maliCopy = false;
    int maxUniformBlockSize = 0, maxVertexUniformComponents = 0;
    // The Mali emulator needs a flush before each transform-feedback pass.
    bool isMaliEmulator = false;
    // OpenGL ES 3.0: vertex buffers are written through GL mappings; skinning through transform
    // feedback, with bones in a uniform buffer where allowed.
    bool mapVertexBuffers = false;
    bool hasGPUSkinning = false, uniformBuffersForSkinning = false;

    // The optional entry points found with the capabilities.
    GLESEntryPoints entryPoints = {};
    // The program binary cache folder ending in '/', empty while the cache is off.
    std::string programBinaryCacheFolder;

    GraphicsCapsGLES();
};

// Whole-word search of the context's extension list.
[[nodiscard]] bool QueryGLExtension(GLApi& gl, const char* name);
// The driver part of a version text "OpenGL ES <digit...> <driver>", else "n/a".
std::string DriverVersionFromVersionText(const std::string& version);
// The smallest power of two not below the physical memory, divided by 4 (MB).
float VideoMemoryMBForPhysical(int physicalMB);
// Looks `name` up, then name + "KHR", "OES", "EXT", "NV" while not found.
void* LookupGLEntryPointWithSuffixes(GLApi& gl, const char* name);

// Fills `caps` with its entry-point table from the current context (the capability table
// included) and prints the renderer lines.
void InitGLES20Caps(GLApi& gl, GraphicsCapsGLES& caps);
void InitGLES30Caps(GLApi& gl, GraphicsCapsGLES& caps);

// Whether linked programs may be cached (else why not); prepares the cache folder (private to
// the user) and keeps it in caps.programBinaryCacheFolder (empty when off).
Status InitProgramBinaryCache(GLApi& gl, GraphicsCapsGLES& caps);
