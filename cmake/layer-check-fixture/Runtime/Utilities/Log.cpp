#include "Runtime/Utilities/Log.h"
