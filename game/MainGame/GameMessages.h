#pragma once
// The main game's server messages, as the router hands them to the scene: each copies its
// fields into the shared records (UserInfo, GameClass, TaskClass, Ranklist, SearchClass) and
// raises a flag of the controller's working record that its play loop consumes. The round reply
// is read whole or refused (logged); the other messages stop at their first missing field,
// keeping what they stored before it. Only four touch the scene, through IGameMessageScene.
// Main thread only.

#include "game/Net/LoudSpeakerText.h"
#include "game/Net/SocketCalculate.h"
#include "game/SceneState/SceneRecords.h"

#include <deque>
#include <string>

class IGameMessageScene
{
public:
    // A round reply was accepted: the last round's board and its pending steps go, the slot
    // display hides.
    virtual void NewRoundArrived() = 0;
    // A new video of the player's (186).
    virtual void ShowVedioTip() = 0;
    // The signed-in-elsewhere notice (10002): the tip panel with this text and its confirm
    // button, until confirmed.
    virtual void ShowNotice(const std::string& text) = 0;
    // A points reply (113) gave the player's total.
    virtual void PointsArrived() {}

protected:
    ~IGameMessageScene() = default;
};

namespace GameMessages
{
// `loudSpeakers` gets the text of each broadcast (154), with its colour, type and VIP flag.
void Handle(const SocketClass::MessageStruct& dataObj, GameClass& gameClass,
            std::deque<LoudSpeakerText>& loudSpeakers, IGameMessageScene& scene);
} // namespace GameMessages
