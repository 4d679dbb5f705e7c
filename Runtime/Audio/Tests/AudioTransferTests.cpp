// Stored forms: the animation curve's bytes (also from a resource image), and the audio
// manager's, source's and clip's transfers, which write back exactly what they read.

#include "Runtime/Audio/Tests/AudioTestFixture.h"
#include "Runtime/Serialize/AnimationCurveTransfer.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/SerializeUtility.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> WriteCurve(AnimationCurve& curve)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    transfer.Transfer(curve, "curve");
    (void)transfer.CompleteWriting();
    return bytes;
}

template <class T> void Put(std::vector<uint8_t>& bytes, T value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

std::vector<std::string> FieldNames(Object& object)
{
    TypeTree tree;
    BuildTypeTree(object, tree, 0);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name);
    return names;
}

std::vector<uint8_t> Bytes(Object& object)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(object, bytes, 0);
    return bytes;
}

using AudioTransferTest = AudioTest;

TEST_F(AudioTransferTest, ACurveIsStoredAsItsKeyCountKeysAndWrapCodes)
{
    AnimationCurve curve;
    std::vector<uint8_t> empty = {0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(WriteCurve(curve), empty);

    curve.AddKey(Keyframe<float>(0.0f, 1.0f, 0.0f, -2.0f));
    curve.AddKey(Keyframe<float>(0.5f, 0.25f));
    curve.AddKey(Keyframe<float>(1.0f, 0.0f));
    curve.SetPostWrapMode(2); // repeat: stored as 1
    std::vector<uint8_t> expected;
    Put<int32_t>(expected, 3);
    for (float value : {0.0f, 1.0f, 0.0f, -2.0f, 0.5f, 0.25f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f})
        Put(expected, value);
    Put<int32_t>(expected, 2);
    Put<int32_t>(expected, 1);
    const std::vector<uint8_t> bytes = WriteCurve(curve);
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(bytes, expected);

    // Reading replaces the keys and resets the caches.
    AnimationCurve read;
    read.AddKey(Keyframe<float>(3.0f, 7.0f));
    read.AddKey(Keyframe<float>(4.0f, 8.0f));
    read.Evaluate(3.5f);
    ASSERT_NE(read.GetEvaluationCache().time, INFINITY);
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    transfer.Transfer(read, "curve");
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    ASSERT_EQ(read.GetKeyCount(), 3);
    EXPECT_EQ(read.GetKey(1).value, 0.25f);
    EXPECT_EQ(read.GetKey(0).outSlope, -2.0f);
    EXPECT_EQ(read.GetPostWrapMode(), 2);
    EXPECT_EQ(read.GetEvaluationCache().time, INFINITY);
    EXPECT_EQ(read.GetClampCache().time, INFINITY);
}

TEST_F(AudioTransferTest, ACurveTakesItsKeysFromTheResourceImageWhenTheReaderIsTold)
{
    std::vector<uint8_t> imageBytes(8, 0xEE);
    for (float value : {0.0f, 1.0f, 0.0f, 0.0f, 2.0f, 5.0f, 0.0f, 0.0f})
        Put(imageBytes, value);
    ResourceImage image;
    image.data = imageBytes.data();
    image.size = uint32_t(imageBytes.size());
    std::vector<uint8_t> bytes;
    Put<uint32_t>(bytes, 2); // key count
    Put<uint32_t>(bytes, 8); // offset in the image
    Put<int32_t>(bytes, 2);
    Put<int32_t>(bytes, 0);
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    transfer.SetResourceImage(1, &image);
    transfer.SetActiveResourceImage(1);
    AnimationCurve curve;
    transfer.Transfer(curve, "curve");
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    EXPECT_FALSE(transfer.HasActiveResourceImage());
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);
    EXPECT_EQ(curve.GetKey(1).value, 5.0f);
    EXPECT_EQ(curve.GetPreWrapMode(), 8);
    EXPECT_EQ(curve.GetPostWrapMode(), 4);
}

TEST_F(AudioTransferTest, TheAudioManagerReadsAndWritesItsDocumentedSevenValues)
{
    // Volume 0.5, rolloff scale 2, speed of sound 347, Doppler factor 1, speaker mode 2, DSP
    // buffer 256 frames, audio disabled.
    const std::vector<uint8_t> golden = {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00,
                                         0x80, 0xAD, 0x43, 0x00, 0x00, 0x80, 0x3F, 0x02, 0x00,
                                         0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01};
    auto* manager = CreateObjectFromCode<AudioManager>();
    ReadObjectFromVector(*manager, golden, 0);
    EXPECT_EQ(manager->GetVolume(), 0.5f);
    EXPECT_EQ(manager->GetRolloffScale(), 2.0f);
    EXPECT_EQ(manager->GetSpeakerMode(), 2);
    EXPECT_TRUE(manager->IsAudioDisabled());
    EXPECT_EQ(Bytes(*manager), golden);
    EXPECT_EQ(FieldNames(*manager),
              (std::vector<std::string>{"m_Volume", "Rolloff Scale", "m_SpeedOfSound", "Doppler Factor",
                                        "Default Speaker Mode", "m_DSPBufferSize", "m_DisableAudio"}));
    TypeTree tree;
    BuildTypeTree(*manager, tree, 0);
    EXPECT_EQ(tree.FindChild("m_Volume")->m_MetaFlag & 2048, 2048);
    DeleteObject(manager);
}

TEST_F(AudioTransferTest, TheAudioSourceWritesBackWhatItReads)
{
    AudioClip* clip = NewClip(LevelWav(0.5f, 480));
    AudioSource* source = NewSource(clip);
    source->SetVolume(0.75f);
    source->SetPitch(-1.5f);
    source->SetLoop(true);
    source->SetPriority(7);
    source->SetMinDistance(2.0f);
    source->SetMaxDistance(30.0f);
    source->SetRolloffMode(AudioSource::kRolloffLinear);
    source->SetBypassReverbZones(true);
    source->SetSpread(90.0f);
    source->GetRolloffCurve().AddKey(Keyframe<float>(0.5f, 0.7f));
    const std::vector<uint8_t> bytes = Bytes(*source);
    // Behaviour's 12 bytes, the clip reference, the flags and numbers with their padding, then
    // the curves of 3, 1 and 1 keys.
    EXPECT_EQ(bytes.size(), 12u + 8u + 4u + 12u + 24u + 4u + (12u + 48u) + (12u + 16u) + (12u + 16u));
    auto* copy = CreateObjectFromCode<AudioSource>();
    ReadObjectFromVector(*copy, bytes, 0);
    EXPECT_EQ(Bytes(*copy), bytes);
    EXPECT_EQ(copy->GetAudioClip(), clip);
    EXPECT_EQ(copy->GetPitch(), -1.5f);
    EXPECT_EQ(copy->GetRolloffCurve().GetKeyCount(), 3);
    EXPECT_EQ(FieldNames(*copy), (std::vector<std::string>{"m_GameObject",
                                                           "m_Enabled",
                                                           "m_audioClip",
                                                           "m_PlayOnAwake",
                                                           "m_Volume",
                                                           "m_Pitch",
                                                           "Loop",
                                                           "Mute",
                                                           "Priority",
                                                           "DopplerLevel",
                                                           "MinDistance",
                                                           "MaxDistance",
                                                           "Pan2D",
                                                           "rolloffMode",
                                                           "BypassEffects",
                                                           "BypassListenerEffects",
                                                           "BypassReverbZones",
                                                           "rolloffCustomCurve",
                                                           "panLevelCustomCurve",
                                                           "spreadCustomCurve"}));
    TypeTree tree;
    BuildTypeTree(*copy, tree, 0);
    EXPECT_EQ(tree.FindChild("m_audioClip")->m_Type, "PPtr<AudioClip>");
    EXPECT_EQ(tree.FindChild("rolloffCustomCurve")->m_Type, "AnimationCurve");
    EXPECT_EQ(tree.FindChild("rolloffCustomCurve")->m_Version, 2);
    DeleteObject(copy);
}

TEST_F(AudioTransferTest, TheAudioClipWritesBackWhatItReads)
{
    const std::vector<uint8_t> wav = LevelWav(0.5f, 4800);
    auto* clip = CreateObjectFromCode<AudioClip>();
    clip->SetName("Beep");
    (void)clip->SetAudioData(wav.data(), wav.size(), true, false, AudioClip::kStreaming,
                             AudioKit::kSoundTypeOggVorbis, 0);
    const std::vector<uint8_t> bytes = Bytes(*clip);
    // The name (4 + 4, aligned), format, type, the two flags and padding, the load mode, then
    // the data's count, bytes and padding.
    EXPECT_EQ(bytes.size(), 8u + 4u + 4u + 4u + 4u + 4u + (wav.size() + 3) / 4 * 4);
    auto* copy = CreateObjectFromCode<AudioClip>();
    ReadObjectFromVector(*copy, bytes, 0);
    EXPECT_STREQ(copy->GetName(), "Beep");
    EXPECT_EQ(copy->GetAudioData(), wav);
    EXPECT_EQ(copy->GetLoadMode(), AudioClip::kStreaming);
    EXPECT_TRUE(copy->Get3D());
    EXPECT_EQ(Bytes(*copy), bytes);
    EXPECT_EQ(FieldNames(*copy), (std::vector<std::string>{"m_Name", "m_Format", "m_Type", "m_3D",
                                                           "m_UseHardware", "m_Stream", "m_AudioData"}));
    TypeTree tree;
    BuildTypeTree(*copy, tree, 0);
    EXPECT_EQ(tree.FindChild("m_Type")->m_MetaFlag & 16, 16);
    EXPECT_EQ(tree.m_Version, 4);
}
} // namespace
