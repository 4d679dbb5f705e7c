#pragma once
// The moving parts of the room window "DiceGame.Win_Main" that DiceRoom drives through
// IDiceView, over the window's panels: on Panel_Main the players' bid displays, the five dice
// of each side (a die's sprite "DiceNum_" + face and its object named after the face), the
// cups' shake and open sprite animations (then the room's callback) and the counted dice moved
// to the centre; the turn countdown (Panel_TimeTips), the call panel's choices
// (Panel_CallDice) and the stake keypad (Panel_PointSetting), each made from its prefab when
// first shown. One screen serves one room. Library-internal. Main thread only.

#include "game/DiceGame/DiceGameController.h"
#include "game/Framework/Callback.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <array>
#include <memory>

namespace DiceGame
{
class Panel_CallDice;
class Panel_PointSetting;
class Panel_TimeTips;

// The object's own sound player (a cup's, a banner's) from its start, while the game's sound
// switch is on.
void PlaySoundPlayer(ZemraEngine::GameObject* go);

class DiceRoomScreen
{
public:
    // The cups' sprite animations ("dice_self" and "dice_opponent" on the shake, "dices_open" on
    // the other's cup) run once at this rate; the data's 20 frames last a second. A cup without
    // frames pauses as long instead.
    static constexpr int32_t kCupFramesPerSecond = 20;
    static constexpr const char* kOpenFramesPrefix = "dices_open";
    static constexpr float kShakeSeconds = 1.0f;
    static constexpr float kOpenSeconds = 1.0f;
    // Holding the keypad's delete key this long empties the input.
    static constexpr float kDeleteHoldSeconds = 0.8f;

    // The dice's places on the room panel as its prefab holds them.
    DiceRoomScreen();

    // The room the screen reports to (its shake, open and panels); null once it is gone.
    void SetRoom(DiceRoom* room);
    DiceRoom* Room() const { return m_Room; }

    // "4 个5": the side's "Piont" label reads "4 个", its sprite "DiceNum_5".
    void ShowBid(Widget which, const std::string& text);
    // "35": the preset display's count 3 and face sprite "DiceNum_5".
    void ShowFirstDiceTips(const std::string& bid);
    void ShowDiceRow(Widget which, bool shown);
    void SetSakeDicePoint(Position side, const std::vector<int32_t>& dice);
    void ShakeDiceAnimation();
    void OpponentOpenDiceAnimation(int32_t face);
    void ShowCups(bool resumedRound);
    // At (-320, 60) beside the local player, (335, 140) beside the other, or hidden.
    void ShowOrHideTimer(Position side, bool show, int32_t seconds);
    // The shake, the open and the held delete on game time; the turn countdown on real time.
    void Update(float deltaTime, float realDeltaTime);

    // The stake keypad: shown from the stake button; a key by its number (1-12); the delete
    // key's click and hold; all-in; close.
    void ShowKeypad();
    void KeypadKey(int32_t key);
    void KeypadDelete();
    void KeypadDeletePressed(bool pressed);
    void AllInBtnHandler();
    void CloseKeypad();

private:
    ZemraEngine::GameObject* Part(const std::string& path) const;
    Panel_PointSetting* Keypad(bool make) const;
    Panel_TimeTips* Countdown(bool make) const;
    void RefreshKeypad() const;
    // The delete key held long enough: the input emptied.
    void WaitForTimer();
    void ResetDicePos();
    void MoveCountedDice(int32_t face);
    // The end of the shake and of the open, from the cup's last frame or the pause.
    void SakeDiceAnimationCallBack();
    void OpponentOpenDiceAnimationCallBack();
    ArgCallback CupFinished(void (DiceRoomScreen::*finish)());

    DiceRoom* m_Room = nullptr;
    // The dice's places in the data, to put them back after the open.
    std::array<std::vector<ZemraEngine::Vector3>, 2> m_DiceHome;
    float m_ShakeLeft = 0.0f;
    float m_OpenLeft = 0.0f;
    int32_t m_OpenFace = 0;
    // Lives with the screen: a cup's callback after the screen went is dropped.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
    bool m_DeleteHeld = false;
    float m_DeleteHeldFor = 0.0f;
};
} // namespace DiceGame
