#include "Runtime/Network/StatePacker.h"

#include "platform/net-kit/BitStream.h"

#include <cmath>
#include <cstring>

StatePacker::StatePacker(NetKit::BitStream& stream, std::vector<uint8_t>* newBaseline,
                         const uint8_t* baseline, int32_t baselineSize, bool reading)
    : m_Stream(stream), m_Baseline(baseline),
      m_BaselineSize(baseline != nullptr && baselineSize > 0 ? baselineSize : 0), m_NewBaseline(newBaseline),
      m_Reading(reading)
{
}

StatePacker::StatePacker(NetKit::BitStream& stream, bool reading) : m_Stream(stream), m_Reading(reading) {}

void StatePacker::TakePrevious(void* value, int32_t size)
{
    if (m_BaselineReadPosition <= m_BaselineSize - size)
        std::memcpy(value, m_Baseline + m_BaselineReadPosition, static_cast<size_t>(size));
    else
        std::memset(value, 0, static_cast<size_t>(size));
    m_BaselineReadPosition += size;
}

void StatePacker::AppendNewBaseline(const void* value, int32_t size)
{
    const size_t end = static_cast<size_t>(m_NewBaselineWritePosition) + static_cast<size_t>(size);
    if (m_NewBaseline->size() < end)
        m_NewBaseline->resize(end);
    if (size > 0)
        std::memcpy(m_NewBaseline->data() + m_NewBaselineWritePosition, value, static_cast<size_t>(size));
    m_NewBaselineWritePosition += size;
}

bool StatePacker::ReadChangeBit()
{
    bool changed = false;
    if (!m_Stream.ReadBit(changed))
        m_ReadOK = false;
    return changed;
}

void StatePacker::Serialize(bool& value)
{
    uint8_t previous = 0;
    if (HasBaseline())
        TakePrevious(&previous, 1);
    if (m_Reading)
    {
        bool read = false;
        if (m_Stream.ReadBit(read))
            value = read;
        else
        {
            m_ReadOK = false;
            if (HasBaseline())
                value = previous != 0;
        }
    }
    else
    {
        m_Stream.WriteBit(value);
        if (!HasBaseline() || value != (previous != 0))
            m_Written = true;
    }
    if (HasBaseline())
    {
        const uint8_t image = value ? 1 : 0;
        AppendNewBaseline(&image, 1);
    }
}

template <class Type, class Unchanged, class WriteForm, class ReadForm>
void StatePacker::SerializeValue(Type& value, Unchanged unchanged, WriteForm writeForm, ReadForm readForm)
{
    if (!HasBaseline())
    {
        if (!m_Reading)
        {
            writeForm(value);
            m_Written = true;
        }
        else if (!readForm(value))
            m_ReadOK = false;
        return;
    }
    Type previous;
    TakePrevious(&previous, sizeof(Type));
    if (m_Reading)
    {
        Type result = previous;
        if (ReadChangeBit() && !readForm(result))
        {
            m_ReadOK = false;
            result = previous;
        }
        value = result;
        AppendNewBaseline(&value, sizeof(Type));
    }
    else if (unchanged(previous, value))
    {
        m_Stream.WriteBit(false);
        AppendNewBaseline(&previous, sizeof(Type));
    }
    else
    {
        m_Stream.WriteBit(true);
        writeForm(value);
        AppendNewBaseline(&value, sizeof(Type));
        m_Written = true;
    }
}

void StatePacker::Serialize(uint8_t& value)
{
    SerializeValue(
        value, [](uint8_t previous, uint8_t current) { return previous == current; },
        [this](uint8_t current) { m_Stream.Write(current); },
        [this](uint8_t& read) { return m_Stream.Read(read); });
}

void StatePacker::Serialize(int32_t& value)
{
    SerializeValue(
        value, [](int32_t previous, int32_t current) { return previous == current; },
        [this](int32_t current) { m_Stream.Write(current); },
        [this](int32_t& read) { return m_Stream.Read(read); });
}

void StatePacker::Serialize(float& value, float threshold)
{
    SerializeValue(
        value,
        [threshold](float previous, float current) { return std::fabs(current - previous) < threshold; },
        [this](float current) { m_Stream.Write(current); },
        [this](float& read) { return m_Stream.Read(read); });
}

void StatePacker::Serialize(NetworkViewID& value)
{
    SerializeValue(
        value,
        [](const NetworkViewID& previous, const NetworkViewID& current) { return previous == current; },
        [this](const NetworkViewID& current) { current.Write(m_Stream); },
        [this](NetworkViewID& read) { return read.Read(m_Stream); });
}

void StatePacker::Serialize(Vector3f& value, float threshold)
{
    for (int i = 0; i < 3; ++i)
        Serialize(value[i], threshold);
}

void StatePacker::Serialize(Quaternionf& value, float threshold)
{
    for (int i = 0; i < 4; ++i)
        Serialize(value[i], threshold);
}

void StatePacker::Serialize(uint8_t* data, int32_t length)
{
    if (length < 0)
        length = 0;
    if (!HasBaseline())
    {
        if (!m_Reading)
        {
            m_Stream.WriteBytes(data, static_cast<size_t>(length));
            m_Written = true;
        }
        else if (!m_Stream.ReadBytes(data, static_cast<size_t>(length)))
            m_ReadOK = false;
        return;
    }

    // The previous block: its stored length and bytes, or none when they lie beyond the image.
    int32_t previousLength = 0;
    TakePrevious(&previousLength, 4);
    const uint8_t* previous = nullptr;
    if (previousLength > 0 && m_BaselineReadPosition <= m_BaselineSize - previousLength)
    {
        previous = m_Baseline + m_BaselineReadPosition;
        m_BaselineReadPosition += previousLength;
    }
    else
    {
        m_BaselineReadPosition = previousLength > 0 ? m_BaselineSize : m_BaselineReadPosition;
        previousLength = 0;
    }
    const bool samePrevious = previous != nullptr && previousLength == length &&
                              (length == 0 || std::memcmp(previous, data, static_cast<size_t>(length)) == 0);

    if (m_Reading)
    {
        const bool changed = ReadChangeBit();
        if (!changed || !m_Stream.ReadBytes(data, static_cast<size_t>(length)))
        {
            if (changed)
                m_ReadOK = false;
            // The previous block where it has the agreed length; zeros where it has none.
            std::memset(data, 0, static_cast<size_t>(length));
            if (previous != nullptr)
                std::memcpy(data, previous,
                            static_cast<size_t>(previousLength < length ? previousLength : length));
        }
    }
    else if (samePrevious)
        m_Stream.WriteBit(false);
    else
    {
        m_Stream.WriteBit(true);
        m_Stream.WriteBytes(data, static_cast<size_t>(length));
        m_Written = true;
    }
    // Unchanged, the previous block equals this one, so the image holds the current bytes either way.
    AppendNewBaseline(&length, 4);
    AppendNewBaseline(data, length);
}
