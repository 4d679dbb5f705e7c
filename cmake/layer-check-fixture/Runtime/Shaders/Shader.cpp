#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShadersState.h"
