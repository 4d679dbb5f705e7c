// The game's sounds as the data writer makes them, mixed as the player's audio kit mixes them.

#include "testing/audio-kit/AudioKitTestSupport.h"
#include "tools/demo-data/GameMedia.h"
#include "tools/demo-data/GameScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The sounds the game starts at one moment, over the hall's music, stay below full scale when
// the mixer sums them: the dice game's open (the opener's doubting call and the other's cup
// opening on the same frame) and a bid of ten sixes, which the game opens as soon as it shows it
// (the bid's voice and a doubting call). The music plays its first note from the start, so its
// loudest moment meets the two sounds' own. Past full scale the device clips the mix: a crackle
// at every open.
TEST(GameSoundsTest, SoundsStartedTogetherOverTheMusicStayBelowFullScale)
{
    std::map<std::string, const GameSound*> byName;
    for (const GameSound& sound : GameSounds())
        byName[sound.path] = &sound;
    for (const GameSoundPlayer& player : GameSoundPlayers())
        byName[player.sound.path] = &player.sound;
    std::vector<std::pair<std::string, std::string>> together;
    for (const std::string folder : {"Sound/putong/man/", "Sound/putong/wom/"})
        for (int call = 0; call < 4; ++call)
        {
            const std::string open = folder + "disbelieve" + std::to_string(call);
            together.emplace_back(open, "DiceOpen");
            together.emplace_back(folder + "10个6", open);
        }

    AudioKitTest::ManualSystem system;
    AudioKit::Sound* music = system.MemorySound(GameMusicWav(GameMusicTracks().front()));
    ASSERT_NE(music, nullptr);
    for (const auto& [first, second] : together)
    {
        SCOPED_TRACE(first + " with " + second);
        ASSERT_EQ(byName.count(first), 1u);
        ASSERT_EQ(byName.count(second), 1u);
        AudioKit::Sound* a = system.MemorySound(GameSoundWav(*byName[first]));
        AudioKit::Sound* b = system.MemorySound(GameSoundWav(*byName[second]));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        AudioKit::Channel tune = system.Play(music);
        ASSERT_EQ(tune.SetVolume(kGameMusicVolume), AudioKit::kResultOk);
        system.Play(a);
        system.Play(b);
        const std::vector<float> mix = system.Render(48000 / 2);
        EXPECT_LT(std::max(AudioKitTest::Peak(mix, 0), AudioKitTest::Peak(mix, 1)), 1.0f);
        (void)tune.Stop();
        (void)a->Release();
        (void)b->Release();
    }
    (void)music->Release();
}
} // namespace
