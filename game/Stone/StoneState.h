#pragma once
// What the game reaches through the stone game's static accessor: the controller that woke last
// (null while none lives). Part of the stone game's running state (StoneBehaviours.cpp), made by
// its start-up step and ended by its clean-up. Only this area's sources include this header.
// Main thread only.

class StoneController_Phone;

struct StoneFields
{
    StoneController_Phone* stonecontroller = nullptr;
};

// Null outside a run.
StoneFields* GetStoneFields();
