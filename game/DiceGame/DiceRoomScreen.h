#pragma once
// The moving parts of the room window "Win_Main" that DiceRoom drives through IDiceView: the
// players' bid displays, the five dice of each side (a die's sprite "DiceNum_" + face and its
// object named after the face), the cups' shake and open sprite animations (then the room's
// callback), the counted dice moved to the centre, the turn countdown
// ("Panel_TimeTips"), the call panel ("Panel_CallDice": the count buttons of a page, then the
// faces that beat the last call) and the stake keypad ("Panel_PointSetting"). Library-internal.
// Main thread only.

#include "game/DiceGame/DiceGameController.h"
#include "game/Framework/Callback.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <array>
#include <memory>

namespace DiceGame
{
class DiceRoomScreen
{
public:
    // The cups' sprite animations ("dice_self" and "dice_opponent" on the shake, "dices_open" on
    // the other's cup) run once at this rate; the data's 20 frames last a second. A cup without
    // frames pauses as long instead.
    static constexpr int32_t kCupFramesPerSecond = 20;
    static constexpr float kShakeSeconds = 1.0f;
    static constexpr float kOpenSeconds = 1.0f;
    // Holding the keypad's delete key this long empties the input.
    static constexpr float kDeleteHoldSeconds = 0.8f;

    // `window` is "Win_Main"; missing parts are logged once and skipped.
    explicit DiceRoomScreen(ZemraEngine::GameObject* window);

    // The room the screen reports to (its shake, open and panels); null while there is none.
    void SetRoom(DiceRoom* room);

    // "4 个5": the side's "Piont" label reads "4 个", its sprite "DiceNum_5".
    void ShowBid(Widget which, const std::string& text);
    // "35": the preset display's count 3 and face sprite "DiceNum_5".
    void ShowPresetBid(const std::string& bid);
    void ShowDiceRow(Widget which, bool shown);
    void SetDice(Position side, const std::vector<int32_t>& dice);
    void PlayShake();
    void PlayOpen(int32_t face);
    void ShowCups(bool resumedRound);
    void ShowCountdown(Position side, int32_t seconds);
    void ShowCallPanel(bool shown);
    void Update(float deltaTime);

    // The call panel's buttons: a count button, a face button, the page buttons, close.
    void ChooseCount(ZemraEngine::GameObject* button);
    void ChooseFace(ZemraEngine::GameObject* button);
    void CallPage(int32_t page);
    // The stake keypad: shown from the stake button; a key by its name (1-12); the delete
    // key's click and hold; all-in; close.
    void ShowKeypad();
    void KeypadKey(ZemraEngine::GameObject* key);
    void KeypadDelete();
    void KeypadDeletePressed(bool pressed);
    void KeypadAllIn();
    void CloseKeypad();

private:
    ZemraEngine::GameObject* Part(const std::string& path) const;
    void ShowCounts();
    void ShowKeypadInput();
    void ResetDice();
    void MoveCountedDice(int32_t face);
    // The end of the shake and of the open, from the cup's last frame or the pause.
    void ShakeFinished();
    void OpenFinished();
    ArgCallback CupFinished(void (DiceRoomScreen::*finish)());

    ZemraEngine::GameObject* m_Window;
    DiceRoom* m_Room = nullptr;
    // The dice's places in the data, to put them back after the open.
    std::array<std::vector<ZemraEngine::Vector3>, 2> m_DiceHome;
    float m_ShakeLeft = 0.0f;
    float m_OpenLeft = 0.0f;
    int32_t m_OpenFace = 0;
    // Counts the rooms served; a cup's callback from an earlier one is dropped.
    std::shared_ptr<int32_t> m_CupRuns = std::make_shared<int32_t>(0);
    TurnCountdown m_Countdown;
    int32_t m_CallPage = 0;
    bool m_DeleteHeld = false;
    float m_DeleteHeldFor = 0.0f;
};
} // namespace DiceGame
