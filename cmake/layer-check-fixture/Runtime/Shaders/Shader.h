#pragma once
#include "Runtime/GfxDevice/Device.h"
