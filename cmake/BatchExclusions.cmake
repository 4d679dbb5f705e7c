# Sources compiled on their own in a batched build (ZEMRA_BATCHED), paths from the project
# folder. A source belongs here only where sharing a translation unit with the other sources
# of its target cannot work (a file-scope name that must stay, a macro meant for that file
# alone); prefer a distinct name for a file-scope helper. scripts/check-batches lists the names
# two batched sources of one target share.
set(ZEMRA_BATCH_EXCLUSIONS
    # Means the global ScriptingClassPtr inside namespace Zemra, which has its own.
    Runtime/Mono/ResourceBindings.cpp
    # Uses the serialized-file builder's ByteStreamBuilder::Bool, which the X11 headers of the
    # window tests of its target define as a macro.
    Classes/App/Tests/FieldRangeTests.cpp
)
