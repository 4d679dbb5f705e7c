#include "testing/image-decoding-fuzz/ImageDecodingFuzz.h"

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"

namespace
{
void StartObjectModelOnce()
{
    static const bool s_Started = []
    {
        RegisterObjectModelStartup();
        RegisterGraphicsClasses();
        RunStartupOrAbort(StartupLevel::Objects);
        return true;
    }();
    (void)s_Started;
}

int Decode(Status (*decoder)(Texture2D&, const uint8_t*, size_t), const uint8_t* data, size_t size)
{
    StartObjectModelOnce();
    auto* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    if (decoder(*texture, data, size))
    {
        // Read every decoded pixel back so a short buffer shows up under the sanitizers.
        ColorRGBA32 sum;
        ImageReference image;
        if (texture->GetImageReferenceForMip(0, 0, &image))
        {
            for (int32_t y = 0; y < image.GetHeight(); ++y)
                for (int32_t x = 0; x < image.GetRowBytes(); ++x)
                    sum.r = static_cast<uint8_t>(sum.r + image.GetRowPtr(y)[x]);
        }
    }
    DeleteObject(texture);
    return 0;
}
} // namespace

int FuzzPNGDecoder(const uint8_t* data, size_t size)
{
    return Decode(&LoadPNGIntoTexture, data, size);
}

int FuzzJPEGDecoder(const uint8_t* data, size_t size)
{
    return Decode(&LoadJPEGIntoTexture, data, size);
}
