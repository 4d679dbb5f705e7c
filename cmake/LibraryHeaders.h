#pragma once
// Precompiled once for each optimization level of the batched builds and put in front of every
// library source and fuzz entry (root CMakeLists.txt): the standard headers the project's
// headers use most. Only system headers belong here, so that a change to the project's own
// headers never rebuilds it.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
