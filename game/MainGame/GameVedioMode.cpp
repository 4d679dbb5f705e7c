// The main game's video mode: the video button opens the video panel (game/Client) over the
// board and keeps the brick counter shown before it; the panel's close ends the mode and brings
// that counter back. The panel reaches the main game through the hooks set here while the
// controller lives.

#include "game/Client/VedioBehaviours.h"
#include "game/MainGame/GamePanelController.h"
#include "scripting-api/ZemraEngine/Debug.h"

using ZemraEngine::GameObject;
using ZemraEngine::Object;

void GamePanelController_Phone::SetVedioPanelHooks()
{
    VedioPanelHooks hooks;
    hooks.closeVedioPanel = [this] { CloseVedioPanel(); };
    hooks.showTip = [this](const std::string& code)
    {
        gameClass.str_errorCause = zrt::String::New(code);
        gameClass.isShowPropsTips = true;
    };
    hooks.hideUploadPanel = [this] { SetShown(GameElement::UpLoadingUI_Go_UpLoadingPanel, false); };
    hooks.hideSlot = [this]
    {
        if (Shown(GameElement::GameUI_Go_Slot))
            SetShown(GameElement::GameUI_Go_Slot, false);
    };
    VedioPanelBehaviour::SetMainGameHooks(std::move(hooks));
}

void GamePanelController_Phone::OnBtn_VedioGameClick(GameObject*)
{
    VedioPanelBehaviour* panel = VedioPanelBehaviour::This;
    if (!Object::Alive(panel))
    {
        ZemraEngine::Debug::LogWarning("main game: the scene has no video panel");
        return;
    }
    panel->gameObject()->SetActive(true);
    if (Shown(GameElement::GameUI_Go_VedioTip1))
        SetShown(GameElement::GameUI_Go_VedioTip1, false);
    gameClass.isPlayVedio = true;
    gameClass.f_brickBeforeVedio = zrt::Array<float>::New(3);
    for (int32_t i = 0; i < 3 && size_t(i) < GameClass::f_brickArray.size(); ++i)
        (*gameClass.f_brickBeforeVedio)[i] = GameClass::f_brickArray[size_t(i)];
    panel->InitOpenVedioPanel();
}

void GamePanelController_Phone::CloseVedioPanel()
{
    SetShown(GameElement::GameUI_Label_WinningScore, false);
    gameClass.int_currentTurn = 0;
    gameClass.int_currentGroup = 0;
    gameClass.int_groupInRound = 0;
    ClearList();
    if (gameClass.f_brickBeforeVedio != nullptr)
    {
        GameClass::f_brickArray.assign(3, 0.0f);
        for (int32_t i = 0; i < 3; ++i)
            GameClass::f_brickArray[size_t(i)] = (*gameClass.f_brickBeforeVedio)[i];
        ShowBrick();
    }
    if (Shown(GameElement::GameUI_Go_Slot))
        SetShown(GameElement::GameUI_Go_Slot, false);
    gameClass.isPlayVedio = false;
    gameClass.isSlot = false;
    GameClass::isShowPlay = false;
}
