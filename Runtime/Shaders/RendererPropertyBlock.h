#pragma once
// A renderer's own property overrides on top of its materials: a compact list of records
// whose values share one float array. Adding never searches; setting replaces the first
// record of an ID. Main thread only, except the replay form (read by the device worker).

#include <cstddef>
#include <cstdint>
#include <vector>

class GfxDevice;

class RendererPropertyBlock
{
public:
    // 16 bytes; also its layout inside the device command stream.
    struct Record
    {
        int32_t nameID;
        uint8_t rows;         // 1, or 4 for matrices
        uint8_t columns;      // 1 for floats and textures, 4 for vectors, colours, matrices
        uint8_t texDimension; // textures only; 0 otherwise
        uint8_t reserved;
        int32_t arraySize;
        int32_t valueOffset; // index of the first value
    };
    static_assert(sizeof(Record) == 16, "record layout is shared with the command stream");

    RendererPropertyBlock() = default;
    // A copy owns its records and values, whatever the original refers to.
    RendererPropertyBlock(const RendererPropertyBlock& other) { *this = other; }
    RendererPropertyBlock& operator=(const RendererPropertyBlock& other);
    RendererPropertyBlock(RendererPropertyBlock&&) = default;
    RendererPropertyBlock& operator=(RendererPropertyBlock&&) = default;
    // Replay form: refers to memory it does not own (a command's bytes); it must not
    // outlive that memory. Changing it copies the memory first.
    RendererPropertyBlock(const Record* records, size_t recordCount, const float* values, size_t valueCount);

    void AddProperty(int nameID, const float* values, int rows, int columns, int arraySize);
    void AddFloat(int nameID, float value);
    void AddVector(int nameID, const float value[4]);
    // r, g and b go to linear space when the active colour space is linear.
    void AddColor(int nameID, const float color[4]);
    void AddMatrix(int nameID, const float matrix[16]);
    void AddTexture(int nameID, int dimension, uint32_t textureID);

    void SetTexture(int nameID, int dimension, uint32_t textureID);
    void SetVector(int nameID, const float value[4]);
    void SetVectorComponent(int nameID, int columns, int component, float value);
    void SetFloat(int nameID, float value) { SetVectorComponent(nameID, 1, 0, value); }
    void SetColorComponent(int nameID, int columns, int component, float value);

    const float* FindValue(int nameID, int rows, int columns) const;
    const float* FindFloat(int nameID) const { return FindValue(nameID, 1, 1); }
    const float* FindVector(int nameID) const { return FindValue(nameID, 1, 4); }
    // In gamma space; false when the block has no vector of that ID.
    [[nodiscard]] bool GetColor(int nameID, float outColor[4]) const;

    size_t GetRecordCount() const { return m_RecordCount; }
    size_t GetValueCount() const { return m_ValueCount; }
    const Record* GetRecords() const { return m_Records; }
    const float* GetValues() const { return m_Values; }
    void Clear();

    // Hands the block to the device for the following draws.
    void ApplyToDevice(GfxDevice& device) const;
    // FNV-1a over the records and their values; 0 for an empty block. Renderers with equal
    // hashes draw with the same overrides, so the render loops may batch them.
    uint32_t ComputeHash() const;

private:
    Record* FindRecord(int nameID);
    // Shape check of a set operation; logs and answers false on a mismatch.
    [[nodiscard]] bool CheckShape(const Record& record, int columns) const;
    void MakeOwned();
    void AppendRecord(const Record& record);
    void ReserveValues(size_t count);

    std::vector<Record> m_OwnedRecords;
    std::vector<float> m_OwnedValues;
    Record* m_Records = nullptr;
    const Record* m_ExternalRecords = nullptr;
    float* m_Values = nullptr;
    const float* m_ExternalValues = nullptr;
    size_t m_RecordCount = 0;
    size_t m_ValueCount = 0;
    bool m_Owned = true;
};
