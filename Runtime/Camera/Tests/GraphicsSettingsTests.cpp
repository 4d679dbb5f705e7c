// The project's graphics settings: the always-included shaders in their stored order, visited
// by the reference remapping, and the render manager's life with the class.

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "testing/render/RenderFixture.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAre;

struct PlusHundred : GenerateIDFunctor
{
    int32_t GenerateInstanceID(int32_t instanceId, int32_t) override { return instanceId + 100; }
};

std::vector<int32_t> ShaderIDs(GraphicsSettings& settings)
{
    std::vector<int32_t> ids;
    for (const PPtr<Shader>& shader : settings.GetAlwaysIncludedShaders())
        ids.push_back(shader.GetInstanceID());
    return ids;
}

void Read(Object& object, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer(0);
    transfer.SetInput(&source, 0, bytes.size());
    object.TransferRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
}
} // namespace

TEST_F(RenderTest, GraphicsSettingsKeepTheirAlwaysIncludedShadersInStoredOrder)
{
    EXPECT_TRUE(Zemra::RenderManagerExists()) << "made by the class start-up";
    auto* settings = dynamic_cast<GraphicsSettings*>(Create(ClassID(GraphicsSettings)));
    ASSERT_NE(settings, nullptr) << "its own class, not a placeholder";

    // Read without a file, a reference's first word is its instance ID.
    Read(*settings, ByteStreamBuilder().I32(3).PPtr(6, 0).PPtr(2, 0).PPtr(4, 0).Data());
    EXPECT_THAT(ShaderIDs(*settings), ElementsAre(6, 2, 4));
    PlusHundred functor;
    RemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    settings->TransferRemap(remap);
    EXPECT_THAT(ShaderIDs(*settings), ElementsAre(106, 102, 104)) << "every reference visited";
    Read(*settings, ByteStreamBuilder().I32(0).Data());
    EXPECT_TRUE(settings->GetAlwaysIncludedShaders().empty());

    TypeTree tree;
    TypeTreeTransfer transfer(0, tree, settings, sizeof(GraphicsSettings));
    transfer.BeginNode("Base", "GraphicsSettings", settings, 0);
    settings->TransferTypeTree(transfer);
    transfer.EndNode();
    EXPECT_EQ(tree.m_Version, 2);
    ASSERT_EQ(tree.m_Children.size(), 1u);
    EXPECT_EQ(tree.m_Children[0]->m_Name, "m_AlwaysIncludedShaders");
    EXPECT_EQ(tree.m_Children[0]->m_Type, "vector");
    const TypeTree* element = tree.m_Children[0]->FindChild("Array")->FindChild("data");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_Type, "PPtr<Shader>");
}
