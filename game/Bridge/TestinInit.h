#pragma once
// Starts the crash-report service with the device serial: on Awake it sets the service's user
// information to GameInfoForConfig::UniqueSerial (the empty text while the serial is unknown),
// initialises the service and destroys itself.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class TestinInit : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(TestinInit, ZemraEngine::MonoBehaviour)
public:
    void Awake();
};

void RegisterTestinInitClasses();
