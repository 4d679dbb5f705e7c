#include "game/Framework/FrameworkRegistration.h"

#include "game/Framework/CallbackHolder.h"
#include "game/Framework/EventMgr.h"
#include "game/Framework/GameApp.h"
#include "game/Framework/GlobalUpdate.h"
#include "game/Framework/ModelData.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Framework/Panel_DialogBox.h"
#include "game/Framework/PrefabTest.h"
#include "game/Framework/SoundMgr.h"
#include "game/Framework/TAVOStart.h"
#include "game/Framework/TimerMgr.h"
#include "game/Framework/UIBaseWindow.h"
#include "game/Framework/UICustomSpriteAnimation.h"
#include "game/Framework/UIItem.h"
#include "game/Framework/UIPanelAlphaClass.h"

void RegisterFrameworkClasses()
{
    zrt::RegisterClasses<IEventListener, EventInfo, EventListenerList, EventMgr, TimerMgr, GlobalUpdate,
                         GameApp, DataBase, DataBufferEntry, Model_DataBase, TAVOStart, UIPanelAlphaClass,
                         PrefabTest>();
    zrt::RegisterClasses<ArgCallbackHolder, Client::UIScript::IntentExtra, Client::UIScript::Intent, UIMgr,
                         Client::UIScript::IView, Client::UIScript::UIPanel, Client::UIScript::UIBaseWindow,
                         Client::UIScript::UIItem, DiceGame::Panel_DialogBox::UIInfo,
                         DiceGame::Panel_DialogBox, SoundMgr, UICustomSpriteAnimation, MusicSwitch,
                         PlayAudioForEnable, AnimatedTextureUV, MainCameraScale, MainCameraScale2,
                         UICameraController, LayoutCameraFit>();
}
