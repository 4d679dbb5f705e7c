// TextAsset: bytes with zeros through a write and a read, and the stored layout.

#include "testing/script-bridge/MonoTestFixture.h"

#include "Runtime/Mono/TextAsset.h"

namespace
{
TEST_F(MonoTest, TextAssetKeepsEveryByteThroughAWriteAndARead)
{
    const std::string bytes("a\0b\0c", 5);
    auto* text = CreateObjectFromCode<TextAsset>();
    text->SetName("t");
    EXPECT_TRUE(text->SetScript(bytes));
    text->SetPathName("Assets/t.bytes");
    EXPECT_EQ(text->GetScriptClassName(), "");

    SerializedFileBuilder file;
    const std::vector<uint8_t> written = file.AddObject(1, *text).bytes;
    // Name, then m_Script (5 bytes and 3 of padding), then m_PathName.
    const std::vector<uint8_t> expected = {
        1,  0, 0, 0, 't', 0,   0,   0,   5,   0,   0,   0,   'a', 0,   'b', 0,   'c', 0,   0, 0,
        14, 0, 0, 0, 'A', 's', 's', 'e', 't', 's', '/', 't', '.', 'b', 'y', 't', 'e', 's', 0, 0};
    EXPECT_EQ(written, expected);
    ASSERT_TRUE(file.WriteToFile(m_DataFolder + "/level0"));

    auto* read = dynamic_cast<TextAsset*>(
        PPtrToObject(GetPersistentManager().GetInstanceIDForPathAndLocalID("level0", 1)));
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, text);
    EXPECT_EQ(read->GetScript(), bytes);
    EXPECT_EQ(read->GetPathName(), "Assets/t.bytes");
    EXPECT_STREQ(read->GetName(), "t");
}
} // namespace
