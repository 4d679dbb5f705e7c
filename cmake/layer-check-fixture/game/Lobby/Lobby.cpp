#include "Runtime/Camera/Camera.h"
