#include "Runtime/Animation/kinemot/HandPoses.h"

#include <gtest/gtest.h>
