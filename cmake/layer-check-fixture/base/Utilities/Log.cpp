#include "base/Utilities/Log.h"
