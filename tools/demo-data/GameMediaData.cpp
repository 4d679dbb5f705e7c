// The game data's music, legacy animation clips and particle systems (GameMedia.h).

#include "tools/demo-data/GameMedia.h"

#include "Runtime/Animation/Clips/Animation.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "testing/audio-kit/AudioKitTestSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace DemoWriter;

constexpr double kMediaTwoPi = 6.283185307179586;

// World units of one UI pixel on the player's 480-pixel-high screen (the UI camera shows two
// units from bottom to top), in which the particles move: they live in world space.
constexpr float kMediaUIPixel = 2.0f / 480.0f;

// The soft round dot the particles draw: white, its alpha falling from the centre to the rim.
Texture2D* NewDotTexture(FileContents& file)
{
    constexpr int kSize = 16;
    Texture2D* texture = NewTexture(file, "GameParticleDot", kSize, kTexFormatRGBA32);
    uint8_t* pixels = texture->GetRawImageData();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f, dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
            const float alpha = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* texel = pixels + (y * kSize + x) * 4;
            texel[0] = texel[1] = texel[2] = 255;
            texel[3] = uint8_t(std::lround(255.0f * alpha));
        }
    return texture;
}

// One float curve of the clip on the object's own transform, through (time, value) points with
// straight lines between them.
void SetLinearCurve(Zemra::AnimationClip& clip, const char* property,
                    const std::vector<std::pair<float, float>>& points)
{
    AnimationCurve curve;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto slope = [&](size_t a, size_t b)
        { return (points[b].second - points[a].second) / (points[b].first - points[a].first); };
        const float in = i > 0 ? slope(i - 1, i) : 0.0f;
        const float out = i + 1 < points.size() ? slope(i, i + 1) : 0.0f;
        curve.AddKey(Keyframe<float>(points[i].first, points[i].second, in, out));
    }
    clip.SetCurve("", ClassID(Transform), 0, property, &curve);
}

// The scale's three curves: x through `widths`, y through `heights` (both with the same times).
void SetScaleCurves(Zemra::AnimationClip& clip, const std::vector<float>& times,
                    const std::vector<float>& widths, const std::vector<float>& heights)
{
    std::vector<std::pair<float, float>> x, y, z;
    for (size_t i = 0; i < times.size(); ++i)
    {
        x.emplace_back(times[i], widths[i]);
        y.emplace_back(times[i], heights[i]);
        z.emplace_back(times[i], 1.0f);
    }
    SetLinearCurve(clip, "m_LocalScale.x", x);
    SetLinearCurve(clip, "m_LocalScale.y", y);
    SetLinearCurve(clip, "m_LocalScale.z", z);
}

Zemra::AnimationClip* NewMotionClip(FileContents& file, const GameClip& clip)
{
    auto* made = file.Add(static_cast<Zemra::AnimationClip*>(Make(ClassID(AnimationClip))));
    made->Reset();
    made->SetName(clip.name.c_str());
    const float t = clip.seconds;
    switch (clip.motion)
    {
    case GameClipMotion::Turn:
        // Edge on when the face changes, so the new face turns in instead of replacing the old
        // one in sight.
        SetScaleCurves(*made, {0, t, t + kGameCardTurnBack}, {1, 0.05f, 1}, {1, 1, 1});
        break;
    case GameClipMotion::Flare:
        SetScaleCurves(*made, {0, t / 2, t}, {1, 1.25f, 1}, {1, 1.25f, 1});
        break;
    case GameClipMotion::Spin:
    {
        // A whole turn about the vertical axis in eighths: the rotation's quaternion (0, sin, 0,
        // cos of half the angle), which ends where it began.
        constexpr int kSteps = 8;
        std::vector<std::pair<float, float>> y, w, zero;
        for (int i = 0; i <= kSteps; ++i)
        {
            const double half = kMediaTwoPi * i / kSteps / 2.0;
            const float time = t * float(i) / kSteps;
            y.emplace_back(time, float(std::sin(half)));
            w.emplace_back(time, float(std::cos(half)));
            zero.emplace_back(time, 0.0f);
        }
        SetLinearCurve(*made, "m_LocalRotation.x", zero);
        SetLinearCurve(*made, "m_LocalRotation.y", y);
        SetLinearCurve(*made, "m_LocalRotation.z", zero);
        SetLinearCurve(*made, "m_LocalRotation.w", w);
        made->SetWrapMode(Zemra::AnimationState::kLoop);
        break;
    }
    }
    return made;
}

void AddAnimation(FileContents& file, Zemra::GameObject* go, const GameAnimation& animation,
                  const std::map<std::string, Zemra::AnimationClip*>& clips)
{
    auto* component = AddComponent<Zemra::Animation>(file, go, ClassID(Animation));
    for (const GameClip& clip : animation.clips)
    {
        Zemra::AnimationClip* made = clips.at(animation.scene + "/" + animation.path + "/" + clip.name);
        if (&clip == &animation.clips.front())
            component->SetClip(made);
        component->AddClip(made, clip.name, Zemra::Animation::kNoFirstFrame, Zemra::Animation::kNoLastFrame,
                           false);
    }
    // Only a component started by the game plays its default clip by itself.
    component->SetPlayAutomatically(!animation.enabled);
    component->SetEnabled(animation.enabled);
}

void AddParticles(FileContents& file, Zemra::GameObject* go, const GameParticles& particles,
                  Material* material)
{
    auto* emitter =
        AddComponent<Zemra::EllipsoidParticleEmitter>(file, go, ClassID(EllipsoidParticleEmitter));
    emitter->SetEmit(particles.emitting);
    emitter->m_MinSize = particles.size * 0.6f * kMediaUIPixel;
    emitter->m_MaxSize = particles.size * kMediaUIPixel;
    emitter->m_MinEnergy = particles.seconds * 0.7f;
    emitter->m_MaxEnergy = particles.seconds;
    emitter->m_MinEmission = emitter->m_MaxEmission = particles.perSecond;
    emitter->m_WorldVelocity = Vector3f(0, particles.rise * kMediaUIPixel, 0);
    emitter->m_RndVelocity =
        Vector3f(particles.spread * kMediaUIPixel, particles.spread * kMediaUIPixel * 0.5f, 0);
    emitter->m_Ellipsoid = Vector3f(particles.size * kMediaUIPixel, particles.size * kMediaUIPixel * 0.5f, 0);
    auto* animator = AddComponent<Zemra::ParticleAnimator>(file, go, ClassID(ParticleAnimator));
    // Fading out over the particle's life.
    for (int i = 0; i < Zemra::ParticleAnimator::kColorKeys; ++i)
        animator->m_ColorAnimation[i] = ColorRGBA32(
            particles.rgb[0], particles.rgb[1], particles.rgb[2],
            uint8_t(255 * (Zemra::ParticleAnimator::kColorKeys - i) / Zemra::ParticleAnimator::kColorKeys));
    auto* renderer = AddComponent<Zemra::ParticleRenderer>(file, go, ClassID(ParticleRenderer));
    renderer->Reset();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, MaterialPPtr(material->GetInstanceID()));
}

// The object's behaviour of the script class `name`, or null.
MonoBehaviour* FindScriptBehaviour(Zemra::GameObject* go, const char* name)
{
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (go->GetComponentClassIDAtIndex(i) == ClassID(MonoBehaviour))
            if (auto* found = static_cast<MonoBehaviour*>(go->GetComponentAtIndex(i));
                found->GetScriptClassName() == name)
                return found;
    return nullptr;
}

void AddAudioObjectParts(FileContents& file, const FileContents& shared, const std::string& path,
                         Zemra::GameObject* go, const std::vector<AudioClip*>& music)
{
    const std::string object = kGameAudioObject;
    if (path == object)
    {
        // The switch's stored fields: the background tracks, then the listener and the two
        // sources, which it finds on its children when it starts.
        MonoBehaviour* behaviour = FindScriptBehaviour(go, "MusicSwitch");
        ScriptFields fields(file);
        fields.Int(int32_t(music.size()));
        for (const AudioClip* clip : music)
            fields.Asset(&file == &shared ? nullptr : &shared, clip);
        fields.Reference(nullptr).Reference(nullptr).Reference(nullptr);
        file.SetScriptFields(behaviour, fields.Bytes());
        return;
    }
    if (path != object + "/Music" && path != object + "/Sound")
        return;
    // The music loops; the effects' source only carries the switch (it plays nothing itself).
    auto* source = AddComponent<AudioSource>(file, go, ClassID(AudioSource));
    source->Reset();
    source->SetPlayOnAwake(false);
    if (path == object + "/Music")
    {
        source->SetLoop(true);
        source->SetVolume(kGameMusicVolume);
    }
    else
        AddComponent<AudioListener>(file, go, ClassID(AudioListener));
}
} // namespace

// The sounds the game plays by resource path: a piece falling, a bomb, gems spreading out, the
// dragon ball flying in, a card opening (brighter than any note of the music) and the lottery's
// restart; and the dice game's called bids, "Sound/putong/man/" for the room owner and
// "Sound/putong/wom/" for the challenger, "3个5" for three fives: a glide from the count's pitch
// to the face's, the challenger's an octave above the owner's; the open's four doubting calls
// in each folder ("disbelieve0" to "disbelieve3"), rising glides a step apart.
const std::vector<GameSound>& GameSounds()
{
    static const std::vector<GameSound> sounds = []
    {
        std::vector<GameSound> all = {{"MusicPrefabs/down", 660, 330, 0.15f, 0},
                                      {"MusicPrefabs/Bomb", 140, 40, 0.5f, 0.6f},
                                      {"MusicPrefabs/GemSpreadOut", 880, 1760, 0.3f, 0.1f},
                                      {"MusicPrefabs/DragonBallTo", 300, 1200, 0.8f, 0},
                                      {"MusicPrefabs/Open", 1800, 2400, 0.25f, 0},
                                      {"MusicPrefabs/Restart", 440, 880, 0.4f, 0}};
        for (const auto& [folder, base] :
             {std::pair{"Sound/putong/man/", 180.0f}, std::pair{"Sound/putong/wom/", 360.0f}})
        {
            for (int count = 1; count <= 10; ++count)
                for (int face = 1; face <= 6; ++face)
                    all.push_back({folder + std::to_string(count) + "个" + std::to_string(face),
                                   base * (1.0f + 0.1f * float(count)), base * (1.0f + 0.2f * float(face)),
                                   0.2f, 0});
            for (int call = 0; call < 4; ++call)
                all.push_back({folder + std::string("disbelieve") + std::to_string(call),
                               base * (1.0f + 0.25f * float(call)), base * (2.0f + 0.25f * float(call)),
                               0.35f, 0.05f});
        }
        return all;
    }();
    return sounds;
}

const std::vector<GameMusicTrack>& GameMusicTracks()
{
    // Two pentatonic loops below 1 kHz (the effects sound above the music): the hall's calm
    // one and the bonus game's quicker one.
    static const std::vector<GameMusicTrack> tracks = {
        {"Music_Hall",
         {262, 330, 392, 523, 392, 330, 294, 392, 220, 262, 330, 440, 392, 330, 294, 262},
         0.3f},
        {"Music_Bonus", {392, 440, 523, 587, 659, 587, 523, 440}, 0.18f}};
    return tracks;
}

std::vector<uint8_t> GameMusicWav(const GameMusicTrack& track)
{
    const int noteFrames = int(track.noteSeconds * kGameSoundRate);
    std::vector<float> samples;
    samples.reserve(size_t(noteFrames) * track.notes.size());
    for (float hz : track.notes)
    {
        // Whole periods per note would not matter: each note fades out to silence before the
        // next, so the loop joins without a click.
        for (int i = 0; i < noteFrames; ++i)
        {
            const float attack = std::min(1.0f, float(i) / (0.01f * kGameSoundRate));
            const float decay = 1.0f - float(i) / float(noteFrames);
            const double phase = kMediaTwoPi * double(hz) * i / kGameSoundRate;
            samples.push_back(kGameMusicLevel * attack * decay * float(std::sin(phase)));
        }
    }
    return AudioKitTest::Pcm16Wav(samples, kGameSoundRate, 1);
}

void AddGameAudioObject(GameSceneDescription& scene)
{
    scene.roots.push_back(GameSceneNode(kGameAudioObject, {"MusicSwitch", "SoundMgr"},
                                        {GameSceneNode("Music"), GameSceneNode("Sound")}));
    for (GameLookup lookup :
         {GameLookup{"MusicSwitch", GameLookupScope::Root, "", kGameAudioObject, "MusicSwitch"},
          GameLookup{"MusicSwitch", GameLookupScope::Child, kGameAudioObject, "Music", ""},
          GameLookup{"SoundMgr", GameLookupScope::Child, kGameAudioObject, "Sound", ""},
          GameLookup{"SoundMgr", GameLookupScope::Behaviour, "", "", "SoundMgr"}})
        scene.lookups.push_back(std::move(lookup));
}

const std::vector<GameAnimation>& GameAnimations()
{
    static const std::vector<GameAnimation> animations = []
    {
        const std::string five = "UI Root/FivePanel/";
        const std::string card = five + "Sprite_LotteryResult";
        std::vector<GameAnimation> all = {
            // The five-suit card turns over on a draw and on a new round: the game shows the drawn
            // card's face 0.3 s after it starts the draw's clip, and the back a second after it
            // starts the new round's.
            {"6_VURU",
             card,
             {{"OpenLottery", GameClipMotion::Turn, 0.3f}, {"CloseLottery", GameClipMotion::Turn, 1.0f}}},
            // The fire flares while the loudspeaker's band comes in.
            {"6_VURU", five + "Go_Fire", {{"Fire", GameClipMotion::Flare, 1.0f}}},
            // The suit markers' holder flies to the newest record on a clip the game makes for
            // each draw.
            {"6_VURU", card + "/Pocker_Color", {}}};
        // The drawn suit's marker turns about itself once the game starts it.
        for (int i = 0; i < 5; ++i)
            all.push_back({"6_VURU",
                           card + "/Pocker_Color/Poker_Color" + std::to_string(i),
                           {{"MarkerSpin", GameClipMotion::Spin, 1.2f}},
                           false});
        // The bonus game's dragon ball turns when it lands at the won slot.
        all.push_back({"4_VUZA", "longzhu", {{"LongZhuSpin", GameClipMotion::Spin, 1.0f}}});
        return all;
    }();
    return animations;
}

const std::vector<GameSoundPlayer>& GameSoundPlayers()
{
    // The dice cups rattle: the own cup when the dice are shaken, the other's when it opens; the
    // round's banners: a rising call for a win, a falling one for a loss.
    static const std::vector<GameSoundPlayer> players = {
        {"UI/Skin1/Main/Panel_Main", "Panel_Main/Owner/Dice", {"DiceShake", 320, 200, 0.6f, 0.7f}},
        {"UI/Skin1/Main/Panel_Main", "Panel_Main/Opponent/Dice", {"DiceOpen", 260, 520, 0.4f, 0.5f}},
        {"UI/Skin1/Main/Panel_Main", "Panel_Main/Win", {"DiceWin", 700, 1500, 0.6f, 0}},
        {"UI/Skin1/Main/Panel_Main", "Panel_Main/Lost", {"DiceLost", 500, 200, 0.6f, 0}},
        // The main game's slot prize: a long bright glide each time its panel shows.
        {"3_TAVO", "UI Root/InfoPanel/Go_Slot", {"SlotWin", 800, 2000, 1.0f, 0.05f}},
        // The five-suit win: a bright rising call each time the win panel shows.
        {"6_VURU", "UI Root/FivePanel/Go_WinInfo", {"FiveWin", 600, 1600, 0.7f, 0}}};
    return players;
}

const std::vector<GameParticles>& GameParticleSystems()
{
    static const std::vector<GameParticles> systems = {
        // The five-suit fire: orange flames rising all the time.
        {"6_VURU", "UI Root/FivePanel/Go_Fire", 70, 20, 14, 0.8f, 40, {255, 140, 30}, true},
        // The win burst: golden sparks the game switches on for a moment.
        {"6_VURU", "UI Root/FivePanel/Win_Count", 90, 80, 10, 1.0f, 80, {255, 215, 60}, false},
        // The hall's red packet: red sparks the hall switches on while its tip shows.
        {"2_Hall", "UI Root/Activity_Bulletin_Panel/Go_Hongbao", 80, 60, 10, 1.0f, 60, {240, 60, 50}, false}};
    return systems;
}

GameMedia::GameMedia(FileContents& shared, Shader& unlit) : m_Shared(shared)
{
    for (const GameMusicTrack& track : GameMusicTracks())
        m_Music.push_back(NewWavClip(shared, track.name.c_str(), GameMusicWav(track)));
    for (const GameSoundPlayer& player : GameSoundPlayers())
        m_PlayerClips[player.scene + "/" + player.path] =
            NewWavClip(shared, player.sound.path.c_str(), GameSoundWav(player.sound));
    for (const GameAnimation& animation : GameAnimations())
        for (const GameClip& clip : animation.clips)
            m_Clips[animation.scene + "/" + animation.path + "/" + clip.name] = NewMotionClip(shared, clip);
    if (GameParticleSystems().empty())
        return;
    Texture2D* dot = NewDotTexture(shared);
    for (const GameParticles& particles : GameParticleSystems())
    {
        const std::string key = particles.scene + "/" + particles.path;
        Material* material = NewMaterial(shared, unlit, ("Particles " + particles.path).c_str(), dot);
        material->SetCustomRenderQueue(kGameParticlesQueue);
        m_Materials[key] = material;
    }
}

void GameMedia::AddTo(FileContents& file, const std::string& scene, const std::string& path,
                      Zemra::GameObject* go) const
{
    if (scene == kGameAudioScene)
        AddAudioObjectParts(file, m_Shared, path, go, m_Music);
    for (const GameAnimation& animation : GameAnimations())
        if (animation.scene == scene && animation.path == path)
            AddAnimation(file, go, animation, m_Clips);
    if (auto player = m_PlayerClips.find(scene + "/" + path); player != m_PlayerClips.end())
    {
        if (MonoBehaviour* behaviour = FindScriptBehaviour(go, "PlayAudioForEnable"))
        {
            ScriptFields fields(file);
            fields.Bool(false).Asset(&m_Shared, player->second);
            file.SetScriptFields(behaviour, fields.Bytes());
            return;
        }
        auto* source = AddComponent<AudioSource>(file, go, ClassID(AudioSource));
        source->Reset();
        source->SetPlayOnAwake(false);
        source->SetAudioClip(player->second);
    }
    for (const GameParticles& particles : GameParticleSystems())
        if (particles.scene == scene && particles.path == path)
            AddParticles(file, go, particles, m_Materials.at(scene + "/" + path));
}
