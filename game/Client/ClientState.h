#pragma once
// What the game reaches through the client's static accessors: the live video panel's behaviour
// and plain code (null while none lives). Part of the client's running state
// (VedioBehaviours.cpp), made by its start-up step and ended by its clean-up; scanned, it keeps
// the behaviour alive as the static it replaces did. Only this area's sources include this
// header. Main thread only.

#include "platform/script-runtime/GC.h"

class VedioPanel;
class VedioPanelBehaviour;

struct ClientFields : zrt::CollectorScanned
{
    VedioPanelBehaviour* This = nullptr;
    VedioPanel* vedioPanel = nullptr;
};

// Null outside a run.
ClientFields* GetClientFields();
