#include "Runtime/Downloads/CachingManager.h"
#include "Runtime/Downloads/DownloadsStartup.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/SerializedFile/PreloadManager.h"
#include "base/Utilities/Settings.h"
#include "testing/SettingOverrides.h"
#include "testing/ThreadStartRefusal.h"
#include "testing/graphics-fixture/GraphicsFixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace
{
// Two outputs (package identifiers 100, 8 x 8 noise, and 101, an 8 x 4 picture of the image)
// and three inputs: a float, the random seed (an integer) and a 2 x 2 image.
std::vector<uint8_t> TwoOutputPackage()
{
    return substanceBuildPackage({{100, 8, 8, kSubstancePatternNoise}, {101, 8, 4, kSubstancePatternImage}},
                                 {{200, 0},
                                  {201, 4, kSubstanceRoleRandomSeed},
                                  {202, 5, kSubstanceRoleImage, 2, 2, kSubstancePixelRGB16}});
}

SubstanceInput MakeInput(const std::string& name, int32_t internalType, uint32_t identifier, uint32_t index)
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.internalIdentifier = identifier;
    input.internalIndex = index;
    return input;
}
} // namespace

class ProceduralTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zemra-procedural-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        SettingsTesting::Set("cache.folder", m_Folder + "/ZemraCache");
        GraphicsTest::SetUp();
    }
    void TearDown() override
    {
        GraphicsTest::TearDown();
        DestroySubstanceSystem();
        SettingsTesting::Clear();
        std::filesystem::remove_all(m_Folder);
    }
    // The downloads area: the materials' disk cache is its bundle cache.
    void ProvideAreas() override { RegisterDownloadsStartup(); }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }
    // The system with its worker held back: tests run the worker's steps themselves.
    SubstanceSystem& StartSystem()
    {
        CreateSubstanceSystem();
        GetSubstanceSystem()->SetWorkerPaused(true);
        return *GetSubstanceSystem();
    }
    SubstanceArchive* NewArchive(const std::vector<uint8_t>& bytes)
    {
        auto* archive = static_cast<SubstanceArchive*>(Create(ClassID(SubstanceArchive)));
        archive->SetPackageData(bytes);
        return archive;
    }
    ProceduralTexture* NewOutput(uint32_t packageId, int32_t format = 1)
    {
        auto* texture = static_cast<ProceduralTexture*>(Create(ClassID(ProceduralTexture)));
        texture->SetSubstanceTextureUIDFull((static_cast<uint64_t>(packageId) << 32) | packageId);
        texture->SetFormat(format);
        texture->ComputeTextureFormat();
        return texture;
    }
    // A material of the two-output package with both outputs and the three inputs.
    ProceduralMaterial* NewMaterial(SubstanceArchive* archive, int32_t behavior = 2, uint32_t flags = 0)
    {
        auto* material = static_cast<ProceduralMaterial*>(Create(ClassID(ProceduralMaterial)));
        material->SetSubstancePackageID(archive != nullptr ? archive->GetInstanceID() : 0);
        material->SetPrototypeName("graph");
        material->SetLoadingBehavior(behavior);
        material->SetFlags(flags);
        for (uint32_t id : {100u, 101u})
            material->GetTextureIDs().push_back(NewOutput(id)->GetInstanceID());
        material->GetInputs() = {MakeInput("level", 0, 200, 0), MakeInput("$randomseed", 4, 201, 1),
                                 MakeInput("picture", 5, 202, 2)};
        material->GetInputs()[0].alteredTexturesUID = {100};
        material->ResolveReferences(false);
        return material;
    }
    // Links what waits and generates every queued material, then uploads on the main thread.
    void RunWorker(SubstanceSystem& system)
    {
        for (int i = 0; i < 8; ++i)
            system.ProcessNextMaterial();
        system.Update(false);
    }
    std::string m_Folder;
};

TEST_F(ProceduralTest, MaterialStreamClearsLoadOnlyBitsAndNamesThePrototype)
{
    auto* source = static_cast<ProceduralMaterial*>(Create(ClassID(ProceduralMaterial)));
    source->SetName("Stone");
    source->SetFlags(0x1 | 0x20 | 0x10000 | 0x80);
    SubstanceInput input = MakeInput("a", 0, 5, 3);
    input.flags = 0x1 | 0x2 | 0x4 | 0x10;
    for (uint32_t uid : {7u, 3u, 3u, 9u})
        input.alteredTexturesUID.insert(uid);
    source->GetInputs().push_back(input);
    source->GetHash().bytes[0] = 0xAB;
    const std::vector<uint8_t> bytes = WriteObject(*source);
    EXPECT_EQ(source->GetFlags(), 0x1u | 0x20 | 0x80); // written with the bit, cleared after
    // The altered set is stored as its count and its values in ascending order.
    const uint8_t sorted[] = {3, 0, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(sorted), std::end(sorted)), bytes.end());

    auto* read = static_cast<ProceduralMaterial*>(Create(ClassID(ProceduralMaterial)));
    ReadObject(*read, bytes);
    EXPECT_EQ(read->GetFlags(), 0x20u | 0x80);
    EXPECT_EQ(read->GetPrototypeName(), "Stone");
    ASSERT_EQ(read->GetInputs().size(), 1u);
    EXPECT_EQ(read->GetInputs()[0].flags, 0x1u | 0x2 | 0x8 | 0x10);
    EXPECT_EQ(read->GetInputs()[0].alteredTexturesUID, (std::set<uint32_t>{3, 7, 9}));
    EXPECT_EQ(read->GetInputs()[0].internalIndex, 3u);
    EXPECT_EQ(read->GetHash().bytes[0], 0xAB);

    read->SetPrototypeName("Kept");
    auto* again = static_cast<ProceduralMaterial*>(Create(ClassID(ProceduralMaterial)));
    ReadObject(*again, WriteObject(*read));
    EXPECT_EQ(again->GetPrototypeName(), "Kept");

    const std::pair<int32_t, uint64_t> budgets[] = {{0, 0x4000000}, {1, 0x8000000}, {2, 0x10000000},
                                                    {3, 0},         {4, 1},         {-1, 1}};
    for (const auto& [level, bytesOfLevel] : budgets)
        EXPECT_EQ(GetSubstanceMemoryBudget(level), bytesOfLevel) << level;
}

// A material stored as removed from the procedural system is read as one never removed: its
// animation registered at awake goes with it.
TEST_F(ProceduralTest, MaterialStoredAsRemovedLeavesTheSystemWhenDestroyed)
{
    SubstanceSystem& system = StartSystem();
    const size_t animated = system.GetAnimatedCount();
    auto* source = static_cast<ProceduralMaterial*>(Create(ClassID(ProceduralMaterial)));
    source->SetFlags(ProceduralMaterial::kAnimated | ProceduralMaterial::kRemoved);
    auto* read = static_cast<ProceduralMaterial*>(
        CreateObjectByClassId(ClassID(ProceduralMaterial), 0, kMemBaseObject, CreateDefault));
    ReadObject(*read, WriteObject(*source));
    EXPECT_EQ(read->GetFlags(), uint32_t(ProceduralMaterial::kAnimated));
    LogCapture log; // no package to resolve
    read->AwakeAfterLoad(0);
    EXPECT_EQ(system.GetAnimatedCount(), animated + 1);
    DeleteObject(read);
    EXPECT_EQ(system.GetAnimatedCount(), animated);
}

TEST_F(ProceduralTest, ArchiveStoresPaddedBytesAndKeepsTheFirstLinkedData)
{
    SubstanceArchive* archive = NewArchive({1, 2, 3, 4, 5});
    const std::vector<uint8_t> bytes = WriteObject(*archive);
    const std::vector<uint8_t> tail(bytes.end() - 12, bytes.end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}));
    auto* read = static_cast<SubstanceArchive*>(Create(ClassID(SubstanceArchive)));
    ReadObject(*read, bytes);
    EXPECT_EQ(read->GetBufferSize(), 5u);

    const uint8_t first[] = {9, 9}, second[] = {1};
    EXPECT_TRUE(archive->SaveLinkedData("graph", first, 2));
    LogCapture log;
    EXPECT_EQ(archive->SaveLinkedData("graph", second, 1).Error(),
              "Trying to save linked substance data to a package that already has it");
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_TRUE(archive->HasLinkedData("graph"));
    EXPECT_EQ(archive->GetLinkedData("graph")[0], 9);
    EXPECT_FALSE(archive->HasLinkedData("other"));
}

TEST_F(ProceduralTest, TextureShowsPlaceholderBakedDataAndGeneratedOutputs)
{
    ProceduralTexture* fresh = NewOutput(1);
    device->ClearLog();
    fresh->AwakeAfterLoad(0);
    const std::string id = Id(fresh->GetTextureID());
    EXPECT_THAT(Calls("UploadTexture2D"),
                ::testing::ElementsAre("UploadTexture2D(" + id + ",2,4,1,1,5,1,1,0,0,0)"));
    EXPECT_EQ(fresh->GetUploadState(), ProceduralTexture::kUploadPlaceholder);
    EXPECT_EQ(fresh->GetDataWidth(), 0);

    // Baked 64 x 64 with 7 levels uploads at awake and gives its bytes up.
    ProceduralTexture* baked = NewOutput(2);
    baked->GetBakedParameters() = {64, 64, 7, kTexFormatRGBA32};
    baked->GetBakedData().assign(CalculateImageSizeForMips(64, 64, kTexFormatRGBA32, 7), 0x11);
    baked->AwakeAfterLoad(0);
    EXPECT_EQ(baked->GetUploadState(), ProceduralTexture::kUploadBaked);
    EXPECT_EQ(baked->GetDataWidth(), 64);
    EXPECT_TRUE(baked->HasMipMap());
    EXPECT_TRUE(baked->GetBakedData().empty());

    // Generated outputs: a same-shaped second output replaces the contents; a new size re-creates.
    std::vector<uint8_t> pixels(CalculateImageSizeForMips(256, 128, kTexFormatRGBA32, 9), 1);
    struct Case
    {
        uint16_t width, height;
        uint8_t mips;
        int limit;
        const char* expected; // size,width,height,format,mips,create,skip
    };
    const Case cases[] = {
        {256, 128, 0, 0, "174764,256,128,4,9,1,0"},
        {256, 128, 9, 2, "174764,256,128,4,9,0,2"},
        {16, 16, 1, 2, "1024,16,16,4,1,1,0"},
    };
    for (const Case& c : cases)
    {
        Texture::SetMasterTextureLimit(c.limit, false);
        device->ClearLog();
        SubstanceOutputDesc output{pixels.data(), c.width, c.height, 0, 0, c.mips, 0};
        fresh->UploadSubstanceOutput(output);
        EXPECT_THAT(Calls("UploadTexture2D"),
                    ::testing::ElementsAre("UploadTexture2D(" + id + ",2," + c.expected + ",0,0)"));
        EXPECT_EQ(fresh->GetUploadState(), ProceduralTexture::kUploadGenerated);
    }
    EXPECT_EQ(fresh->GetGLMipmapCount(), 1);
    fresh->UnloadFromGfxDevice();
    EXPECT_EQ(fresh->GetUploadState(), ProceduralTexture::kUploadNone);
    EXPECT_EQ(Calls("DeleteTexture").size(), 2u); // the new size, then the unload
}

TEST_F(ProceduralTest, TextureStreamRepairsFormatAndLightmapFormat)
{
    ProceduralTexture* texture = NewOutput(5);
    texture->SetFormat(7);
    texture->SetLightmapFormat(3);
    ReadObject(*texture, WriteObject(*texture));
    EXPECT_EQ(texture->GetFormat(), 0);
    EXPECT_EQ(texture->GetPackageUID(), 5u);
    texture->AwakeAfterLoadThreaded();
    EXPECT_EQ(texture->GetTextureFormat(), 33);
    EXPECT_EQ(texture->GetLightmapFormat(), 4);
    const std::pair<int32_t, int32_t> formats[] = {{0, 33}, {1, 4}, {2, 32}, {3, 4}};
    for (const auto& [format, textureFormat] : formats)
        EXPECT_EQ(SubstanceFormatToTextureFormat(format), textureFormat);
}

TEST_F(ProceduralTest, InputValuesAreClampedRoundedAndMarked)
{
    auto* material = static_cast<ProceduralMaterial*>(Create(ClassID(ProceduralMaterial)));
    SubstanceInput clamped = MakeInput("clamped", 4, 1, 0);
    clamped.flags = SubstanceInput::kClamped;
    clamped.maximum = 10;
    SubstanceInput free = MakeInput("free", 4, 2, 1);
    SubstanceInput choice = MakeInput("choice", 4, 3, 2);
    choice.type = 7;
    choice.enumValues = {{1, "a"}, {2, "b"}, {4, "c"}};
    SubstanceInput bounded = MakeInput("bounded", 1, 4, 3);
    bounded.flags = SubstanceInput::kClamped;
    bounded.minimum = -1;
    bounded.maximum = 1;
    material->GetInputs() = {clamped, free, choice, bounded};
    struct Case
    {
        const char* name;
        float given;
        float stored;
    };
    const Case cases[] = {
        {"clamped", -0.7f, 0},
        {"clamped", 10.6f, 10},
        {"clamped", 3.49f, 3},
        {"free", -1.7f, -1},
        {"free", 2.5f, 3},
        {"choice", 3.9f, 1},
        {"choice", 4.2f, 4.2f},
        {"bounded", 5, 1},
        {"bounded", -3, -1},
        // A choice beyond an int's range, or not a number, is no choice of the list.
        {"choice", 3e9f, 1},
        {"choice", std::numeric_limits<float>::quiet_NaN(), 1},
    };
    for (const Case& c : cases)
    {
        material->ApplyInputValue(c.name, {{c.given, c.given, 0, 0}, 0});
        EXPECT_FLOAT_EQ(material->FindInput(c.name)->value.scalar[0], c.stored) << c.name << " " << c.given;
    }
    EXPECT_FLOAT_EQ(material->FindInput("bounded")->value.scalar[1], -1);

    SubstanceInput& free2 = *material->FindInput("free");
    free2.flags = 0;
    material->ApplyInputValue("free", {{3, 0, 0, 0}, 0}); // the value it holds
    EXPECT_EQ(free2.flags, 0u);
    material->SetLoadingBehavior(4);
    material->ApplyInputValue("free", {{4, 0, 0, 0}, 0});
    EXPECT_EQ(free2.flags, SubstanceInput::kModified);
    EXPECT_NE(material->GetFlags() & ProceduralMaterial::kCacheBypass, 0u);

    free2.type = 8; // a texture input is marked even when unchanged
    free2.flags = 0;
    material->ApplyInputValue("free", {{4, 0, 0, 0}, 0});
    EXPECT_EQ(free2.flags, SubstanceInput::kModified);
    material->ApplyInputValue("missing", {{1, 0, 0, 0}, 0}); // ignored
}

TEST_F(ProceduralTest, AnimationPushesTimeAtTheRateAndCopiesTakeTheirFlags)
{
    SubstanceArchive* archive = NewArchive(TwoOutputPackage());
    ProceduralMaterial* material = NewMaterial(archive);
    material->GetInputs().push_back(MakeInput("$time", 0, 300, 3));
    material->SetLastAnimationTime(1.0f);
    const std::pair<float, float> steps[] = {{1.04f, 0}, {1.05f, 1.05f}, {0.5f, 0.5f}};
    for (const auto& [time, pushed] : steps)
    {
        material->FindInput("$time")->value.scalar[0] = 0;
        material->UpdateAnimation(time);
        EXPECT_FLOAT_EQ(material->FindInput("$time")->value.scalar[0], pushed) << time;
    }
    material->SetAnimationUpdateRate(0);
    material->UpdateAnimation(9.0f);
    EXPECT_FLOAT_EQ(material->GetLastAnimationTime(), 0.5f);

    material->SetFlags(0x20 | 0x4);
    // A renderer's own copy of a procedural material is a procedural copy.
    Material* instance = Material::GetInstantiatedMaterial(material, 12, 1);
    ASSERT_NE(instance, nullptr);
    m_Created.push_back(instance);
    ASSERT_EQ(instance->GetClassID(), ClassID(ProceduralMaterial));
    auto* copy = static_cast<ProceduralMaterial*>(instance);
    EXPECT_EQ(copy->GetFlags(), 0x4u | 0x8 | 0x80);
    EXPECT_EQ(copy->GetTextureIDs(), material->GetTextureIDs());
    EXPECT_EQ(copy->GetInputs().size(), 4u);

    // Unresolvable references and an empty output list make a material unusable.
    ProceduralMaterial* orphan = NewMaterial(nullptr);
    EXPECT_NE(orphan->GetFlags() & ProceduralMaterial::kBroken, 0u);
    auto* empty = static_cast<ProceduralMaterial*>(Create(ClassID(ProceduralMaterial)));
    empty->ResolveReferences(false);
    EXPECT_NE(empty->GetFlags() & ProceduralMaterial::kBroken, 0u);
}

TEST_F(ProceduralTest, LinkedBatchSharesOneHandleAndGeneratesOnTheWorker)
{
    SubstanceSystem& system = StartSystem();
    SubstanceArchive* archive = NewArchive(TwoOutputPackage());
    ProceduralMaterial* first = NewMaterial(archive);
    ProceduralMaterial* second = NewMaterial(archive);
    ProceduralMaterial* orphan = NewMaterial(nullptr);
    std::vector<ProceduralMaterial*> batch = {first, second, orphan};
    PackSubstances(batch);
    EXPECT_NE(orphan->GetFlags() & ProceduralMaterial::kBroken, 0u);
    ASSERT_NE(first->GetHandleRecord(), nullptr);
    EXPECT_EQ(first->GetHandleRecord(), second->GetHandleRecord());
    EXPECT_EQ(first->GetHandleRecord()->count, 2);
    // The second push collided: its outputs and inputs moved to fresh identifiers.
    EXPECT_NE(first->GetOutputTextures()[0]->GetLinkedUID(), second->GetOutputTextures()[0]->GetLinkedUID());
    EXPECT_EQ(second->GetOutputTextures()[0]->GetPackageUID(), 100u);
    EXPECT_NE(second->GetInputs()[0].linkedIdentifier, 200u);
    EXPECT_NE(first->GetInputs()[0].internalIndex, second->GetInputs()[0].internalIndex);

    system.QueueSubstance(first);
    system.QueueSubstance(first);
    EXPECT_EQ(system.GetGenerationQueueCount(), 1u);
    device->ClearLog();
    RunWorker(system);
    for (ProceduralTexture* texture : first->GetOutputTextures())
        EXPECT_EQ(texture->GetUploadState(), ProceduralTexture::kUploadGenerated);
    EXPECT_EQ(first->GetOutputTextures()[1]->GetDataHeight(), 4);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 2u);
    for (const SubstanceInput& input : first->GetInputs())
        EXPECT_EQ(input.flags & (SubstanceInput::kModified | SubstanceInput::kPushAgain), 0u);

    // Nothing changed and every output is shown: no computation, nothing uploaded.
    system.QueueSubstance(first);
    device->ClearLog();
    RunWorker(system);
    EXPECT_TRUE(Calls("UploadTexture2D").empty());

    // A value set and followed by a request reaches the next computation; one left alone is
    // dropped at the next frame.
    system.QueueInputValue(first, "level", {{0.25f, 0, 0, 0}, 0});
    EXPECT_EQ(system.GetPendingValuesCount(), 1u);
    system.Update(false);
    EXPECT_EQ(system.GetPendingValuesCount(), 0u);
    EXPECT_FLOAT_EQ(first->FindInput("level")->value.scalar[0], 0);
    system.QueueInputValue(first, "level", {{0.5f, 0, 0, 0}, 0});
    system.QueueSubstance(first);
    device->ClearLog();
    RunWorker(system);
    EXPECT_FLOAT_EQ(first->FindInput("level")->value.scalar[0], 0.5f);
    // Only the output the input alters is computed again.
    EXPECT_EQ(Calls("UploadTexture2D").size(), 1u);
    EXPECT_TRUE(system.AreQueuedMaterialsProcessed());

    Delete(second);
    EXPECT_EQ(first->GetHandleRecord()->count, 1);
}

// While a level loads, the preload queue's steps bring a queued material's finished outputs to the
// device between the player loop's frames, as the loop's own update would.
TEST_F(ProceduralTest, ThePreloadQueuesStepUploadsWhatTheWorkerFinished)
{
    SubstanceSystem& system = StartSystem();
    ProceduralMaterial* material = NewMaterial(NewArchive(TwoOutputPackage()));
    std::vector<ProceduralMaterial*> batch = {material};
    PackSubstances(batch);
    system.QueueSubstance(material);
    for (int i = 0; i < 8; ++i)
        system.ProcessNextMaterial();
    ASSERT_FALSE(system.AreQueuedMaterialsProcessed());
    device->ClearLog();
    GetPreloadManager().UpdatePreloadingSingleStep(false);
    for (ProceduralTexture* texture : material->GetOutputTextures())
        EXPECT_EQ(texture->GetUploadState(), ProceduralTexture::kUploadGenerated);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 2u);
    EXPECT_TRUE(system.AreQueuedMaterialsProcessed());
}

TEST_F(ProceduralTest, LinkFailuresMarkOnlyTheirMaterial)
{
    StartSystem();
    SubstanceArchive* archive = NewArchive(TwoOutputPackage());
    ProceduralMaterial* good = NewMaterial(archive);
    ProceduralMaterial* missingInput = NewMaterial(archive);
    missingInput->GetInputs()[0].internalIdentifier = 999;
    ProceduralMaterial* badPackage = NewMaterial(NewArchive({'Z', 'T', 'G', 'P', 9}));
    std::vector<ProceduralMaterial*> batch = {good, missingInput, badPackage};
    LogCapture log;
    PackSubstances(batch);
    EXPECT_EQ(good->GetFlags() & ProceduralMaterial::kBroken, 0u);
    EXPECT_NE(missingInput->GetFlags() & ProceduralMaterial::kBroken, 0u);
    EXPECT_NE(badPackage->GetFlags() & ProceduralMaterial::kBroken, 0u);
    EXPECT_TRUE(log.Contains(LogModeError, "Failed to pack substances (SubstanceInputDesc)"));
    EXPECT_TRUE(
        log.Contains(LogModeError, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"));
    ASSERT_NE(good->GetHandleRecord(), nullptr);
    EXPECT_EQ(good->GetHandleRecord()->count, 1);

    // Identifiers missing from the stored inputs are taken from the package by index.
    ProceduralMaterial* unnamed = NewMaterial(archive);
    for (SubstanceInput& input : unnamed->GetInputs())
        input.internalIdentifier = 0;
    std::vector<ProceduralMaterial*> alone = {unnamed};
    PackSubstances(alone);
    EXPECT_EQ(unnamed->GetInputs()[1].internalIdentifier, 201u);
    EXPECT_NE(unnamed->GetHandleRecord(), nullptr);

    // Copies linked alone keep the linked data in the package; a later copy reuses it.
    ProceduralMaterial* copyA = NewMaterial(archive, 2, ProceduralMaterial::kLinkedDataInPackage);
    std::vector<ProceduralMaterial*> onlyA = {copyA};
    PackSubstances(onlyA);
    ASSERT_TRUE(archive->HasLinkedData("graph"));
    EXPECT_EQ(copyA->GetHandleRecord()->data, archive->GetLinkedData("graph"));
    ProceduralMaterial* copyB = NewMaterial(archive, 2, ProceduralMaterial::kLinkedDataInPackage);
    std::vector<ProceduralMaterial*> onlyB = {copyB};
    PackSubstances(onlyB);
    ASSERT_NE(copyB->GetHandleRecord(), nullptr);
    EXPECT_EQ(copyB->GetHandleRecord()->data, archive->GetLinkedData("graph"));
}

TEST_F(ProceduralTest, StepSkipsBrokenMaterialsAndPushesLinkTimeInputsOnlyWhenUnfixed)
{
    SubstanceSystem& system = StartSystem();
    SubstanceArchive* archive = NewArchive(TwoOutputPackage());
    ProceduralMaterial* broken = NewMaterial(archive);
    broken->SetFlags(ProceduralMaterial::kBroken);
    std::map<ProceduralTexture*, SubstanceOutputDesc> outputs;
    EXPECT_TRUE(broken->StartComputation(outputs));
    EXPECT_TRUE(outputs.empty());

    ProceduralMaterial* fixed = NewMaterial(archive, 2, ProceduralMaterial::kConstSizeSeed);
    std::vector<ProceduralMaterial*> batch = {fixed};
    PackSubstances(batch);
    for (SubstanceInput& input : fixed->GetInputs())
        input.flags = 0;
    fixed->GetInputs()[1].flags = SubstanceInput::kModified; // "$randomseed": never pushed while fixed
    fixed->GetInputs()[0].flags = SubstanceInput::kModified | SubstanceInput::kNeverHint;
    bool changed = false;
    std::set<uint32_t> altered;
    fixed->ApplyInputs(changed, 1, altered);
    EXPECT_TRUE(changed); // a modified input without hints still changes the step
    EXPECT_EQ(fixed->GetInputs()[0].flags, SubstanceInput::kNeverHint);
    EXPECT_EQ(fixed->GetInputs()[1].flags, SubstanceInput::kModified);

    // Setting the seed relinks the material at once and releases the fixed values.
    fixed->ApplyInputValue("$randomseed", {{0, 0, 0, 0}, 0});
    EXPECT_EQ(fixed->GetFlags() & ProceduralMaterial::kConstSizeSeed, 0u);
    ASSERT_NE(fixed->GetHandleRecord(), nullptr);
    EXPECT_EQ(fixed->GetHandleRecord()->count, 1);
    // The old handle was released, so every value is pushed to the new one.
    EXPECT_NE(fixed->GetInputs()[0].flags & SubstanceInput::kPushAgain, 0u);
    (void)system;
}

TEST_F(ProceduralTest, ImageInputsAreWidenedForSixteenBitRequests)
{
    SubstanceArchive* archive = NewArchive(TwoOutputPackage());
    ProceduralMaterial* material = NewMaterial(archive);
    Texture2D* picture = NewTexture2D(2, 2, kTexFormatRGB24);
    for (int i = 0; i < 12; ++i)
        picture->GetRawImageData()[i] = static_cast<uint8_t>(i * 20);
    material->GetInputs()[2].value.texture = picture->GetInstanceID();
    material->ResolveReferences(false);
    ASSERT_EQ(material->GetInputImages().size(), 1u);

    SubstanceTextureInput request{2, 2, kSubstancePixelRGB16, 1, {}};
    material->ApplyTextureInput(2, request);
    SubstanceInputImage& record = material->GetInputImages()[0];
    ASSERT_NE(record.buffer16, nullptr);
    EXPECT_EQ(record.image->GetFormat(), kTexFormatRGB24);
    const uint8_t* bytes = record.image->GetImageData();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(record.buffer16[i], bytes[i] * 257) << i;
    uint16_t* kept = record.buffer16;
    material->ApplyTextureInput(2, request); // same request: the buffers are reused
    EXPECT_EQ(record.buffer16, kept);

    LogCapture log;
    SubstanceTextureInput odd{2, 2, 99, 1, {}};
    material->ApplyTextureInput(2, odd);
    material->ApplyTextureInput(7, request);
    EXPECT_TRUE(log.Contains(LogModeError, "Failed to push Substance texture input : unsupported format"));
    EXPECT_TRUE(log.Contains(LogModeError, "Failed to push Substance texture input"));
    EXPECT_EQ(record.buffer16, kept);
}

TEST_F(ProceduralTest, DiskCacheServesLaterGenerationsAndDropsShortFiles)
{
    SubstanceSystem& system = StartSystem();
    SubstanceArchive* archive = NewArchive(TwoOutputPackage());
    Hash128 hash;
    hash.bytes[0] = 0;
    hash.bytes[1] = 10;
    hash.bytes[2] = 255;
    EXPECT_EQ(GetProceduralCacheEntryName(hash), "010255" + std::string(13, '0'));

    ProceduralMaterial* writer = NewMaterial(archive, 4);
    writer->GetHash() = hash;
    system.QueueLoadingSubstance(writer);
    RunWorker(system);
    EXPECT_NE(writer->GetFlags() & ProceduralMaterial::kCacheWritten, 0u);
    const std::string folder = GetProceduralCacheFolder(*writer);
    std::vector<std::string> list;
    uint64_t time = 0;
    ASSERT_TRUE(ReadCacheInfoFile(folder, &time, &list));
    std::sort(list.begin(), list.end());
    ASSERT_EQ(list, (std::vector<std::string>{folder + "/100.cache", folder + "/101.cache"}));
    // RGBA32 8 x 4 with its full chain (8 x 4, 4 x 2, 2 x 1, 1 x 1) after the 20-byte header.
    EXPECT_EQ(std::filesystem::file_size(list[1]), 20u + 4 * (32 + 8 + 2 + 1));

    // A second material of the same state reads both outputs and computes nothing.
    ProceduralMaterial* reader = NewMaterial(archive, 4);
    reader->GetHash() = hash;
    std::vector<ProceduralMaterial*> batch = {reader};
    PackSubstances(batch);
    system.QueueSubstance(reader);
    device->ClearLog();
    RunWorker(system);
    for (const SubstanceInput& input : reader->GetInputs())
        EXPECT_EQ(input.flags & SubstanceInput::kPushAgain, 0u);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 2u);
    EXPECT_EQ(reader->GetOutputTextures()[0]->GetUploadState(), ProceduralTexture::kUploadGenerated);

    // A short file is deleted and only its output is computed.
    std::filesystem::resize_file(list[1], 12);
    std::set<uint32_t> cached;
    ProceduralMaterial* third = NewMaterial(archive, 4);
    third->GetHash() = hash;
    const Status partly = LoadOutputsFromCache(*third, cached);
    EXPECT_EQ(partly.Error(), list[1] + ": the file ends inside its 20-byte header");
    EXPECT_EQ(cached, (std::set<uint32_t>{100}));
    EXPECT_FALSE(std::filesystem::exists(list[1]));
    ASSERT_TRUE(ReadCacheInfoFile(folder, &time, &list));
    ASSERT_EQ(list.size(), 1u);

    // A header whose pixels take more than 4 GiB is refused, even when the byte count it claims
    // is that size cut to 32 bits (a buffer of that count would be uploaded as 65535 x 16385).
    {
        std::fstream file(list[0], std::ios::in | std::ios::out | std::ios::binary);
        SubstanceOutputDesc header{};
        ASSERT_TRUE(file.read(reinterpret_cast<char*>(&header), sizeof header));
        header.width = 65535;
        header.height = 16385;
        header.mipmapCount = 1;
        const int32_t format = third->GetOutputTextures()[0]->GetTextureFormat();
        const uint64_t whole = CalculateImageSizeForMips(65535, 16385, format, 1);
        ASSERT_GT(whole, uint64_t(UINT32_MAX));
        const int32_t cut = int32_t(uint32_t(whole));
        ASSERT_GT(cut, 0);
        file.seekp(0);
        file.write(reinterpret_cast<const char*>(&header), sizeof header);
        file.write(reinterpret_cast<const char*>(&cut), sizeof cut);
        file.write(std::string(size_t(cut), '\0').data(), cut);
        ASSERT_TRUE(file.good());
    }
    cached.clear();
    ProceduralMaterial* fourth = NewMaterial(archive, 4);
    fourth->GetHash() = hash;
    const Status lying = LoadOutputsFromCache(*fourth, cached);
    EXPECT_NE(lying.Error().find(list[0] + ": 65535 x 16385 pixels with 1 mip levels take"),
              std::string::npos)
        << lying.Error();
    EXPECT_TRUE(cached.empty());

    // Behaviour 1 never touches the cache.
    ProceduralMaterial* plain = NewMaterial(archive, 1);
    plain->GetHash() = hash;
    cached.clear();
    EXPECT_EQ(LoadOutputsFromCache(*plain, cached).Error(), "the material does not use the disk cache");
    EXPECT_TRUE(cached.empty());
}

// A full disk takes an output's bytes into the stream's buffer and refuses them only when they
// are flushed: the output is then not kept, and no short file is listed for the next load.
TEST_F(ProceduralTest, OutputsAFullDiskRefusesAreNotListedInTheCache)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    SubstanceSystem& system = StartSystem();
    ProceduralMaterial* material = NewMaterial(NewArchive(TwoOutputPackage()), 4);
    material->GetHash().bytes[0] = 7;
    const std::string folder = GetProceduralCacheFolder(*material);
    ASSERT_FALSE(folder.empty());
    for (const char* name : {"100.cache", "101.cache"})
        std::filesystem::create_symlink("/dev/full", folder + "/" + name);

    LogCapture log;
    system.QueueLoadingSubstance(material);
    RunWorker(system);
    EXPECT_TRUE(log.Contains(LogModeError, "Writing to file " + folder + "/100.cache"));
    EXPECT_EQ(material->GetFlags() & ProceduralMaterial::kCacheWritten, 0u);
    std::vector<std::string> list;
    uint64_t time = 0;
    EXPECT_FALSE(ReadCacheInfoFile(folder, &time, &list)) << list.size() << " outputs listed";
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(material->GetOutputTextures()[0]->GetUploadState(), ProceduralTexture::kUploadGenerated);
}

TEST_F(ProceduralTest, WorkerThreadGeneratesWhileTheMainThreadWaits)
{
    CreateSubstanceSystem();
    SubstanceSystem& system = *GetSubstanceSystem();
    EXPECT_EQ(system.GetCPUUsageMode(), 1);
    EXPECT_EQ(system.GetThread().GetPriority(), Thread::kLowPriority);
    SubstanceArchive* archive = NewArchive(TwoOutputPackage());
    ProceduralMaterial* first = NewMaterial(archive, 1);
    ProceduralMaterial* second = NewMaterial(archive, 1);
    first->AwakeAfterLoadThreaded();
    second->AwakeAfterLoadThreaded();
    EXPECT_EQ(system.GetWaitingForLinkCount(), 2u);
    float fraction = 0;
    SubstanceWaitProgress progress{&fraction, 0.5f, 0, 0};
    system.WaitForQueuedMaterials(&progress);
    EXPECT_EQ(progress.total, 2);
    EXPECT_EQ(progress.done, 2);
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    for (ProceduralMaterial* material : {first, second})
        for (ProceduralTexture* texture : material->GetOutputTextures())
            EXPECT_EQ(texture->GetUploadState(), ProceduralTexture::kUploadGenerated);
    // The last material of the batch gave its images back and carries no batch mark.
    EXPECT_EQ(second->GetFlags() & ProceduralMaterial::kLastOfBatch, 0u);

    // Nothing queued: a wait with an empty total reports done at once.
    SubstanceWaitProgress empty{&fraction, 1.0f, 0, 0};
    fraction = 0;
    system.QueueInputValue(first, "level", {{0.1f, 0, 0, 0}, 0});
    system.WaitForQueuedMaterials(&empty);
    EXPECT_FLOAT_EQ(fraction, 1.0f);

    // Every procedural output shown is reset, and regenerated when asked to load again.
    device->ClearLog();
    ProceduralMaterial::ReloadAll(true, true);
    for (ProceduralTexture* texture : first->GetOutputTextures())
        EXPECT_EQ(texture->GetUploadState(), ProceduralTexture::kUploadGenerated);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 4u); // every output generated again
    device->ClearLog();
    ProceduralMaterial::ReloadAll(true, false);
    EXPECT_EQ(first->GetOutputTextures()[0]->GetUploadState(), ProceduralTexture::kUploadNone);
    EXPECT_EQ(Calls("DeleteTexture").size(), 4u);
    Delete(first); // the destructor leaves the system and gives the shared handle back
    EXPECT_EQ(second->GetHandleRecord()->count, 1);
}

// A system at its thread cap refuses the worker: nothing queued is ever linked or generated, so a
// level load's wait (and a reload's) ends at once, the materials keeping what they show, instead of
// waiting for ever.
TEST_F(ProceduralTest, WaitEndsWhenTheSystemRefusedTheWorkerThread)
{
    LogCapture log;
    {
        ThreadStartRefusal refusal;
        CreateSubstanceSystem();
    }
    SubstanceSystem& system = *GetSubstanceSystem();
    EXPECT_FALSE(system.GetThread().HasThread());
    EXPECT_TRUE(log.Contains(LogModeError, "Failed to create a thread (errno:11)"));
    SubstanceArchive* archive = NewArchive(TwoOutputPackage());
    ProceduralMaterial* material = NewMaterial(archive, 1);
    material->AwakeAfterLoadThreaded();
    ASSERT_EQ(system.GetWaitingForLinkCount(), 1u);

    float fraction = 0;
    SubstanceWaitProgress progress{&fraction, 1.0f, 0, 0};
    system.WaitForQueuedMaterials(&progress);
    ProceduralMaterial::ReloadAll(true, true);
    EXPECT_EQ(system.GetWaitingForLinkCount(), 1u);
    for (ProceduralTexture* texture : material->GetOutputTextures())
        EXPECT_EQ(texture->GetUploadState(), ProceduralTexture::kUploadNone);
    EXPECT_TRUE(log.Contains(LogModeWarning, "the system refused their worker thread"));
}

TEST_F(ProceduralTest, CopiesCloneTheirOutputsBeforeTheirFirstGeneration)
{
    SubstanceSystem& system = StartSystem();
    SubstanceArchive* archive = NewArchive(TwoOutputPackage());
    ProceduralMaterial* source = NewMaterial(archive);
    ProceduralTexture* shared = source->GetOutputTextures()[0];
    shared->SetLightmapFormat(4);
    ProceduralMaterial* copy = source->CreateCopy();
    m_Created.push_back(copy);
    EXPECT_EQ(copy->GetOutputTextures()[0], shared);

    copy->RequestRebuild();
    EXPECT_EQ(copy->GetFlags() & ProceduralMaterial::kSharesOutputs, 0u);
    ProceduralTexture* clone = copy->GetOutputTextures()[0];
    ASSERT_NE(clone, shared);
    m_Created.push_back(clone);
    m_Created.push_back(copy->GetOutputTextures()[1]);
    EXPECT_EQ(clone->GetOwnerMaterial(), copy);
    EXPECT_EQ(clone->GetSubstanceTextureUID(), shared->GetSubstanceTextureUID());
    EXPECT_EQ(clone->GetLightmapFormat(), 4);
    EXPECT_EQ(clone->GetSourceTextureID(), shared->GetTextureID());
    EXPECT_NE(clone->GetTextureFlags() & ProceduralTexture::kFlagCloneReplacesSource, 0u);
    EXPECT_EQ(clone->GetUploadState(), ProceduralTexture::kUploadPlaceholder);
    EXPECT_EQ(system.GetWaitingForLinkCount(), 1u);
    RunWorker(system);
    EXPECT_EQ(clone->GetUploadState(), ProceduralTexture::kUploadGenerated);
    EXPECT_EQ(clone->GetTextureFlags() & ProceduralTexture::kFlagCloneReplacesSource, 0u);
    EXPECT_NE(shared->GetUploadState(), ProceduralTexture::kUploadGenerated); // the source is untouched
}

TEST_F(ProceduralTest, MemoryBudgetStepsThroughTheLevelsAndTheProcessorTable)
{
    SubstanceSystem& system = StartSystem();
    ProceduralMaterial* material = NewMaterial(NewArchive(TwoOutputPackage()));
    std::vector<ProceduralMaterial*> batch = {material};
    PackSubstances(batch);
    for (int32_t expected : {1, 2, 3})
    {
        system.UpdateMemoryBudget(material, true, true);
        EXPECT_EQ(material->GetProcessingMemoryLevel(), expected);
    }
    uint8_t table[32];
    struct Case
    {
        int32_t mode, processors, nines;
    };
    for (const Case& c : {Case{1, 8, 1}, Case{2, 8, 4}, Case{2, 1, 1}, Case{0, 8, 32}})
    {
        SubstanceSystem::FillCPUTable(c.mode, c.processors, table);
        int nines = 0;
        for (uint8_t entry : table)
            nines += entry == 9 ? 1 : (entry == 1 ? 0 : 100);
        EXPECT_EQ(nines, c.nines) << c.mode << " " << c.processors;
        EXPECT_EQ(table[0], 9);
    }
}

namespace
{
void OnKitOutput(SubstanceHandle* handle, uint32_t index)
{
    auto* outputs = static_cast<std::vector<SubstanceTexture>*>(substanceHandleGetUserData(handle));
    SubstanceTexture texture{};
    ASSERT_EQ(substanceHandleGetOutputs(handle, 0, index, 1, &texture), 0);
    outputs->push_back(texture);
}

// Draws a package's first output in a kit pixel format, one level.
std::vector<uint8_t> DrawWithKit(const std::vector<uint8_t>& package, uint8_t format)
{
    std::vector<SubstanceTexture> outputs;
    SubstanceContext* context = nullptr;
    EXPECT_EQ(substanceContextInit(&context, kSubstanceApiVersion, &outputs), 0);
    substanceContextSetCallback(context, kSubstanceCallbackOutputCompleted,
                                reinterpret_cast<void*>(&OnKitOutput));
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    EXPECT_EQ(substanceLinkerContextInit(&linkerContext, 0x10001, 0x13), 0);
    EXPECT_EQ(substanceLinkerHandleInit(&linker, linkerContext), 0);
    EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0);
    SubstanceChannelsMapping mapping{};
    for (uint32_t c = 0; c < 4; ++c)
        mapping.channels[c] = {1, c, 0, 0};
    uint32_t id = 0;
    EXPECT_EQ(substanceLinkerHandleShuffleOutput(linker, &id, format, 1, 2, &mapping), 0);
    const void* data = nullptr;
    size_t count = 0;
    EXPECT_EQ(substanceLinkerHandleLink(linker, &data, &count), 0);
    SubstanceHandle* handle = nullptr;
    EXPECT_EQ(substanceHandleInit(&handle, context, data, count, nullptr), 0);
    EXPECT_EQ(substanceHandlePushOutputs(handle, 2, &id, 1), 0);
    EXPECT_EQ(substanceHandleStart(handle, 0), 0);
    std::vector<uint8_t> bytes;
    if (outputs.size() == 1)
    {
        const auto* p = static_cast<const uint8_t*>(outputs[0].buffer);
        bytes.assign(p, p + substanceImageSize(format, outputs[0].width, outputs[0].height, 1));
        std::free(outputs[0].buffer);
    }
    substanceHandleRelease(handle);
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(linkerContext);
    substanceContextRelease(context);
    return bytes;
}
} // namespace

TEST(ProceduralKitOutput, PVRTCOutputsDecodeToThePictureTheKitDraws)
{
    // Noise from black to white (the default colours), 32 x 32.
    const std::vector<uint8_t> package = substanceBuildPackage({{1, 32, 32, kSubstancePatternNoise}}, {});
    const std::vector<uint8_t> rgba = DrawWithKit(package, kSubstancePixelRGBA);
    const std::vector<uint8_t> pvrtc = DrawWithKit(package, kSubstancePixelPVRTC4);
    ASSERT_EQ(rgba.size(), 32u * 32u * 4u);
    ASSERT_EQ(pvrtc.size(), 32u * 32u / 2u);
    std::vector<uint8_t> decoded(rgba.size());
    ASSERT_TRUE(DecompressPVRTCImage(kTexFormatPVRTC_RGBA4, 32, 32, 0, pvrtc.data(), pvrtc.size(), 32, 32,
                                     decoded.data()));
    // The decoded picture follows the drawn one far more closely than a flat fill of its mean.
    double mean[4] = {};
    for (size_t i = 0; i < rgba.size(); ++i)
        mean[i % 4] += rgba[i] / double(32 * 32);
    double error = 0.0, flatError = 0.0;
    for (size_t i = 0; i < rgba.size(); ++i)
    {
        error += std::abs(int(decoded[i]) - int(rgba[i]));
        flatError += std::abs(mean[i % 4] - rgba[i]);
    }
    error /= double(rgba.size());
    flatError /= double(rgba.size());
    EXPECT_LT(error, 8.0);
    EXPECT_LT(error, flatError / 3.0);
}
