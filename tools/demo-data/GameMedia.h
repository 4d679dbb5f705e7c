#pragma once
// The game data's media beyond widgets: the background music the audio object "MusicGo" plays,
// the legacy animation clips the games play on their objects, and the particle systems with
// their materials. One table each drives the writer (GameMedia) and GameScenesTest.

#include "tools/demo-data/GameScenes.h"
#include "tools/demo-data/WriterSupport.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class AudioClip;
class Material;
class Shader;
namespace Zemra
{
class AnimationClip;
}

// A background track of the audio object's list, in the order the game asks for them by number
// (0 the hall's and the main game's, 1 the bonus game's): a clip `name` looping `notes` (Hz), each
// `noteSeconds` long with a soft attack and decay, a mono 16-bit WAV at kGameSoundRate.
struct GameMusicTrack
{
    std::string name;
    std::vector<float> notes;
    float noteSeconds = 0.25f;
};
const std::vector<GameMusicTrack>& GameMusicTracks();
std::vector<uint8_t> GameMusicWav(const GameMusicTrack& track);
// The music's level (0 to 1) in the clip and the music source's volume: its notes peak at
// under half a sound's level (kGameSoundLevel), so the sounds stand out above it.
constexpr float kGameMusicLevel = 0.5f;
constexpr float kGameMusicVolume = 0.35f;

// The persistent audio object of the start scene: its switch behaviour, the sound manager (the
// dice game's voices), and the children
// "Music" (the music source) and "Sound" (the listener and the effects' switch source).
constexpr const char* kGameAudioScene = "0_Awake";
constexpr const char* kGameAudioObject = "MusicGo";
// Adds it to the start scene's description with the look-ups the game makes of it (the switch
// on its object, its children, the sound switch "MusicGo/Sound").
void AddGameAudioObject(GameSceneDescription& scene);

// How a legacy clip moves its object: the card turning over (its width down to a sliver at
// `seconds`, the moment the game changes the face it shows, and whole again kGameCardTurnBack
// seconds later), a flare (grown by a quarter and back over `seconds`), a turn about the
// vertical axis (looping, one turn in `seconds`).
enum class GameClipMotion
{
    Turn,
    Flare,
    Spin,
};
constexpr float kGameCardTurnBack = 0.3f;
struct GameClip
{
    std::string name;
    GameClipMotion motion = GameClipMotion::Turn;
    float seconds = 0.5f;
    // The clip's length in seconds.
    float Length() const { return motion == GameClipMotion::Turn ? seconds + kGameCardTurnBack : seconds; }
};
// An Animation component on a described object with its clips (the first its default clip).
// `enabled`: a disabled component starts when the game enables it (its default clip then plays
// from where the object was shown).
struct GameAnimation
{
    std::string scene;
    std::string path;
    std::vector<GameClip> clips;
    bool enabled = true;
};
const std::vector<GameAnimation>& GameAnimations();

// A legacy particle system on a described object: an emitter of a small ellipsoid, particles
// rising `rise` UI pixels a second with `spread` pixels a second of random speed, `size` pixels
// across, living `seconds`, `perSecond` of them in `rgb` fading out; drawn with a material of
// its own (a soft round dot) whose render queue the game moves.
struct GameParticles
{
    std::string scene;
    std::string path;
    float rise = 60, spread = 40, size = 10, seconds = 1, perSecond = 40;
    unsigned char rgb[3] = {255, 255, 255};
    bool emitting = true;
};
const std::vector<GameParticles>& GameParticleSystems();
// The render queue the particle materials are stored with (in front of the panels' first draw
// calls, which start at 3000).
constexpr int32_t kGameParticlesQueue = 3100;

// An object's own sound player: an audio source (not playing on wake) holding the clip of
// `sound` (its path is the clip's name), which the game plays on the object.
// An object with a PlayAudioForEnable behaviour gets no audio source: the behaviour holds the
// clip, stored switched off (the game switches it on once its scene has started).
struct GameSoundPlayer
{
    std::string scene;
    std::string path;
    GameSound sound;
};
const std::vector<GameSoundPlayer>& GameSoundPlayers();

// Writes the media: the clips, music and materials go into the shared assets when made; AddTo
// gives a described object the components its tables name.
class GameMedia
{
public:
    GameMedia(DemoWriter::FileContents& shared, Shader& unlit);
    void AddTo(DemoWriter::FileContents& file, const std::string& scene, const std::string& path,
               Zemra::GameObject* go) const;

private:
    DemoWriter::FileContents& m_Shared;
    std::vector<AudioClip*> m_Music;
    std::map<std::string, AudioClip*> m_PlayerClips;
    std::map<std::string, Zemra::AnimationClip*> m_Clips;
    std::map<std::string, Material*> m_Materials;
};
