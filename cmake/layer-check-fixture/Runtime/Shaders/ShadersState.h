#pragma once
// The shader system's running state: private to Runtime/Shaders.
