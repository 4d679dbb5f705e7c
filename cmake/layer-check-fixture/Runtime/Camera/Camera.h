#pragma once
#include "Runtime/Shaders/Shader.h"
