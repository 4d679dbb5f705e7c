#include "Runtime/Shaders/Shader.h"
