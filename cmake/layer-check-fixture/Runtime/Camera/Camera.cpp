#include "Runtime/Camera/Camera.h"
#include "Runtime/Shaders/ShadersState.h"
