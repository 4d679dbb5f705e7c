// The downloads area's running state: a second start in one process finds nothing of the first
// (no cache opened, no pooled buffer, no listed stream, the shared dictionary free); what a run
// leaves behind (a stream released later, a transfer still running at the clean-up) ends without
// touching a later run; outside a run a download keeps its bytes and a stream is refused.

#include "Runtime/Downloads/CachingManager.h"
#include "Runtime/Downloads/DownloadsStartup.h"
#include "Runtime/Downloads/DownloadsState.h"
#include "Runtime/Downloads/Tests/DownloadsFixture.h"
#include "Runtime/Downloads/WWW.h"
#include "Runtime/Downloads/WebFileStream.h"
#include "Runtime/Downloads/WebStream.h"
#include "testing/StateStepRun.h"
#include "testing/WaitUntil.h"
#include "testing/web-bundle-builder/WebBundleBuilder.h"
#include "testing/web-server/LoopbackWebServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class DownloadsStateTest : public testing::Test
{
protected:
    // One file of bytes that do not compress, behind an 8 MiB dictionary: its decoder takes the
    // shared dictionary buffer, and its payload spans several download buffers. With a level end,
    // the one level ends there, long before the payload does.
    static std::vector<uint8_t> Bundle(uint32_t levelEnd = 0)
    {
        std::vector<uint8_t> bytes(300000);
        uint32_t state = 12345;
        for (uint8_t& byte : bytes)
        {
            state = state * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(state >> 16);
        }
        Testing::WebBundleSpec spec;
        spec.files = {{"CAB-one", bytes}};
        spec.dictionarySize = 8u << 20;
        if (levelEnd != 0)
            spec.levelEnds = {levelEnd};
        return Testing::BuildWebBundle(spec);
    }
    static size_t PooledBuffers() { return GetDownloadsState()->streams->pool.GetFreeCount(); }

    DownloadsCacheFolder m_CacheFolder;
};

TEST_F(DownloadsStateTest, ASecondStartFindsNothingOfTheFirst)
{
    const std::vector<uint8_t> bundle = Bundle();
    const std::vector<uint8_t> early = Bundle(1000);
    // Left mid-download across the first run's clean-up: one listed, holding the dictionary; one
    // whose only level is announced (no longer listed) while its thread waits for the rest.
    WebStream* listed = nullptr;
    WebStream* announced = nullptr;
    for (int run = 1; run <= 2; ++run)
    {
        SCOPED_TRACE(testing::Message() << "run " << run);
        StateStepRun running(&RegisterDownloadsStartup, StartupLevel::GameCode);
        DownloadsState* state = GetDownloadsState();
        ASSERT_NE(state, nullptr);
        {
            Mutex::AutoLock lock(state->cachingManagerMutex);
            EXPECT_EQ(state->cachingManager, nullptr);
        }
        EXPECT_EQ(WebStreamManager::GetStreamCount(), 0);
        EXPECT_EQ(PooledBuffers(), 0u);
        EXPECT_FALSE(IsSharedLzmaDictionaryInUse());
        if (run == 2)
        {
            // The clean-up stopped both threads; released in this run, their buffers go back to
            // their own run, and the dictionary was the first run's.
            EXPECT_FALSE(listed->GetThread().IsRunning());
            EXPECT_FALSE(announced->GetThread().IsRunning());
            listed->Release();
            announced->Release();
            EXPECT_EQ(PooledBuffers(), 0u);
            EXPECT_FALSE(IsSharedLzmaDictionaryInUse());
        }

        // This run's own: the cache opened, buffers pooled by a finished stream.
        ASSERT_NE(GetCurrentBundleCache(), nullptr);
        auto* finished = new WebStream("", 0, 0);
        finished->Retain();
        finished->FeedData(bundle.data(), bundle.size(), true);
        finished->CompleteLoading();
        EXPECT_EQ(finished->GetError(), "");
        EXPECT_TRUE(finished->IsDone());
        finished->Release();
        EXPECT_GT(PooledBuffers(), 0u);
        if (run == 1)
        {
            listed = new WebStream("", 0, 0);
            listed->Retain();
            listed->FeedData(bundle.data(), kWebStreamBufferSize, false);
            ASSERT_TRUE(WaitUntil([&] { return IsSharedLzmaDictionaryInUse(); }));
            announced = new WebStream("", 0, 0);
            announced->Retain();
            announced->FeedData(early.data(), kWebStreamBufferSize, false);
            ASSERT_TRUE(WaitUntil([&] { return announced->GetProcessedSize() >= 1000; }));
            WebStreamManager::Update();
            EXPECT_EQ(announced->GetLevelsReady(), 1);
            EXPECT_TRUE(announced->GetThread().IsRunning());
            EXPECT_EQ(WebStreamManager::GetStreamCount(), 1);
        }
    }
    EXPECT_EQ(GetDownloadsState(), nullptr);
    EXPECT_EQ(GetCurrentBundleCache(), nullptr);
    EXPECT_EQ(WebStreamManager::GetStreamCount(), 0);
    // Outside a run a stream has no list to join.
    EXPECT_DEATH(new WebStream("", 0, 0), "WebStream was used outside a run of the downloads area");
}

TEST_F(DownloadsStateTest, TheCleanUpEndsATransferInFlightAndADownloadOutsideARunKeepsItsBytes)
{
    const std::vector<uint8_t> bundle = Bundle();
    const std::string body(bundle.begin(), bundle.end());
    Testing::LoopbackWebServer server;
    Testing::WebReply held(200, body);
    held.held = true;
    held.heldAfter = kWebStreamBufferSize + 1000;
    server.SetReply("/held.bundle", held);
    server.SetReply("/whole.bundle", {200, body});

    WWW* inFlight = nullptr;
    {
        StateStepRun running(&RegisterDownloadsStartup, StartupLevel::GameCode);
        inFlight = WWW::Create(server.Url("/held.bundle"), nullptr, -1, {});
        ASSERT_TRUE(
            WaitUntil([&] { return inFlight->GetWebStream() != nullptr && IsSharedLzmaDictionaryInUse(); }));
        EXPECT_FALSE(inFlight->IsDownloadingDone());
    }
    // Aborted and joined by the clean-up, not waiting for the held rest of its reply.
    EXPECT_TRUE(inFlight->IsDownloadingDone());
    EXPECT_NE(inFlight->GetError(), "");
    EXPECT_LT(inFlight->GetSize(), bundle.size());
    server.ReleaseHeldReplies();
    inFlight->Release();

    WWW* outside = WWW::Create(server.Url("/whole.bundle"), nullptr, -1, {});
    ASSERT_TRUE(WaitUntil([&] { return outside->IsDownloadingDone(); }));
    EXPECT_EQ(outside->GetError(), "");
    EXPECT_EQ(outside->GetWebStream(), nullptr);
    EXPECT_EQ(outside->GetSize(), bundle.size());
    EXPECT_TRUE(outside->IsDone());
    outside->Release();
}
} // namespace
