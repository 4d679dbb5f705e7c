#include "Runtime/Animation/kinemot/HumanBody.h"

#include <gtest/gtest.h>
