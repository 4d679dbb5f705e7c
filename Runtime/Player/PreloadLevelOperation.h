#pragma once
// A level load on the preload queue: the loading thread reads the level's preload list, its
// shared-assets file and the chosen objects of its level file; the main thread then hands the
// level to the level loader in its mode (replacing, additive, main data) in one step.
// Progress grows to 0.9 on the loading thread and is 1 once the main-thread part ran.

#include "Runtime/Player/LevelLoading.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/PreloadManager.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    // Queued on GetPreloadManager(); the caller owns one reference. mustCompleteNextFrame:
    // the next frame's preload update finishes the whole queue (a blocking load).
    static PreloadLevelOperation* Create(const std::string& levelPath, const std::string& sharedAssetsPath,
                                         int32_t levelIndex, LevelLoadMode mode, bool mustCompleteNextFrame);

    [[nodiscard]] bool GetAllowSceneActivation() override
    {
        return m_AllowSceneActivation.load(std::memory_order_acquire);
    }
    void SetAllowSceneActivation(bool allow) override
    {
        m_AllowSceneActivation.store(allow, std::memory_order_release);
    }

    void Perform() override;
    void IntegrateMainThread() override;
    [[nodiscard]] bool HasIntegrateMainThread() override { return !m_LevelPath.empty(); }
    [[nodiscard]] bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

private:
    PreloadLevelOperation() = default;
    // The level file's objects to read, in file order: never global managers (they were read
    // at start-up), and in an additive load no level manager but the lightmap settings.
    std::vector<int32_t> ChooseLevelObjects();

    std::atomic<bool> m_AllowSceneActivation{true};
    std::vector<int32_t> m_PreloadList; // instance IDs
    int32_t m_LevelIndex = -1;
    std::string m_LevelPath;
    std::string m_SharedAssetsPath;
    LevelLoadMode m_LoadMode = kLoadLevelReplacing;
    bool m_MustCompleteNextFrame = false;
    AwakeAfterLoadQueue m_AwakeQueue{kMemFile}; // filled on the loading thread, woken on the main one
    // Keeps the first damage found (a file missing, truncated or damaged) on the loading thread;
    // the main-thread part ends the player with it.
    void NoteDamage(const std::string& path, const std::string& damage);
    std::string m_Damage;
};
