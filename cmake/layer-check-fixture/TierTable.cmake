# A layer table that breaks the tier rule: platform sits inside the engine's span, and one line
# mixes two tiers.
set(ZEMRA_LAYERS
    "base/Utilities"
    "Runtime/GfxDevice Runtime/Shaders"
    "platform"
    "Runtime/Camera game"
    "Runtime/Player")
