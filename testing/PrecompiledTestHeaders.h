#pragma once
// Precompiled once and put in front of every test source (root CMakeLists.txt): the test
// framework and the standard headers most tests use. Only system headers belong here, so
// that a change to the project's own headers never rebuilds it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>
