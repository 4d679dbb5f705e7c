#pragma once
#include "Runtime/Camera/Camera.h"
#include "base/Utilities/Log.h"
