#include "Runtime/Shaders/RendererPropertyBlock.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/Log.h"

#include <cstring>

namespace
{
bool IsLinear()
{
    return GetActiveColorSpace() == 1;
}
} // namespace

RendererPropertyBlock::RendererPropertyBlock(const Record* records, size_t recordCount, const float* values,
                                             size_t valueCount)
    : m_ExternalRecords(records), m_ExternalValues(values), m_RecordCount(recordCount),
      m_ValueCount(valueCount), m_Owned(false)
{
    // Read-only views until the first change copies them.
    m_Records = const_cast<Record*>(records);
    m_Values = const_cast<float*>(values);
}

RendererPropertyBlock& RendererPropertyBlock::operator=(const RendererPropertyBlock& other)
{
    if (this == &other)
        return *this;
    m_OwnedRecords.assign(other.m_Records, other.m_Records + other.m_RecordCount);
    m_OwnedValues.assign(other.m_Values, other.m_Values + other.m_ValueCount);
    m_Records = m_OwnedRecords.data();
    m_Values = m_OwnedValues.data();
    m_ExternalRecords = nullptr;
    m_ExternalValues = nullptr;
    m_RecordCount = other.m_RecordCount;
    m_ValueCount = other.m_ValueCount;
    m_Owned = true;
    return *this;
}

void RendererPropertyBlock::MakeOwned()
{
    if (m_Owned)
        return;
    m_OwnedRecords.assign(m_ExternalRecords, m_ExternalRecords + m_RecordCount);
    m_OwnedValues.assign(m_ExternalValues, m_ExternalValues + m_ValueCount);
    m_Records = m_OwnedRecords.data();
    m_Values = m_OwnedValues.data();
    m_ExternalRecords = nullptr;
    m_ExternalValues = nullptr;
    m_Owned = true;
}

void RendererPropertyBlock::Clear()
{
    m_OwnedRecords.clear();
    m_OwnedValues.clear();
    m_Records = nullptr;
    m_Values = nullptr;
    m_ExternalRecords = nullptr;
    m_ExternalValues = nullptr;
    m_RecordCount = 0;
    m_ValueCount = 0;
    m_Owned = true;
}

void RendererPropertyBlock::AppendRecord(const Record& record)
{
    MakeOwned();
    m_OwnedRecords.resize(m_RecordCount);
    m_OwnedRecords.push_back(record);
    m_Records = m_OwnedRecords.data();
    ++m_RecordCount;
}

void RendererPropertyBlock::ReserveValues(size_t count)
{
    MakeOwned();
    m_OwnedValues.resize(count);
    m_Values = m_OwnedValues.data();
}

void RendererPropertyBlock::AddProperty(int nameID, const float* values, int rows, int columns, int arraySize)
{
    const size_t offset = m_ValueCount;
    const size_t count =
        static_cast<size_t>(rows) * static_cast<size_t>(columns) * static_cast<size_t>(arraySize);
    AppendRecord(Record{nameID, static_cast<uint8_t>(rows), static_cast<uint8_t>(columns), 0, 0, arraySize,
                        static_cast<int32_t>(offset)});
    ReserveValues(offset + count);
    if (count)
        std::memcpy(m_Values + offset, values, count * sizeof(float));
    m_ValueCount = offset + count;
}

void RendererPropertyBlock::AddFloat(int nameID, float value)
{
    AddProperty(nameID, &value, 1, 1, 1);
}

void RendererPropertyBlock::AddVector(int nameID, const float value[4])
{
    AddProperty(nameID, value, 1, 4, 1);
}

void RendererPropertyBlock::AddColor(int nameID, const float color[4])
{
    float value[4] = {color[0], color[1], color[2], color[3]};
    if (IsLinear())
    {
        for (int i = 0; i < 3; ++i)
            value[i] = GammaToLinearSpace(value[i]);
    }
    AddVector(nameID, value);
}

void RendererPropertyBlock::AddMatrix(int nameID, const float matrix[16])
{
    AddProperty(nameID, matrix, 4, 4, 1);
}

void RendererPropertyBlock::AddTexture(int nameID, int dimension, uint32_t textureID)
{
    float slot;
    std::memcpy(&slot, &textureID, 4);
    AddProperty(nameID, &slot, 1, 1, 1);
    m_Records[m_RecordCount - 1].texDimension = static_cast<uint8_t>(dimension);
}

RendererPropertyBlock::Record* RendererPropertyBlock::FindRecord(int nameID)
{
    for (size_t i = 0; i < m_RecordCount; ++i)
    {
        if (m_Records[i].nameID == nameID)
        {
            MakeOwned();
            return &m_Records[i];
        }
    }
    return nullptr;
}

bool RendererPropertyBlock::CheckShape(const Record& record, int columns) const
{
    if (record.rows == 1 && record.columns == columns && record.arraySize == 1)
        return true;
    ErrorString("The material property is different from already stored property.");
    return false;
}

void RendererPropertyBlock::SetTexture(int nameID, int dimension, uint32_t textureID)
{
    Record* record = FindRecord(nameID);
    if (!record)
    {
        AddTexture(nameID, dimension, textureID);
        return;
    }
    if (!CheckShape(*record, 1))
        return;
    std::memcpy(&m_Values[record->valueOffset], &textureID, 4);
    record->texDimension = static_cast<uint8_t>(dimension);
}

void RendererPropertyBlock::SetVector(int nameID, const float value[4])
{
    Record* record = FindRecord(nameID);
    if (!record)
    {
        AddVector(nameID, value);
        return;
    }
    if (CheckShape(*record, 4))
        std::memcpy(&m_Values[record->valueOffset], value, 4 * sizeof(float));
}

void RendererPropertyBlock::SetVectorComponent(int nameID, int columns, int component, float value)
{
    if (component < 0 || component >= columns || (columns != 1 && columns != 4))
        return;
    Record* record = FindRecord(nameID);
    if (!record)
    {
        float values[4] = {0, 0, 0, 0};
        values[component] = value;
        AddProperty(nameID, values, 1, columns, 1);
        return;
    }
    if (CheckShape(*record, columns))
        m_Values[record->valueOffset + component] = value;
}

void RendererPropertyBlock::SetColorComponent(int nameID, int columns, int component, float value)
{
    if (component < 3 && IsLinear())
        value = GammaToLinearSpace(value);
    SetVectorComponent(nameID, columns, component, value);
}

const float* RendererPropertyBlock::FindValue(int nameID, int rows, int columns) const
{
    for (size_t i = 0; i < m_RecordCount; ++i)
    {
        const Record& record = m_Records[i];
        if (record.nameID == nameID && record.rows == rows && record.columns == columns)
            return &m_Values[record.valueOffset];
    }
    return nullptr;
}

bool RendererPropertyBlock::GetColor(int nameID, float outColor[4]) const
{
    const float* value = FindVector(nameID);
    if (!value)
        return false;
    for (int i = 0; i < 4; ++i)
        outColor[i] = value[i];
    if (IsLinear())
    {
        for (int i = 0; i < 3; ++i)
            outColor[i] = LinearToGammaSpace(outColor[i]);
    }
    return true;
}

void RendererPropertyBlock::ApplyToDevice(GfxDevice& device) const
{
    // The device keeps its own entry form; records map onto it one to one.
    std::vector<MaterialPropertyEntry> entries(m_RecordCount);
    for (size_t i = 0; i < m_RecordCount; ++i)
        entries[i] = MaterialPropertyEntry{m_Records[i].nameID, m_Records[i].rows, m_Records[i].columns,
                                           m_Records[i].valueOffset, m_Records[i].texDimension};
    MaterialPropertyBlockData data;
    data.entries = entries.data();
    data.entryCount = entries.size();
    data.values = m_Values;
    data.valueCount = m_ValueCount;
    device.SetMaterialProperties(data);
}

uint32_t RendererPropertyBlock::ComputeHash() const
{
    if (m_RecordCount == 0)
        return 0;
    uint32_t hash = 2166136261u;
    auto mix = [&hash](const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 16777619u;
    };
    mix(m_Records, m_RecordCount * sizeof(Record));
    mix(m_Values, m_ValueCount * sizeof(float));
    return hash;
}
