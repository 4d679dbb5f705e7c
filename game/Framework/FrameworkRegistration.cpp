#include "game/Framework/FrameworkRegistration.h"

#include "game/Framework/EventMgr.h"
#include "game/Framework/GameApp.h"
#include "game/Framework/GlobalUpdate.h"
#include "game/Framework/ModelData.h"
#include "game/Framework/TAVOStart.h"
#include "game/Framework/TimerMgr.h"

void RegisterFrameworkClasses()
{
    zrt::RegisterClasses<IEventListener, EventInfo, EventListenerList, EventMgr, TimerMgr, GlobalUpdate,
                         GameApp, DataBase, DataBufferEntry, Model_DataBase, TAVOStart>();
}
