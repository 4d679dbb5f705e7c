#pragma once
// Shared by the tests that start the scripting manager: the only errors its start may log.

#include <string>

// Messages of entries the engine API does not declare yet (each message ends with the
// class); every other required entry must be found.
inline bool IsUndeclaredCoreEntry(std::string error)
{
    while (!error.empty() && error.back() == '\n')
        error.pop_back();
    static const char* const kEndings[] = {
        "]ZemraEngine.Particle",
        "]ZemraEngine.Event",
        "]ZemraEngine.GUIStyle",
        "]ZemraEngine.TextGenerator",
        "]ZemraEngine.AnimationCurve",
        "]ZemraEngine.AnimationEvent",
        "]ZemraEngine.AssetBundleRequest",
        "]ZemraEngine.AssetBundleCreateRequest",
        "]ZemraEngine.CacheIndex",
        "]ZemraEngine.GUIUtility",
        "]ZemraEngine.GUI",
        "]ZemraEngine.SendMouseEvents",
        "]ZemraEngine.AnimatorTransitionInfo",
        "]ZemraEngine.SkeletonBone",
        "]ZemraEngine.HumanBone",
        "]ZemraEngine.SocialPlatforms.GameCenter.GameCenterPlatform",
        "]ZemraEngine.SocialPlatforms.GameCenter.GcAchievementData",
        "]ZemraEngine.SocialPlatforms.GameCenter.GcAchievementDescriptionData",
        "]ZemraEngine.SocialPlatforms.GameCenter.GcScoreData",
        "]ZemraEngine.SocialPlatforms.GameCenter.GcUserProfileData",
        "method FireDisplaysUpdated in [ZemraEngine.dll]ZemraEngine.Display",
    };
    for (const std::string ending : kEndings)
        if (error.size() >= ending.size() &&
            error.compare(error.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    return false;
}
