#include "game/DiceGame/DiceRoomScreen.h"

#include "game/DiceGame/DiceScene.h"
#include "game/Framework/SoundMgr.h"
#include "game/Framework/UICustomSpriteAnimation.h"
#include "game/Lobby/LobbyWidgets.h"
#include "scripting-api/ZemraEngine/Audio.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Interaction/Tweens/TweenPosition.h"
#include "toolkit/Interaction/Tweens/TweenScale.h"

namespace DiceGame
{
namespace
{
constexpr const char* kDiceScreenOwner = "DiceGame.Panel_Main";

// A side's block: the local player's "Owner", the other's "Opponent".
const char* SideBlock(Position side)
{
    return side == Position::LeftDown ? "Owner" : "Opponent";
}

std::string FaceSprite(int32_t face)
{
    return "DiceNum_" + std::to_string(face);
}

// A die moves to `target` growing to `scale` by its tweens: the position from where it stands in
// the tween's own time, the scale from 1 in 0.2 s; a die without a tween takes the value at once.
void MoveDiceToCenter(ZemraEngine::GameObject* die, const ZemraEngine::Vector3& target,
                      const ZemraEngine::Vector3& scale)
{
    ZemraEngine::Transform* transform = die->transform();
    if (auto* position = die->GetComponent<TweenPosition>(); ZemraEngine::Object::Alive(position))
    {
        position->from = transform->localPosition();
        position->to = target;
        position->ResetToBeginning();
        position->PlayForward();
    }
    else
        transform->set_localPosition(target);
    if (auto* grow = die->GetComponent<TweenScale>(); ZemraEngine::Object::Alive(grow))
    {
        grow->from = ZemraEngine::Vector3(1, 1, 1);
        grow->to = scale;
        grow->duration = 0.2f;
        grow->ResetToBeginning();
        grow->PlayForward();
    }
    else
        transform->set_localScale(scale);
}

// Plays the cup's frames named `prefix` once at kCupFramesPerSecond, then `finished`. False,
// and nothing played, for a missing cup or one without two frames of that prefix in its atlas.
bool RunSpriteAnimation(ZemraEngine::GameObject* cup, const char* prefix, ArgCallback finished)
{
    if (!ZemraEngine::Object::Alive(cup) || !ZemraEngine::Object::Alive(cup->GetComponent<UISprite>()))
        return false;
    UICustomSpriteAnimation* animation = UICustomSpriteAnimation::Get(cup);
    animation->set_framesPerSecond(DiceRoomScreen::kCupFramesPerSecond);
    animation->set_loop(false);
    animation->set_namePrefix(zrt::String::New(prefix));
    if (animation->frames() < 2)
        return false;
    animation->ResetToBeginning();
    animation->Play(std::move(finished));
    return true;
}

template <class T> T* RoomPanel(bool make)
{
    Win_Main* window = OpenMainWindow();
    if (window == nullptr || (!make && !window->ContainUIPanel<T>()))
        return nullptr;
    return window->GetUIPanel<T>();
}
} // namespace

void PlaySoundPlayer(ZemraEngine::GameObject* go)
{
    if (ZemraEngine::Object::Alive(go))
        SoundMgr::PlaySource(go->GetComponent<ZemraEngine::AudioSource>());
}

DiceRoomScreen::DiceRoomScreen()
{
    for (Position side : {Position::LeftDown, Position::RightUp})
        for (ZemraEngine::GameObject* die : ChildObjects(Part(std::string(SideBlock(side)) + "/Result")))
            m_DiceHome[size_t(side)].push_back(die->transform()->localPosition());
}

ZemraEngine::GameObject* DiceRoomScreen::Part(const std::string& path) const
{
    Panel_Main* panel = RoomPanel<Panel_Main>(false);
    if (panel == nullptr || !ZemraEngine::Object::Alive(panel->View()))
        return nullptr;
    return LobbyWidgets::Child(panel->View(), path, kDiceScreenOwner);
}

Panel_PointSetting* DiceRoomScreen::Keypad(bool make) const
{
    return RoomPanel<Panel_PointSetting>(make);
}

Panel_TimeTips* DiceRoomScreen::Countdown(bool make) const
{
    return RoomPanel<Panel_TimeTips>(make);
}

void DiceRoomScreen::SetRoom(DiceRoom* room)
{
    m_Room = room;
    m_ShakeLeft = m_OpenLeft = 0.0f;
    if (m_Room)
        return;
    m_DeleteHeld = false;
    ShowOrHideTimer(Position::LeftDown, false, 0);
    if (Panel_PointSetting* keypad = Keypad(false))
        keypad->Hide();
}

void DiceRoomScreen::ShowBid(Widget which, const std::string& text)
{
    const std::string block = which == Widget::OwnerBid ? "Owner/Piont" : "Opponent/Piont";
    const size_t unit = text.rfind("个");
    if (unit == std::string::npos)
        return;
    const size_t face = unit + std::string("个").size();
    LobbyWidgets::SetLabel(Part(block + "/Label"), text.substr(0, face));
    LobbyWidgets::SetSprite(Part(block + "/Sprite"), FaceSprite(ParseInt32(text.substr(face))));
}

void DiceRoomScreen::ShowFirstDiceTips(const std::string& bid)
{
    const int32_t value = ParseInt32(bid);
    LobbyWidgets::SetLabel(Part("CallDicePiont/Label"), std::to_string(BidCount(value)));
    LobbyWidgets::SetSprite(Part("CallDicePiont/Sprite"), FaceSprite(BidFace(value)));
}

void DiceRoomScreen::ShowDiceRow(Widget which, bool shown)
{
    // Hiding the local row puts every die of both rows back in its place.
    if (which == Widget::OwnerDice && !shown)
        ResetDicePos();
    LobbyWidgets::Show(Part(which == Widget::OwnerDice ? "Owner/Result" : "Opponent/Result"), shown);
}

void DiceRoomScreen::SetSakeDicePoint(Position side, const std::vector<int32_t>& dice)
{
    const auto row = ChildObjects(Part(std::string(SideBlock(side)) + "/Result"));
    for (size_t i = 0; i < row.size() && i < dice.size(); ++i)
    {
        // A face outside 1-6 leaves the die as it was.
        if (dice[i] < 1 || dice[i] > 6)
            continue;
        LobbyWidgets::SetSprite(row[i], FaceSprite(dice[i]));
        row[i]->set_name(std::to_string(dice[i]));
    }
}

void DiceRoomScreen::ResetDicePos()
{
    for (Position side : {Position::LeftDown, Position::RightUp})
    {
        const auto row = ChildObjects(Part(std::string(SideBlock(side)) + "/Result"));
        const auto& home = m_DiceHome[size_t(side)];
        for (size_t i = 0; i < row.size(); ++i)
        {
            // A die's place is where its position tween starts, else where the row stood first.
            // A move cut short stops here: left running it would carry the die on to the
            // centre once its row shows again.
            ZemraEngine::Transform* transform = row[i]->transform();
            if (auto* grow = row[i]->GetComponent<TweenScale>(); ZemraEngine::Object::Alive(grow))
                grow->set_enabled(false);
            if (auto* tween = row[i]->GetComponent<TweenPosition>(); ZemraEngine::Object::Alive(tween))
            {
                tween->set_enabled(false);
                transform->set_localPosition(tween->from);
            }
            else if (i < home.size())
                transform->set_localPosition(home[i]);
            transform->set_localScale(ZemraEngine::Vector3(1, 1, 1));
        }
    }
}

ArgCallback DiceRoomScreen::CupFinished(void (DiceRoomScreen::*finish)())
{
    // The screen may be gone when the cup's last frame comes.
    return [this, finish, alive = std::weak_ptr<bool>(m_Alive)](zrt::Object*)
    {
        if (alive.lock())
            (this->*finish)();
    };
}

void DiceRoomScreen::ShakeDiceAnimation()
{
    ZemraEngine::GameObject* own = Part("Owner/Dice");
    RunSpriteAnimation(own, "dice_self", nullptr);
    PlaySoundPlayer(own);
    // A cup without frames shakes for as long as the frames would last.
    if (!RunSpriteAnimation(Part("Opponent/Dice"), "dice_opponent",
                            CupFinished(&DiceRoomScreen::SakeDiceAnimationCallBack)))
        m_ShakeLeft = kShakeSeconds;
}

void DiceRoomScreen::OpponentOpenDiceAnimation(int32_t face)
{
    ZemraEngine::GameObject* cup = Part("Opponent/Dice");
    PlaySoundPlayer(cup);
    m_OpenFace = face;
    if (!RunSpriteAnimation(cup, kOpenFramesPrefix,
                            CupFinished(&DiceRoomScreen::OpponentOpenDiceAnimationCallBack)))
        m_OpenLeft = kOpenSeconds;
}

void DiceRoomScreen::ShowCups(bool resumedRound)
{
    // A shake cut short (the other player left) stops here: played on, it would leave the cups
    // on its last frames in a room waiting for its next round. An opening plays on: its end
    // shows the decided round's dice and result.
    for (const char* cup : {"Owner/Dice", "Opponent/Dice"})
        if (ZemraEngine::GameObject* go = Part(cup); ZemraEngine::Object::Alive(go))
            if (auto* animation = go->GetComponent<UICustomSpriteAnimation>();
                ZemraEngine::Object::Alive(animation) &&
                zrt::String::ToUTF8(animation->namePrefix()) != kOpenFramesPrefix)
                animation->Pause();
    LobbyWidgets::SetSprite(Part("Owner/Dice"), resumedRound ? "dice_self_16" : "dice_self_01");
    LobbyWidgets::SetSprite(Part("Opponent/Dice"), "dice_opponent_01");
}

void DiceRoomScreen::SakeDiceAnimationCallBack()
{
    if (m_Room)
        m_Room->SakeDiceAnimationCallBack();
}

void DiceRoomScreen::OpponentOpenDiceAnimationCallBack()
{
    if (!m_Room)
        return;
    LobbyWidgets::Show(Part("Opponent/Result"), true);
    MoveCountedDice(m_OpenFace);
    m_Room->OpponentOpenDiceAnimationCallBack();
}

void DiceRoomScreen::MoveCountedDice(int32_t face)
{
    // The k-th die of a row showing the counted face goes to the k-th slot at the centre.
    const std::string name = std::to_string(face);
    const struct
    {
        Position side;
        float x, y;
    } rows[] = {{Position::LeftDown, 285, 110}, {Position::RightUp, -295, -49}};
    for (const auto& row : rows)
    {
        int32_t k = 0;
        for (ZemraEngine::GameObject* die : ChildObjects(Part(std::string(SideBlock(row.side)) + "/Result")))
        {
            if (die->name() != name)
                continue;
            MoveDiceToCenter(die, ZemraEngine::Vector3(row.x + 42.0f * float(k++), row.y, 0),
                             ZemraEngine::Vector3(2, 2, 2));
        }
    }
}

void DiceRoomScreen::ShowOrHideTimer(Position side, bool show, int32_t seconds)
{
    // A time left below zero (a relink's) hides it too.
    show = show && seconds >= 0;
    Panel_TimeTips* countdown = Countdown(show);
    if (countdown == nullptr)
        return;
    if (!show)
        return countdown->Hide();
    const bool local = side == Position::LeftDown;
    countdown->WaitForTime(seconds, nullptr, local ? -320.0f : 335.0f, local ? 60.0f : 140.0f);
}

void DiceRoomScreen::Update(float deltaTime, float realDeltaTime)
{
    if (Panel_TimeTips* countdown = Countdown(false))
        countdown->Advance(realDeltaTime);
    if (m_ShakeLeft > 0.0f)
    {
        m_ShakeLeft -= deltaTime;
        if (m_ShakeLeft <= 0.0f)
            SakeDiceAnimationCallBack();
    }
    if (m_OpenLeft > 0.0f)
    {
        m_OpenLeft -= deltaTime;
        if (m_OpenLeft <= 0.0f)
            OpponentOpenDiceAnimationCallBack();
    }
    if (m_DeleteHeld)
    {
        m_DeleteHeldFor += deltaTime;
        if (m_DeleteHeldFor >= kDeleteHoldSeconds && m_Room)
            WaitForTimer();
    }
}

void DiceRoomScreen::WaitForTimer()
{
    m_DeleteHeld = false;
    m_Room->KeypadDelete(m_DeleteHeldFor);
    RefreshKeypad();
}

// ---- Stake keypad -------------------------------------------------------------------------

void DiceRoomScreen::RefreshKeypad() const
{
    if (Panel_PointSetting* keypad = Keypad(false))
        keypad->Refresh();
}

void DiceRoomScreen::ShowKeypad()
{
    if (!m_Room)
        return;
    m_Room->OpenKeypad();
    Keypad(true)->Show();
    RefreshKeypad();
}

void DiceRoomScreen::KeypadKey(int32_t key)
{
    if (!m_Room)
        return;
    m_Room->Keypad(key);
    RefreshKeypad();
}

void DiceRoomScreen::KeypadDelete()
{
    if (!m_Room)
        return;
    m_Room->KeypadDelete(0.0f);
    RefreshKeypad();
}

void DiceRoomScreen::KeypadDeletePressed(bool pressed)
{
    m_DeleteHeld = pressed;
    m_DeleteHeldFor = 0.0f;
}

void DiceRoomScreen::AllInBtnHandler()
{
    if (!m_Room)
        return;
    m_Room->AllInBtnHandler();
    RefreshKeypad();
}

void DiceRoomScreen::CloseKeypad()
{
    if (m_Room)
        m_Room->CloseKeypad();
    if (Panel_PointSetting* keypad = Keypad(false))
        keypad->Hide();
}
} // namespace DiceGame
