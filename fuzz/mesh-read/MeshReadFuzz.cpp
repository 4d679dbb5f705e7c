// A stored Mesh read from the bytes, then walked (triangles, bounds, vertex channels).

#include "fuzz/FuzzTarget.h"
#include "testing/mesh-fuzz/MeshFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitializeMeshTestingObjectModel();
    return FuzzMeshRead(data, size);
}
