#pragma once
// Textures whose pixels arrive as a stream of frames. A video texture keeps a device texture
// of a size the device accepts (a power of two where it has no non-power-of-two textures),
// the current frame placed at its top-left, and either a CPU copy of the frame (readable) or
// the frame handed to the device as the texture's native texture. Every video texture is in
// one list that the player updates once per frame, pauses when a level starts loading and
// stops at shutdown. WebCamTexture shows a device camera through the shell's capture.
// Main thread only, except UpdateFromCaptureFrame.

#include "Runtime/Graphics/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

struct CameraCaptureController;

// Not a class of its own in the registry: its concrete classes register under Texture.
class BaseVideoTexture : public Texture
{
public:
    BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    virtual void InitVideoMemory(int32_t width, int32_t height);
    virtual void ReleaseVideoMemory();
    virtual uint32_t* GetImageBuffer() { return m_ImageBuffer; }
    virtual void Update() {}
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    [[nodiscard]] virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual int32_t GetVideoRotationAngle() const { return 0; }
    [[nodiscard]] virtual bool IsVideoVerticallyMirrored() const { return false; }
    // 5 (ARGB32); camera frames are 14 (BGRA32).
    virtual int32_t GetBufferTextureFormat() const { return 5; }
    [[nodiscard]] virtual bool CanSetReadable(bool readable) { return readable; }

    int GetDimension() const override { return kTexDim2D; }
    [[nodiscard]] bool ExtractImage(ImageReference* image, int imageIndex) const override;
    int GetDataWidth() const override { return m_VideoWidth; }
    int GetDataHeight() const override { return m_VideoHeight; }
    [[nodiscard]] bool HasMipMap() const override { return false; }
    int GetGLMipmapCount() const override { return 1; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    void AwakeAfterLoad(int32_t) override {}
    int32_t RuntimeMemorySize() const override;

    [[nodiscard]] bool DidUpdateThisFrame() const { return m_DidUpdateThisFrame; }
    [[nodiscard]] bool IsReadable() const { return m_IsReadable; }
    void SetReadable(bool readable) { m_IsReadable = readable; }
    int32_t GetTextureWidth() const { return m_TextureWidth; }
    int32_t GetTextureHeight() const { return m_TextureHeight; }
    int32_t GetBufferWidth() const { return m_BufferWidth; }
    int32_t GetBufferHeight() const { return m_BufferHeight; }

    // The list's per-frame update, its pause when a level starts loading, its stop at shutdown.
    static void UpdateAllTextures();
    static void PauseAllTextures();
    static void StopAllTextures();

protected:
    void CreateGfxTexture(bool uploadImage);
    void UploadTexture(const uint32_t* pixels);
    void UploadTextureData();
    // Replaces the CPU buffer with one of width x height pixels (no spare row).
    uint32_t* AllocateFrameBuffer(int32_t width, int32_t height);

    std::vector<uint32_t> m_Storage;
    uint32_t* m_ImageBuffer = nullptr;
    int32_t m_VideoWidth = 16;
    int32_t m_VideoHeight = 16;
    int32_t m_TextureWidth = 16;
    int32_t m_TextureHeight = 16;
    int32_t m_BufferWidth = 0;
    int32_t m_BufferHeight = 0;
    bool m_IsPlaying = false;
    bool m_DidUpdateThisFrame = false;
    bool m_IsReadable = true;
};

class BaseWebCamTexture : public BaseVideoTexture
{
public:
    BaseWebCamTexture(MemoryLabel label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}

    // One captured frame for the texture behind `record` (the shell's capture, any thread).
    static void UpdateFromCaptureFrame(const void* frame, void* record, intptr_t nativeTexture);

    std::string m_DeviceName;
};

// What a webcam's capture keeps: the shell's controller, the latest frame and whether it is
// new and read.
struct WebCamCaptureRecord
{
    CameraCaptureController* controller = nullptr;
    const void* frame = nullptr;
    TextureID textureID = 0;
    bool hasNewFrame = false;
    bool pixelsRead = false;
};

class WebCamTexture : public BaseWebCamTexture
{
    ZEMRA_DECLARE_OBJECT(WebCamTexture, WebCamTexture, Texture, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    WebCamTexture(MemoryLabel label, ObjectCreationMode mode) : BaseWebCamTexture(label, mode) {}
    ~WebCamTexture() override;

    uint32_t* GetImageBuffer() override;
    void Update() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int32_t GetVideoRotationAngle() const override;
    [[nodiscard]] bool IsVideoVerticallyMirrored() const override;
    int32_t GetBufferTextureFormat() const override { return 14; }
    [[nodiscard]] bool CanSetReadable(bool readable) override;
    [[nodiscard]] bool IsCreated() const { return m_IsCreated; }
    const WebCamCaptureRecord* GetCaptureRecord() const { return m_Capture; }

    int32_t m_RequestedWidth = 0;
    int32_t m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0f;

private:
    void CreateCapture();
    // Copies the capture's new frame into the CPU buffer and uploads it.
    void UploadCaptureFrame(int32_t width, int32_t height);

    bool m_IsCreated = false;
    WebCamCaptureRecord* m_Capture = nullptr;
};

// A capture device's entry: its name made unique in the list, and whether it faces front.
struct WebCamDevice
{
    std::string name;
    bool isFrontFacing = false;
};
std::vector<WebCamDevice> GetWebCamDevices();
// The device's index; -1 (logged) when it is not found or there is no device.
int32_t FindWebCamDeviceIndex(const std::string& name);

// Classes, the per-frame hook, the pause before level loads and the stop at shutdown.
void RegisterVideoTextureClasses();
