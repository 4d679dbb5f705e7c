#include "Runtime/Animation/kinemot/LimbTwist.h"

#include <gtest/gtest.h>
