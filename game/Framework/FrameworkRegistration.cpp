#include "game/Framework/FrameworkRegistration.h"

#include "game/Framework/EventMgr.h"
#include "game/Framework/GlobalUpdate.h"

void RegisterFrameworkClasses()
{
    zrt::RegisterClasses<IEventListener, EventInfo, EventListenerList, EventMgr, GlobalUpdate>();
}
