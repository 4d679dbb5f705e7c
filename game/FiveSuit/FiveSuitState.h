#pragma once
// What the game reaches through the five-suit game's static accessor: the controller that woke
// last (null while none lives). Part of the five-suit game's running state
// (FiveSuitBehaviours.cpp), made by its start-up step and ended by its clean-up. Only this
// area's sources include this header. Main thread only.

class FivePanelController_Phone;

struct FiveSuitFields
{
    FivePanelController_Phone* fivepanelcontroller = nullptr;
};

// Null outside a run.
FiveSuitFields* GetFiveSuitFields();
