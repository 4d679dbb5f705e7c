#pragma once
// Our procedural-texture kit: a small package format of graphs (outputs with a size and a
// pattern, inputs with a kind and the role they play in the patterns), a linker that pushes
// packages, renames colliding identifiers, shuffles outputs into pixel formats and channel
// layouts and links the selected outputs into one blob, and handles over linked blobs that
// take input values, select outputs and draw their patterns, calling the context's callbacks.
//
// Package bytes (little-endian): "ZTGP", u32 output count, per output {u32 identifier,
// u16 width, u16 height (powers of two up to 4096), u32 pattern}, u32 input count, per input
// {u32 identifier, u32 kind, u32 role, u16 image width, u16 image height, u32 image format
// code}. Every call returns 0 on success; bad input gets a non-zero code and changes nothing.
//
// Patterns (their colours run from colour A to colour B):
//   0 solid colour A; 1 checker of `scale` x `scale` squares; 2 gradient from A at the bottom
//   to B at the top, moved up by `time`; 3 value noise of `scale` cells, two octaves, seeded;
//   4 bricks in `scale` rows, mortar A, bricks B shaded per brick by the seed, the mortar
//   `balance` / 5 of a brick wide; 5 a normal map of the noise (alpha its height); 6 the
//   image input, tinted by colour B (colour A without image).
// Input roles: 0 none (its value still varies the noise), 1 output size (log2 of width and
// height, 0 to 12), 2 random seed, 3 colour A, 4 colour B, 5 scale (default 4), 6 time,
// 7 image, 8 balance (0 to 1, default 0.5). Colours default to black and white. Linked
// constants are the values of their inputs and cannot be pushed over.
// Output formats: RGBA, RGB, L, RGBA16, RGB16 and PVRTC 4 bits per pixel (drawn at full
// precision, then encoded); every mip level is the box-filtered level above. DXT and ETC
// outputs are refused: this kit has no encoder for them. Image inputs
// are asked for in an uncompressed format and arrive top row first; outputs are bottom row
// first, like the engine's textures.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

struct SubstanceContext;
struct SubstanceHandle;
struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;

enum SubstanceKitError : int
{
    kSubstanceOk = 0,
    kSubstanceErrorArgument = 1,
    kSubstanceErrorFormat = 2,
    kSubstanceErrorIndex = 3,
    kSubstanceErrorState = 4,
    kSubstanceErrorMemory = 5,
};

// Callback kinds of a context.
enum SubstanceCallbackKind : int
{
    kSubstanceCallbackOutputCompleted = 2, // void (SubstanceHandle*, uint32_t outputIndex)
    kSubstanceCallbackOutOfMemory = 3,     // void (SubstanceHandle*)
    kSubstanceCallbackMalloc = 5,          // void* (size_t bytes, size_t alignment)
    kSubstanceCallbackFree = 6,            // void (void*)
    kSubstanceCallbackInputImage = 9, // void (SubstanceHandle*, uint32_t inputIndex, SubstanceTextureInput*)
    kSubstanceCallbackProgress = 10,  // void (SubstanceHandle*, uint32_t done, uint32_t total)
};
// Callback kind of a linker context: void (int kind, uint32_t oldIdentifier, uint32_t newIdentifier);
// kind 0 an output identifier, 1 an input identifier.
constexpr int kSubstanceLinkerCallbackUIDCollision = 4;

// The description of a generated output (16 bytes).
struct SubstanceTexture
{
    void* buffer;
    uint16_t width;
    uint16_t height;
    uint8_t pixelFormat;
    uint8_t channelsOrder;
    uint8_t mipmapCount; // 0: the full chain
    uint8_t reserved;
};
static_assert(sizeof(SubstanceTexture) == 16, "an output description is 16 bytes");

// An image input request: what the kit asks for, and the pixels the engine gives back.
struct SubstanceTextureInput
{
    uint32_t width;
    uint32_t height;
    uint8_t pixelFormat;
    uint8_t mipmapCount;
    SubstanceTexture mTexture; // buffer and header filled by the engine
};

struct SubstanceOutputDescription
{
    uint32_t outputId;
    uint32_t level0Width;
    uint32_t level0Height;
    uint8_t pixelFormat;
    uint8_t mipmapCount;
};

struct SubstanceInputDescription
{
    uint32_t inputId; // first word: the input's identifier
    uint32_t inputType;
};

struct SubstanceChannelSource
{
    uint32_t outputId;
    uint32_t channel;
    float levelMin;
    float levelMax;
};
struct SubstanceChannelsMapping
{
    SubstanceChannelSource channels[4];
    int32_t useLevels;
};

// The hardware-resources record: processor table from byte 4, memory budget from byte 72.
struct SubstanceHardResources
{
    uint8_t reserved0[4];
    uint8_t cpusUse[32];
    uint8_t reserved1[36];
    uint64_t systemMemoryBudget;
};
static_assert(sizeof(SubstanceHardResources) == 80, "the resources record is 80 bytes");
static_assert(offsetof(SubstanceHardResources, systemMemoryBudget) == 72, "budget at byte 72");

constexpr uint32_t kSubstanceApiVersion = 0x10003;
// Pixel-format codes of the kit.
constexpr uint8_t kSubstancePixelRGBA = 0;
constexpr uint8_t kSubstancePixelDXT1 = 1;
constexpr uint8_t kSubstancePixelPVRTC4 = 7;
constexpr uint8_t kSubstancePixelRGB = 8;
constexpr uint8_t kSubstancePixelETC1 = 11;
constexpr uint8_t kSubstancePixelL = 12;
constexpr uint8_t kSubstancePixelRGBA16 = 16;
constexpr uint8_t kSubstancePixelDXT5 = 17;
constexpr uint8_t kSubstancePixelRGB16 = 24;

// Bytes of a mip chain of `mips` levels (0: the full chain) in a kit pixel format; 0 for an
// unknown format.
uint32_t substanceImageSize(uint8_t pixelFormat, uint32_t width, uint32_t height, uint32_t mips);

// Context.
int substanceContextInit(SubstanceContext** context, uint32_t apiVersion, void* userData);
int substanceContextRelease(SubstanceContext* context);
int substanceContextSetCallback(SubstanceContext* context, int kind, void* function);
void* substanceContextGetUserData(SubstanceContext* context);

// Linker.
int substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t apiVersion, uint32_t engineId);
int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, int kind, void* function);
int substanceLinkerContextRelease(SubstanceLinkerContext* context);
int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* bytes, size_t count);
// Mode 2: start a new selection (identifier ignored); mode 1: select one output identifier.
int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, int mode, uint32_t identifier);
int substanceLinkerHandleShuffleOutput(SubstanceLinkerHandle* handle, uint32_t* newIdentifier,
                                       uint8_t pixelFormat, uint8_t mipmaps, int constant,
                                       const SubstanceChannelsMapping* mapping);
int substanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, uint32_t identifier,
                                          const int32_t values[4]);
// The linked blob stays the linker's until it is released.
int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* count);
int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle);

// Handles over linked blobs.
int substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* data, size_t count,
                        void* reserved);
int substanceHandleRelease(SubstanceHandle* handle);
int substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index,
                                SubstanceInputDescription* description);
int substanceHandleGetOutputDesc(SubstanceHandle* handle, uint32_t index,
                                 SubstanceOutputDescription* description);
// Mode 0: a value (`value` points at four floats, four int32 or a SubstanceTextureInput* for
// images); mode 0x800: a hint without value.
int substanceHandlePushSetInput(SubstanceHandle* handle, uint32_t mode, uint32_t index, uint32_t type,
                                const void* value);
// Mode 2 / 0x802: the listed outputs are computed at the next computation (values / hints).
int substanceHandlePushOutputs(SubstanceHandle* handle, uint32_t mode, const uint32_t* identifiers,
                               uint32_t count);
// Computes the selected outputs, calling the output callback once per output.
int substanceHandleStart(SubstanceHandle* handle, uint32_t flags);
// Drops the pending selection and hints.
int substanceHandleFlush(SubstanceHandle* handle);
// Hands over the pixels of output `index` (the buffer becomes the caller's, freed with the
// context's free callback).
int substanceHandleGetOutputs(SubstanceHandle* handle, uint32_t mode, uint32_t index, uint32_t count,
                              SubstanceTexture* outputs);
int substanceHandleSetHardResources(SubstanceHandle* handle, const SubstanceHardResources* resources);
int substanceHandleApplyResources(SubstanceHandle* handle);
void* substanceHandleGetUserData(SubstanceHandle* handle);

// Builders of package bytes, for tools and tests.
struct SubstancePackageOutput
{
    uint32_t identifier;
    uint16_t width;
    uint16_t height;
    uint32_t pattern;
};
enum SubstancePattern : uint32_t
{
    kSubstancePatternSolid = 0,
    kSubstancePatternChecker = 1,
    kSubstancePatternGradient = 2,
    kSubstancePatternNoise = 3,
    kSubstancePatternBricks = 4,
    kSubstancePatternNormals = 5,
    kSubstancePatternImage = 6,
};
enum SubstanceInputRole : uint32_t
{
    kSubstanceRoleNone = 0,
    kSubstanceRoleOutputSize = 1,
    kSubstanceRoleRandomSeed = 2,
    kSubstanceRoleColorA = 3,
    kSubstanceRoleColorB = 4,
    kSubstanceRoleScale = 5,
    kSubstanceRoleTime = 6,
    kSubstanceRoleImage = 7,
    kSubstanceRoleBalance = 8,
};
struct SubstancePackageInput
{
    uint32_t identifier;
    uint32_t kind;
    uint32_t role = kSubstanceRoleNone;
    uint16_t imageWidth = 0;
    uint16_t imageHeight = 0;
    uint32_t imageFormat = 0;
};
std::vector<uint8_t> substanceBuildPackage(const std::vector<SubstancePackageOutput>& outputs,
                                           const std::vector<SubstancePackageInput>& inputs);
