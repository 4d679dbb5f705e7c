#pragma once
// Every piece of the main game's board: a jewel or the digger. It spins about its vertical
// axis, falls one step per 0.01 s towards the row it is headed for once started, and counts
// as landed there when it reaches it. Positions are decimal texts, as the board's look-ups
// compare them. Main thread only.

#include "scripting-api/ZemraEngine/Audio.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

class Piece : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Piece, ZemraEngine::MonoBehaviour)
public:
    int32_t type = 0;
    zrt::String* targetX = nullptr;
    zrt::String* targetY = nullptr;
    // "10" for a starting piece that has not fallen yet.
    zrt::String* currentY = nullptr;
    bool isFall = false;
    bool isSuppliment = false;
    bool isRotate = false;
    bool initFall = false;
    bool supplimentFall = false;
    ZemraEngine::Transform* tfMy = nullptr;
    ZemraEngine::Vector3 v3ForRotate;
    // Degrees per second, negative.
    float fSpeed = 0;
    ZemraEngine::WaitForSeconds* wait = nullptr;
    // What the object's name makes of it, read in its first frame (the board names its pieces
    // right after making them): 0 not yet read, 1 a jewel, 2 the digger, 3 "tmpGo".
    int32_t m_NameKind = 0;

    void Awake();
    void Update();
    // FallRightNow after `delay` seconds.
    void BeginToFall(float delay);
    // Headed one row lower; the object's name follows ("x2y3").
    void UpdateTargetY();
    // Starts falling now (and the fall sound, unless it plays already); a hidden piece shows.
    void FallRightNow();
    void StartRotate();
    void Stop();
    zrt::Enumerator MyUpdate();

    // The board's sound effects, only while effects are on (a switched-off source would refuse
    // every play with a warning): `onlyIfSilent` leaves a clip that plays already alone.
    static void PlayEffect(ZemraEngine::AudioClip* clip, bool onlyIfSilent = false);
    static void StopEffect(ZemraEngine::AudioClip* clip);

    // Plain accessors of the texts.
    void SetCell(int32_t x, int32_t y, int32_t current);
    int32_t TargetX() const;
    int32_t TargetY() const;
    int32_t CurrentY() const;
};
