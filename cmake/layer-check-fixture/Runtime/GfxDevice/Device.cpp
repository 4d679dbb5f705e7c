#include "Runtime/GfxDevice/Device.h"
