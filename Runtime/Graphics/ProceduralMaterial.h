#pragma once
// A material whose textures are generated from a procedural graph: its inputs, the linked
// generator handle it shares with the materials linked in the same batch, its output
// textures, loading, copies, input values and the generation step run on the procedural
// worker thread.

#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Shaders/Material.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/Expected.h"
#include "platform/texgen-kit/TexGenKit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class SubstanceArchive;
class Image;

struct Hash128
{
    uint8_t bytes[16] = {};

    static const char* GetTypeString() { return "Hash128"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};

struct SubstanceValue
{
    float scalar[4] = {0, 0, 0, 0};
    int32_t texture = 0; // PPtr<Texture2D> instance ID

    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SubstanceEnumItem
{
    int32_t value = 0;
    std::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
    }
};

struct SubstanceInput
{
    enum Flags : uint32_t
    {
        kNeverHint = 0x1,
        kModified = 0x2,
        kHinted = 0x4,
        kPushAgain = 0x8,
        kClamped = 0x10,
    };

    std::string name;
    std::string label;
    std::string group;
    int32_t type = 0;
    SubstanceValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    uint32_t linkedIdentifier = 0; // not stored
    std::vector<std::string> componentLabels;
    float minimum = 0, maximum = 0, step = 0;
    std::vector<SubstanceEnumItem> enumValues;
    uint32_t flags = 0;
    std::set<uint32_t> alteredTexturesUID;

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    void TransferTypeTree(TypeTreeTransfer& transfer);
    void TransferWrite(WriteTransfer& transfer);
    void TransferRead(ReadTransfer& transfer);
};

// Components of an input kind that the engine compares, copies, clamps and pushes.
int GetSubstanceInputComponents(int32_t internalType);
[[nodiscard]] bool IsSubstanceIntegerKind(int32_t internalType);

// Bytes handed to the kit for a memory level: 64, 128, 256 MiB, 0 for level 3, else 1.
uint64_t GetSubstanceMemoryBudget(int32_t level);

// The linked kit handle shared by the materials of one link run.
struct SubstanceHandleRecord
{
    uint8_t* data = nullptr; // linked data: a private copy, or the package's block
    SubstanceHandle* handle = nullptr;
    int32_t count = 0;
    bool privateCopy = false;
};

struct SubstanceInputImage
{
    int32_t texture = 0; // Texture2D instance ID
    Image* image = nullptr;
    SubstanceTextureInput* descriptor = nullptr;
    uint16_t* buffer16 = nullptr;
};

struct SubstanceInputValue
{
    float scalar[4] = {0, 0, 0, 0};
    int32_t texture = 0;
};

class ProceduralMaterial : public Material
{
    ZEMRA_DECLARE_OBJECT(ProceduralMaterial, ProceduralMaterial, Material, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    enum Flags : uint32_t
    {
        kAnimated = 0x4,
        kSharesOutputs = 0x8,
        kConstSizeSeed = 0x20,
        kGenerateRequested = 0x40,
        kLinkedDataInPackage = 0x80,
        kBroken = 0x800,
        kGenerateAll = 0x1000,
        kLastOfBatch = 0x2000,
        kRemoved = 0x4000,
        kCacheWritten = 0x8000,
        kCacheBypass = 0x10000,
    };

    ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    void AwakeAfterLoad(int32_t mode) override;
    void AwakeAfterLoadThreaded() override;

    SubstanceInput* FindInput(const std::string& name);
    SubstanceHandle* GetSubstanceHandle() const
    {
        return m_HandleRecord != nullptr ? m_HandleRecord->handle : nullptr;
    }
    SubstanceHandleRecord* GetHandleRecord() const { return m_HandleRecord; }
    void SetHandleRecord(SubstanceHandleRecord* record) { m_HandleRecord = record; }
    int32_t GetProcessingMemoryLevel() const { return m_ProcessingMemoryLevel; }
    void SetProcessingMemoryLevel(int32_t level) { m_ProcessingMemoryLevel = level; }
    int32_t GetIdleMemoryLevel() const { return m_IdleMemoryLevel; }

    // Lifecycle.
    void ResolveReferences(bool threaded);
    void LinkAlphaSources();
    void ReleaseHandle();
    ProceduralMaterial* CreateCopy();
    Material* CreateInstanceCopy() override { return CreateCopy(); }
    void CloneOutputTextures();
    void RequestRebuild();
    static void ReloadAll(bool unload, bool load);
    void UpdateAnimation(float time);
    void QueueInputValue(const std::string& name, float x, float y, float z, float w);
    void ApplyInputValue(const std::string& name, const SubstanceInputValue& value);

    // Generation step (procedural worker thread).
    [[nodiscard]] bool StartComputation(std::map<ProceduralTexture*, SubstanceOutputDesc>& outputs);
    void ApplyInputs(bool& changed, int pass, std::set<uint32_t>& altered);
    void SelectOutputs(bool& changed, int pass, std::set<uint32_t>& altered,
                       const std::set<uint32_t>& cached);
    void ApplyTextureInput(uint32_t index, SubstanceTextureInput& request);
    void FreeInputImages();

    // Data.
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    int32_t GetLoadingBehavior() const { return m_LoadingBehavior; }
    void SetLoadingBehavior(int32_t behavior) { m_LoadingBehavior = behavior; }
    SubstanceArchive* GetSubstancePackage() const { return m_Package; }
    int32_t GetSubstancePackageID() const { return m_SubstancePackage; }
    void SetSubstancePackageID(int32_t id) { m_SubstancePackage = id; }
    const std::string& GetPrototypeName() const { return m_PrototypeName; }
    void SetPrototypeName(const std::string& name) { m_PrototypeName = name; }
    std::vector<int32_t>& GetTextureIDs() { return m_Textures; }
    std::vector<ProceduralTexture*>& GetOutputTextures() { return m_OutputTextures; }
    std::vector<SubstanceInput>& GetInputs() { return m_Inputs; }
    std::vector<SubstanceInputImage>& GetInputImages() { return m_InputImages; }
    Hash128& GetHash() { return m_Hash; }
    int32_t GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int32_t rate) { m_AnimationUpdateRate = rate; }
    float GetLastAnimationTime() const { return m_LastAnimationTime; }
    void SetLastAnimationTime(float time) { m_LastAnimationTime = time; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    [[nodiscard]] bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }

private:
    void MarkModified(SubstanceInput& input);

    int32_t m_ProcessingMemoryLevel = 0;
    int32_t m_IdleMemoryLevel = 4;
    int32_t m_SubstancePackage = 0;
    SubstanceArchive* m_Package = nullptr;
    SubstanceHandleRecord* m_HandleRecord = nullptr;
    std::string m_PrototypeName;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<int32_t> m_Textures;
    std::vector<ProceduralTexture*> m_OutputTextures;
    std::vector<SubstanceInput> m_Inputs;
    // Guards no field: it serialises the queued and applied values of the inputs (the main thread
    // queues, the procedural-texture worker applies); the inputs are otherwise the main thread's.
    Mutex m_InputValuesMutex;
    Hash128 m_Hash;
    std::vector<SubstanceInputImage> m_InputImages;
    int32_t m_AnimationUpdateRate = 42;
    float m_LastAnimationTime = 0;
    uint32_t m_Flags = 0;
    int32_t m_LoadingBehavior = 1;
};

// Links a batch of materials into one shared kit handle; failures mark materials 0x800.
void PackSubstances(std::vector<ProceduralMaterial*>& materials);

// The disk cache of generated outputs (loading behaviours 4 and 5).
std::string GetProceduralCacheFolder(ProceduralMaterial& material);
std::string GetProceduralCacheEntryName(const Hash128& hash);
// Serves the material's outputs from its cache folder, adding each served output's id to
// `cached`; an output whose file is unusable is deleted (and computed again). Fails when the
// cache is not used, holds nothing, or did not serve every output (the first reason given).
Status LoadOutputsFromCache(ProceduralMaterial& material, std::set<uint32_t>& cached);
// One output's file into outputs[&texture]; `path` is set to the file, a failure says what in it
// was wrong.
Status ReadCachedOutput(const std::string& folder, ProceduralTexture& texture,
                        std::map<ProceduralTexture*, SubstanceOutputDesc>& outputs, std::string& path);
void SaveOutputsToCache(ProceduralMaterial& material,
                        std::map<ProceduralTexture*, SubstanceOutputDesc>& outputs,
                        const std::set<uint32_t>& cached);
// One output's file (done at once when it is there for a baked or generated texture); `path`
// is set to the file.
Status WriteCachedOutput(const std::string& folder, ProceduralTexture& texture,
                         const SubstanceOutputDesc& output, std::string& path);
