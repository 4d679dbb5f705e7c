#include "game/DiceGame/DiceRoomScreen.h"

#include "game/Framework/SoundMgr.h"
#include "game/Framework/UICustomSpriteAnimation.h"
#include "game/Lobby/LobbyWidgets.h"
#include "scripting-api/ZemraEngine/Audio.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "toolkit/Core/UISprite.h"

#include <algorithm>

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

// The cup's sound player ("Owner/Dice" or "Opponent/Dice"), while the game's sound switch is on.
void PlayCupSound(ZemraEngine::GameObject* cup)
{
    if (!SoundMgr::canPlay() || !ZemraEngine::Object::Alive(cup))
        return;
    if (ZemraEngine::AudioSource* source = cup->GetComponent<ZemraEngine::AudioSource>();
        ZemraEngine::Object::Alive(source))
        source->Play();
}

// Plays the cup's frames named `prefix` once at kCupFramesPerSecond, then `finished`. False,
// and nothing played, for a missing cup or one without two frames of that prefix in its atlas.
bool RunCupAnimation(ZemraEngine::GameObject* cup, const char* prefix, ArgCallback finished)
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

// The countdown's radial fill.
void SetFill(ZemraEngine::GameObject* go, float fill)
{
    if (!ZemraEngine::Object::Alive(go))
        return;
    if (UISprite* sprite = go->GetComponent<UISprite>())
        sprite->set_fillAmount(fill);
}

std::vector<ZemraEngine::GameObject*> ChildrenOf(ZemraEngine::GameObject* parent)
{
    std::vector<ZemraEngine::GameObject*> children;
    if (!ZemraEngine::Object::Alive(parent))
        return children;
    ZemraEngine::Transform* transform = parent->transform();
    for (int32_t i = 0; i < transform->childCount(); ++i)
        children.push_back(transform->GetChild(i)->gameObject());
    return children;
}

ZemraEngine::GameObject* DiceRow(ZemraEngine::GameObject* window, Position side)
{
    return LobbyWidgets::OptionalChild(window, std::string(SideBlock(side)) + "/Result");
}
} // namespace

DiceRoomScreen::DiceRoomScreen(ZemraEngine::GameObject* window) : m_Window(window)
{
    for (Position side : {Position::LeftDown, Position::RightUp})
        for (ZemraEngine::GameObject* die : ChildrenOf(DiceRow(window, side)))
            m_DiceHome[size_t(side)].push_back(die->transform()->localPosition());
    LobbyWidgets::Show(Part("Panel_CallDice"), false);
    LobbyWidgets::Show(Part("Panel_PointSetting"), false);
    LobbyWidgets::Show(Part("Panel_TimeTips"), false);
}

ZemraEngine::GameObject* DiceRoomScreen::Part(const std::string& path) const
{
    return LobbyWidgets::Child(m_Window, path, kDiceScreenOwner);
}

void DiceRoomScreen::SetRoom(DiceRoom* room)
{
    m_Room = room;
    m_ShakeLeft = m_OpenLeft = 0.0f;
    // A cup still playing for the room before reports to nobody.
    ++*m_CupRuns;
    if (!m_Room)
    {
        ShowCountdown(Position::LeftDown, -1);
        LobbyWidgets::Show(Part("Panel_PointSetting"), false);
        m_DeleteHeld = false;
    }
    // A room rebuilt after a reconnection may open its call panel while it is being made.
    if (m_Room && LobbyWidgets::IsShown(Part("Panel_CallDice")))
        ShowCallPanel(true);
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

void DiceRoomScreen::ShowPresetBid(const std::string& bid)
{
    const int32_t value = ParseInt32(bid);
    LobbyWidgets::SetLabel(Part("CallDicePiont/Label"), std::to_string(BidCount(value)));
    LobbyWidgets::SetSprite(Part("CallDicePiont/Sprite"), FaceSprite(BidFace(value)));
}

void DiceRoomScreen::ShowDiceRow(Widget which, bool shown)
{
    // Hiding the local row puts every die of both rows back in its place.
    if (which == Widget::OwnerDice && !shown)
        ResetDice();
    LobbyWidgets::Show(DiceRow(m_Window, which == Widget::OwnerDice ? Position::LeftDown : Position::RightUp),
                       shown);
}

void DiceRoomScreen::SetDice(Position side, const std::vector<int32_t>& dice)
{
    const auto row = ChildrenOf(DiceRow(m_Window, side));
    for (size_t i = 0; i < row.size() && i < dice.size(); ++i)
    {
        // A face outside 1-6 leaves the die as it was.
        if (dice[i] < 1 || dice[i] > 6)
            continue;
        LobbyWidgets::SetSprite(row[i], FaceSprite(dice[i]));
        row[i]->set_name(std::to_string(dice[i]));
    }
}

void DiceRoomScreen::ResetDice()
{
    for (Position side : {Position::LeftDown, Position::RightUp})
    {
        const auto row = ChildrenOf(DiceRow(m_Window, side));
        const auto& home = m_DiceHome[size_t(side)];
        for (size_t i = 0; i < row.size() && i < home.size(); ++i)
        {
            row[i]->transform()->set_localPosition(home[i]);
            row[i]->transform()->set_localScale(ZemraEngine::Vector3(1, 1, 1));
        }
    }
}

ArgCallback DiceRoomScreen::CupFinished(void (DiceRoomScreen::*finish)())
{
    // The screen may be gone, or serving another room, when the cup's last frame comes.
    return [this, finish, runs = std::weak_ptr<int32_t>(m_CupRuns), run = *m_CupRuns](zrt::Object*)
    {
        const std::shared_ptr<int32_t> live = runs.lock();
        if (live && *live == run)
            (this->*finish)();
    };
}

void DiceRoomScreen::PlayShake()
{
    ZemraEngine::GameObject* own = Part("Owner/Dice");
    RunCupAnimation(own, "dice_self", nullptr);
    PlayCupSound(own);
    // A cup without frames shakes for as long as the frames would last.
    if (!RunCupAnimation(Part("Opponent/Dice"), "dice_opponent", CupFinished(&DiceRoomScreen::ShakeFinished)))
        m_ShakeLeft = kShakeSeconds;
}

void DiceRoomScreen::PlayOpen(int32_t face)
{
    ZemraEngine::GameObject* cup = Part("Opponent/Dice");
    PlayCupSound(cup);
    m_OpenFace = face;
    if (!RunCupAnimation(cup, "dices_open", CupFinished(&DiceRoomScreen::OpenFinished)))
        m_OpenLeft = kOpenSeconds;
}

void DiceRoomScreen::ShowCups(bool resumedRound)
{
    LobbyWidgets::SetSprite(Part("Owner/Dice"), resumedRound ? "dice_self_16" : "dice_self_01");
    LobbyWidgets::SetSprite(Part("Opponent/Dice"), "dice_opponent_01");
}

void DiceRoomScreen::ShakeFinished()
{
    if (m_Room)
        m_Room->ShakeFinished();
}

void DiceRoomScreen::OpenFinished()
{
    LobbyWidgets::Show(DiceRow(m_Window, Position::RightUp), true);
    MoveCountedDice(m_OpenFace);
    if (m_Room)
        m_Room->OpenAnimationFinished();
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
        for (ZemraEngine::GameObject* die : ChildrenOf(DiceRow(m_Window, row.side)))
        {
            if (die->name() != name)
                continue;
            die->transform()->set_localPosition(ZemraEngine::Vector3(row.x + 42.0f * float(k++), row.y, 0));
            die->transform()->set_localScale(ZemraEngine::Vector3(2, 2, 2));
        }
    }
}

void DiceRoomScreen::ShowCountdown(Position side, int32_t seconds)
{
    ZemraEngine::GameObject* panel = Part("Panel_TimeTips");
    if (seconds < 0)
    {
        m_Countdown.Stop();
        LobbyWidgets::Show(panel, false);
        return;
    }
    if (ZemraEngine::GameObject* anchor = Part("Panel_TimeTips/Anchor"))
        anchor->transform()->set_localPosition(side == Position::LeftDown
                                                   ? ZemraEngine::Vector3(-320, 60, 0)
                                                   : ZemraEngine::Vector3(335, 140, 0));
    LobbyWidgets::Show(panel, true);
    LobbyWidgets::SetLabel(Part("Panel_TimeTips/Anchor/Label"), std::to_string(seconds));
    SetFill(Part("Panel_TimeTips/Anchor/Ratio"), 1.0f);
    m_Countdown.Start(seconds);
}

void DiceRoomScreen::Update(float deltaTime)
{
    for (const TurnCountdown::Tick& tick : m_Countdown.Advance(deltaTime))
    {
        LobbyWidgets::SetLabel(Part("Panel_TimeTips/Anchor/Label"), std::to_string(tick.remaining));
        SetFill(Part("Panel_TimeTips/Anchor/Ratio"), tick.fill);
        if (tick.finished)
            LobbyWidgets::Show(Part("Panel_TimeTips"), false);
    }
    if (m_ShakeLeft > 0.0f)
    {
        m_ShakeLeft -= deltaTime;
        if (m_ShakeLeft <= 0.0f)
            ShakeFinished();
    }
    if (m_OpenLeft > 0.0f)
    {
        m_OpenLeft -= deltaTime;
        if (m_OpenLeft <= 0.0f)
            OpenFinished();
    }
    if (m_DeleteHeld)
    {
        m_DeleteHeldFor += deltaTime;
        if (m_DeleteHeldFor >= kDeleteHoldSeconds && m_Room)
        {
            m_DeleteHeld = false;
            m_Room->KeypadDelete(m_DeleteHeldFor);
            ShowKeypadInput();
        }
    }
}

// ---- Call panel ---------------------------------------------------------------------------

void DiceRoomScreen::ShowCallPanel(bool shown)
{
    LobbyWidgets::Show(Part("Panel_CallDice"), shown);
    if (!shown || !m_Room)
        return;
    const bool first = m_Room->FirstCallMode();
    LobbyWidgets::Show(Part("Panel_CallDice/LabelTitle"), first);
    LobbyWidgets::Show(Part("Panel_CallDice/CloseBtn"), first);
    m_CallPage = 0;
    ShowCounts();
}

void DiceRoomScreen::ShowCounts()
{
    bool showUp = false, showDown = false;
    const std::vector<int32_t> counts =
        m_Room ? m_Room->Offer().Counts(m_CallPage, showUp, showDown) : std::vector<int32_t>();
    const auto buttons = ChildrenOf(Part("Panel_CallDice/NumBtn"));
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        LobbyWidgets::Show(buttons[i], i < counts.size());
        if (i >= counts.size())
            continue;
        const std::string count = std::to_string(counts[i]);
        buttons[i]->set_name(count);
        LobbyWidgets::SetLabel(LobbyWidgets::OptionalChild(buttons[i], "Label"), count);
    }
    LobbyWidgets::Show(Part("Panel_CallDice/Up"), showUp);
    LobbyWidgets::Show(Part("Panel_CallDice/Down"), showDown);
    for (ZemraEngine::GameObject* face : ChildrenOf(Part("Panel_CallDice/DicePoint")))
        LobbyWidgets::Show(face, false);
}

void DiceRoomScreen::CallPage(int32_t page)
{
    m_CallPage = page;
    ShowCounts();
}

void DiceRoomScreen::ChooseCount(ZemraEngine::GameObject* button)
{
    if (!m_Room || !ZemraEngine::Object::Alive(button))
        return;
    const int32_t count = ParseInt32(button->name());
    m_Room->ChooseCount(count);
    const std::vector<int32_t> faces = m_Room->Offer().Faces(count);
    for (ZemraEngine::GameObject* face : ChildrenOf(Part("Panel_CallDice/DicePoint")))
        LobbyWidgets::Show(face,
                           std::find(faces.begin(), faces.end(), ParseInt32(face->name())) != faces.end());
}

void DiceRoomScreen::ChooseFace(ZemraEngine::GameObject* button)
{
    if (m_Room && ZemraEngine::Object::Alive(button))
        m_Room->ChooseFace(ParseInt32(button->name()));
}

// ---- Stake keypad -------------------------------------------------------------------------

void DiceRoomScreen::ShowKeypad()
{
    if (!m_Room)
        return;
    m_Room->OpenKeypad();
    LobbyWidgets::Show(Part("Panel_PointSetting"), true);
    ShowKeypadInput();
}

void DiceRoomScreen::ShowKeypadInput()
{
    if (!m_Room)
        return;
    LobbyWidgets::SetLabel(Part("Panel_PointSetting/PassWord"), m_Room->Keys().Input());
    LobbyWidgets::Show(Part("Panel_PointSetting/AllIn_Label"), m_Room->Keys().AllIn());
    LobbyWidgets::Show(Part("Panel_PointSetting"), m_Room->KeypadOpen());
}

void DiceRoomScreen::KeypadKey(ZemraEngine::GameObject* key)
{
    if (!m_Room || !ZemraEngine::Object::Alive(key))
        return;
    m_Room->Keypad(ParseInt32(key->name()));
    ShowKeypadInput();
}

void DiceRoomScreen::KeypadDelete()
{
    if (!m_Room)
        return;
    m_Room->KeypadDelete(0.0f);
    ShowKeypadInput();
}

void DiceRoomScreen::KeypadDeletePressed(bool pressed)
{
    m_DeleteHeld = pressed;
    m_DeleteHeldFor = 0.0f;
}

void DiceRoomScreen::KeypadAllIn()
{
    if (!m_Room)
        return;
    m_Room->KeypadAllIn();
    ShowKeypadInput();
}

void DiceRoomScreen::CloseKeypad()
{
    if (m_Room)
        m_Room->CloseKeypad();
    LobbyWidgets::Show(Part("Panel_PointSetting"), false);
}
} // namespace DiceGame
