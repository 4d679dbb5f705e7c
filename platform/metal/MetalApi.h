#pragma once
// In-memory stand-ins for the Metal objects the Metal device uses. Buffers and textures
// hold real bytes, encoders record the calls made on them, command buffers complete when
// the test (or the owner of the queue) says so. Every object is reference counted;
// Retain and Release on null are harmless no-ops, and so is every call on a null
// object through the free helpers. Nothing here draws pixels.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MetalObject
{
public:
    MetalObject();
    MetalObject(const MetalObject&) = delete;
    MetalObject& operator=(const MetalObject&) = delete;
    virtual ~MetalObject();

    int RetainCount() const { return m_RefCount; }
    std::string label;

private:
    friend MetalObject* MetalRetain(MetalObject* object);
    friend void MetalRelease(MetalObject* object);
    int m_RefCount = 1;
};

// Both accept null. Retain returns its argument.
MetalObject* MetalRetain(MetalObject* object);
void MetalRelease(MetalObject* object);
// Objects alive now (made and not yet released to zero); tests check for leaks with it.
int MetalLiveObjectCount();

class MetalBuffer : public MetalObject
{
public:
    explicit MetalBuffer(size_t length) : bytes(length, 0) {}
    uint8_t* Contents() { return bytes.data(); }
    size_t Length() const { return bytes.size(); }
    std::vector<uint8_t> bytes;
};

struct MetalTextureDescriptor
{
    int textureType = 2; // 2 2D, 4 2D multisample, 5 cube
    int pixelFormat = 0;
    int width = 1;
    int height = 1;
    int depth = 1;
    int mipmapLevelCount = 1;
    int sampleCount = 1;
    int arrayLength = 1;
};
constexpr int kMetalTextureType2D = 2;
constexpr int kMetalTextureType2DMultisample = 4;
constexpr int kMetalTextureTypeCube = 5;
constexpr int kMetalTextureType3D = 7;

// Bytes per pixel of the formats the device makes (0 for compressed or unknown ones).
int MetalBytesPerPixel(int pixelFormat);

class MetalTexture : public MetalObject
{
public:
    explicit MetalTexture(const MetalTextureDescriptor& desc);
    MetalTextureDescriptor descriptor;
    // Level 0 of slice 0 only; empty for formats without a known pixel size.
    std::vector<uint8_t> bytes;
    int mipmapsGenerated = 0;
    // replaceRegion calls per level (any slice); only level 0 of slice 0 keeps bytes.
    std::vector<int> levelUploads;
    // Region access on level 0 of slice 0; regions outside the texture are clipped.
    void ReplaceRegion(int x, int y, int width, int height, const uint8_t* data, int rowBytes);
    void GetBytes(uint8_t* out, int rowBytes, int x, int y, int width, int height) const;
    // The level and slice form of replaceRegion; levels past the texture's count are refused.
    void ReplaceRegion(int x, int y, int width, int height, int level, int slice, const uint8_t* data,
                       int rowBytes);
};

struct MetalSamplerDescriptor
{
    int minFilter = 0; // 0 Nearest, 1 Linear
    int magFilter = 0;
    int mipFilter = 0;   // 0 NotMipmapped, 1 Nearest, 2 Linear
    int addressMode = 0; // 0 ClampToEdge, 2 Repeat (R, S and T alike)
    int maxAnisotropy = 1;
    std::string label;
};

class MetalSamplerState : public MetalObject
{
public:
    MetalSamplerDescriptor descriptor;
};

class MetalRenderPipelineState : public MetalObject
{
};
class MetalDepthStencilState : public MetalObject
{
};

struct MetalStencilDescriptor
{
    int compareFunction = 7;
    int stencilFailureOperation = 0;
    int depthFailureOperation = 0;
    int depthStencilPassOperation = 0;
    uint32_t readMask = 0xff;
    uint32_t writeMask = 0xff;
};

struct MetalDepthStencilDescriptor
{
    int depthCompareFunction = 7;
    bool depthWriteEnabled = false;
    bool hasFrontStencil = false;
    bool hasBackStencil = false;
    MetalStencilDescriptor frontFaceStencil;
    MetalStencilDescriptor backFaceStencil;
    std::string label;
};

struct MetalPipelineColorAttachment
{
    bool present = false;
    int pixelFormat = 0;
    bool blendingEnabled = false;
    int sourceRGBBlendFactor = 1;
    int destinationRGBBlendFactor = 0;
    int rgbBlendOperation = 0;
    int sourceAlphaBlendFactor = 1;
    int destinationAlphaBlendFactor = 0;
    int alphaBlendOperation = 0;
    int writeMask = 15;
};

// Function kinds of a library: the qualifier in front of a function's return type.
constexpr int kMetalFunctionVertex = 1;
constexpr int kMetalFunctionFragment = 2;
constexpr int kMetalFunctionKernel = 3;

class MetalFunction;

// A compiled library: the source it was made from and the functions it declares (every
// function qualified vertex, fragment or kernel at namespace scope), in source order.
class MetalLibrary : public MetalObject
{
public:
    struct Entry
    {
        std::string name;
        int functionType;
    };
    std::string source;
    std::vector<Entry> functions;
    // A new function (owned by the caller) of that name, or null when the library has none.
    MetalFunction* NewFunctionWithName(const std::string& name);
};

// One function of a library; it keeps its library alive.
class MetalFunction : public MetalObject
{
public:
    MetalFunction(MetalLibrary* owner, std::string functionName, int type);
    ~MetalFunction() override;
    MetalLibrary* library;
    std::string name;
    int functionType;
};

struct MetalRenderPipelineDescriptor
{
    const MetalFunction* vertexFunction = nullptr;
    const MetalFunction* fragmentFunction = nullptr;
    const void* vertexDescriptor = nullptr;
    MetalPipelineColorAttachment colorAttachments[4];
    int depthAttachmentPixelFormat = 0;
    int stencilAttachmentPixelFormat = 0;
    int sampleCount = 1;
    std::string label;
};

// Load actions: 0 DontCare, 1 Load, 2 Clear. Store actions: 0 DontCare, 1 Store,
// 2 MultisampleResolve.
struct MetalPassAttachment
{
    MetalTexture* texture = nullptr;
    MetalTexture* resolveTexture = nullptr;
    int slice = 0;
    int level = 0;
    int loadAction = 1;
    int storeAction = 1;
    double clearColor[4] = {0, 0, 0, 1};
    double clearDepth = 1.0;
    uint32_t clearStencil = 0;
};
constexpr int kMetalLoadDontCare = 0;
constexpr int kMetalLoadLoad = 1;
constexpr int kMetalLoadClear = 2;
constexpr int kMetalStoreDontCare = 0;
constexpr int kMetalStoreStore = 1;
constexpr int kMetalStoreMultisampleResolve = 2;

struct MetalRenderPassDescriptor
{
    MetalPassAttachment colorAttachments[4];
    bool hasColor[4] = {};
    MetalPassAttachment depthAttachment;
    bool hasDepth = false;
    MetalPassAttachment stencilAttachment;
    bool hasStencil = false;
};

// One call recorded on an encoder: its name, its numbers and the object it named.
struct MetalEncoderCall
{
    std::string name;
    std::vector<double> args;
    const MetalObject* object = nullptr;
};

class MetalRenderCommandEncoder : public MetalObject
{
public:
    explicit MetalRenderCommandEncoder(const MetalRenderPassDescriptor& pass) : passDescriptor(pass) {}
    MetalRenderPassDescriptor passDescriptor;
    std::vector<MetalEncoderCall> calls;
    bool ended = false;
    void Record(const char* name, std::vector<double> args = {}, const MetalObject* object = nullptr);
};

class MetalBlitCommandEncoder : public MetalObject
{
public:
    std::vector<MetalEncoderCall> calls;
    bool ended = false;
    // Copies a region of level 0, slice 0 (clipped to both textures) and records the call.
    void CopyFromTexture(MetalTexture* source, int x, int y, int width, int height, MetalTexture* destination,
                         int destX, int destY);
    // Counts the generation on the texture and records the call.
    void GenerateMipmaps(MetalTexture* texture);
    void EndEncoding();
};

class MetalCommandBuffer : public MetalObject
{
public:
    ~MetalCommandBuffer() override;
    MetalRenderCommandEncoder* NewRenderEncoder(const MetalRenderPassDescriptor& pass);
    MetalBlitCommandEncoder* NewBlitEncoder();
    void Commit();
    // Completes a committed buffer: runs the completion handlers once.
    void Complete();
    // Commit stand-in's wait: completes the buffer at once (no GPU behind it).
    void WaitUntilCompleted();
    void AddCompletedHandler(std::function<void()> handler) { m_Handlers.push_back(std::move(handler)); }
    bool committed = false;
    bool completed = false;
    // Every encoder made on this buffer, in order (retained by the buffer).
    std::vector<MetalObject*> encoders;

private:
    std::vector<std::function<void()>> m_Handlers;
};

class MetalCommandQueue : public MetalObject
{
public:
    MetalCommandBuffer* NewCommandBuffer();
    int buffersMade = 0;
};

class MetalDevice : public MetalObject
{
public:
    std::string name = "Stand-in GPU";
    MetalBuffer* NewBuffer(size_t length);
    MetalBuffer* NewBuffer(const void* bytes, size_t length);
    // Null for pixel format 0 (invalid) or a zero size, as the real one.
    MetalTexture* NewTexture(const MetalTextureDescriptor& desc);
    MetalSamplerState* NewSamplerState(const MetalSamplerDescriptor& desc);
    // Fails (null, error text set) when the descriptor names no vertex or no fragment
    // function, or a function of the other kind, as the real one does.
    MetalRenderPipelineState* NewRenderPipelineState(const MetalRenderPipelineDescriptor& desc,
                                                     std::string* errorText);
    // "Compiles" Metal source: nothing is translated, but the source is checked as far as a
    // stand-in can (comments and literals skipped; (), [] and {} must pair up; a "#error"
    // line fails with its text; a function name may be declared once) and its vertex,
    // fragment and kernel functions are listed. Null on failure, with the error's
    // description ("Compilation failed") and its failure reason
    // ("program_source:LINE:COLUMN: error: ...").
    MetalLibrary* NewLibraryWithSource(const std::string& source, std::string* description,
                                       std::string* failureReason);
    int librariesCompiled = 0; // every NewLibraryWithSource call, failed ones too
    MetalDepthStencilState* NewDepthStencilState(const MetalDepthStencilDescriptor& desc);
    std::vector<MetalRenderPipelineDescriptor> pipelineDescriptors;
    std::vector<MetalDepthStencilDescriptor> depthStencilDescriptors;
};

struct MetalVertexAttribute
{
    int format = 0;
    int offset = 0;
    int bufferIndex = 0;
};

struct MetalVertexLayout
{
    int stride = 0;
    int stepFunction = 1; // 0 constant, 1 per vertex
    int stepRate = 1;
};

// A vertex descriptor: attributes and buffer layouts by index (absent ones stay at format 0
// and stride 0).
class MetalVertexDescriptor : public MetalObject
{
public:
    MetalVertexAttribute attributes[31];
    MetalVertexLayout layouts[31];
    int attributeCount = 0; // highest attribute index in use + 1
};

// The framework bundle: descriptor classes by name (null for an unknown name).
const void* MetalClassNamed(const char* name);

// What the application shell hands the Metal device: its device, its queue, the screen size.
struct MetalShell
{
    MetalDevice* device = nullptr;
    MetalCommandQueue* queue = nullptr;
    int width = 0;
    int height = 0;
    bool systemBefore81 = false;
    std::function<void()> startFrameRendering;
    std::function<void()> presentFrame;
};
MetalShell& GetMetalShell();

// The shell's Metal hand-over as a seam; the Metal device's start-up declares it.
void DeclareMetalShellSeams();
