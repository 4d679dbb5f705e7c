#pragma once
// The records of a window-keys input: what the window system hands the player's window, one
// event a record, with the application's side (showing the keyboard, taking its text back) in
// between. Kind byte first, then the record's fields in the machine's order:
//   kText     length byte (0-31), that many bytes: SDL's text input
//   kKeyDown  kKeyUp  int32 key symbol, repeat byte
//   kPress    kRelease  button byte, clicks byte, int16 x, int16 y
//   kMotion   int16 x, int16 y
//   kWheel    int16 x, int16 y, flipped byte
//   kWindow   window event byte, int16 width, int16 height
//   kFrame    the poll's input handed to the device
//   kShow     length byte, that many bytes: the keyboard shown with that text
//   kLimit    count byte: the field keeps that many characters of what the keyboard holds
//   kHide     the keyboard hidden, or its text line (flag byte)

#include <cstdint>

namespace WindowKeys
{
enum Kind : uint8_t
{
    kText,
    kKeyDown,
    kKeyUp,
    kPress,
    kRelease,
    kMotion,
    kWheel,
    kWindow,
    kFrame,
    kShow,
    kLimit,
    kHide,
    kKinds
};
} // namespace WindowKeys
