#pragma once
// Writes values into, or reads them from, a bit stream with one code path for both
// directions: each Serialize sends the referenced value (writing) or fills it (reading).
// With a baseline (the byte image of the previous exchange) every value but a bool is sent
// behind a change bit, and only when it changed; the image of this exchange is appended to
// the new-baseline buffer, which its owner swaps in as the next baseline. Built on the stack
// for each exchange; it allocates nothing of its own.
//
// Baseline image: the values in the order serialized, native byte order, never sent: bool
// and unsigned char 1 byte, int32 and float 4, a view ID its 12 bytes, a byte block an int32
// length and its bytes. A value lying beyond the baseline's size reads as 0.

#include "Runtime/Network/NetworkViewID.h"
#include "base/Math/Quaternion.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace NetKit
{
class BitStream;
}

class StatePacker
{
public:
    // newBaseline receives this exchange's image from its start (it is resized to fit).
    StatePacker(NetKit::BitStream& stream, std::vector<uint8_t>* newBaseline, const uint8_t* baseline,
                int32_t baselineSize, bool reading);
    StatePacker(NetKit::BitStream& stream, bool reading);

    void Serialize(bool& value);
    void Serialize(uint8_t& value);
    void Serialize(int32_t& value);
    // A change smaller than threshold is not sent; the baseline keeps the last value sent,
    // so slow drifts add up until they reach the threshold.
    void Serialize(float& value, float threshold);
    void Serialize(NetworkViewID& value);
    void Serialize(Vector3f& value, float threshold);
    void Serialize(Quaternionf& value, float threshold);
    // A block of a length both sides know: sent without its length.
    void Serialize(uint8_t* data, int32_t length);

    [[nodiscard]] bool IsReading() const { return m_Reading; }
    // Writing: whether any value had to be sent (nothing to send when false).
    [[nodiscard]] bool HasWritten() const { return m_Written; }
    // Reading: false once the stream ran out while reading a value.
    [[nodiscard]] bool IsReadOK() const { return m_ReadOK; }
    // The bytes of the new baseline written by this exchange.
    int32_t GetNewBaselineSize() const { return m_NewBaselineWritePosition; }

private:
    [[nodiscard]] bool HasBaseline() const { return m_NewBaseline != nullptr; }
    // Copies size bytes of the previous image (zeros beyond its end) and moves on.
    void TakePrevious(void* value, int32_t size);
    void AppendNewBaseline(const void* value, int32_t size);
    // Reads the change bit; false when the value is unchanged or the stream ran out.
    [[nodiscard]] bool ReadChangeBit();
    template <class Type, class Unchanged, class WriteForm, class ReadForm>
    void SerializeValue(Type& value, Unchanged unchanged, WriteForm writeForm, ReadForm readForm);

    NetKit::BitStream& m_Stream;
    int32_t m_BaselineReadPosition = 0;
    const uint8_t* m_Baseline = nullptr;
    int32_t m_BaselineSize = 0;
    std::vector<uint8_t>* m_NewBaseline = nullptr;
    int32_t m_NewBaselineWritePosition = 0;
    bool m_Written = false;
    bool m_Reading;
    bool m_ReadOK = true;
};
