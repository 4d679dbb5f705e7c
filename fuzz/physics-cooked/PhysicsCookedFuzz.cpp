// Cooked physics streams: the first byte picks the reader (triangle mesh, convex hull, cloth
// mesh), the rest is the stream. A mesh that loads is used once and released.

#include "fuzz/FuzzTarget.h"
#include "platform/physics-kit/MemoryStream.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <cstdlib>

using namespace PhysicsKit;

namespace
{
class HeapAllocator : public UserAllocator
{
public:
    void* malloc(size_t size, const char*, int) override
    {
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void* realloc(void*, size_t) override { return nullptr; }
    void free(void* memory) override { std::free(memory); }
};

class SilentOutput : public UserOutputStream
{
public:
    void reportError(int, const char*, const char*, int) override {}
    int reportAssertViolation(const char*, const char*, int) override { return 0; }
    void print(const char*) override {}
};

PhysicsSDK& SDK()
{
    static HeapAllocator allocator;
    static SilentOutput output;
    static PhysicsSDK* sdk = CreatePhysicsSDK(kSDKVersion, &allocator, &output, SDKDesc());
    return *sdk;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    PhysicsSDK& sdk = SDK();
    const MemoryStream stream(data + 1, size - 1);
    switch (data[0] % 3)
    {
    case 0:
        if (TriangleMesh* mesh = sdk.createTriangleMesh(stream))
        {
            (void)mesh->getCount();
            sdk.releaseTriangleMesh(*mesh);
        }
        break;
    case 1:
        if (ConvexMesh* mesh = sdk.createConvexMesh(stream))
            sdk.releaseConvexMesh(*mesh);
        break;
    default:
        if (ClothMesh* mesh = sdk.createClothMesh(stream))
            sdk.releaseClothMesh(*mesh);
        break;
    }
    return 0;
}
