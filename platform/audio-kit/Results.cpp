// Result texts and shared small helpers.
#include "platform/audio-kit/KitInternal.h"

namespace AudioKit
{

namespace
{
const char* const kResultTexts[96] = {
    "No errors.",                                                                 // 0
    "Tried to lock a region that is already locked.",                             // 1
    "This operation is not allowed on this object or in its current mode.",       // 2
    "The optical disc driver is not available.",                                  // 3
    "The optical disc drive could not be initialized.",                           // 4
    "The optical disc device is not valid.",                                      // 5
    "The optical disc holds no audio tracks.",                                    // 6
    "No optical disc devices were found.",                                        // 7
    "No disc is in the optical drive.",                                           // 8
    "Reading from the optical disc failed.",                                      // 9
    "No free channel could be found or taken from a less important sound.",       // 10
    "The channel was taken by another sound.",                                    // 11
    "A platform component failed to start.",                                      // 12
    "A device transfer failed.",                                                  // 13
    "The DSP unit is already connected, or the connection is not allowed.",       // 14
    "The DSP unit's format does not match its input.",                            // 15
    "The DSP unit could not be found.",                                           // 16
    "The DSP unit is running and cannot be changed now.",                         // 17
    "The DSP unit has too many inputs or outputs.",                               // 18
    "The file is damaged or could not be read.",                                  // 19
    "The file could not be seeked to the requested position.",                    // 20
    "The media holding the file was removed.",                                    // 21
    "The end of the file was reached before the read was complete.",              // 22
    "The file could not be found.",                                               // 23
    "The file was not wanted by the reader.",                                     // 24
    "The data is in an unsupported format.",                                      // 25
    "A network transfer failed.",                                                 // 26
    "The network server refused access.",                                         // 27
    "The network proxy needs credentials.",                                       // 28
    "The network server reported an error.",                                      // 29
    "The network transfer timed out.",                                            // 30
    "The audio system failed to initialize.",                                     // 31
    "The audio system is already initialized.",                                   // 32
    "An internal error occurred in the audio kit.",                               // 33
    "An address handed to the kit is not valid.",                                 // 34
    "A value handed to the kit is not a finite number.",                          // 35
    "The handle is not valid: the object ended, was stopped, taken or released.", // 36
    "A parameter handed to the kit is not valid.",                                // 37
    "The position is outside the sound.",                                         // 38
    "The speaker mode or speaker is not valid for this output.",                  // 39
    "The sync point is not valid.",                                               // 40
    "A vector handed to the kit is not valid.",                                   // 41
    "The limit of audible sounds was reached.",                                   // 42
    "The audio kit ran out of memory.",                                           // 43
    "The memory cannot be used in place for this kind of sound.",                 // 44
    "The dedicated sound memory is full.",                                        // 45
    "This operation needs a 2D sound.",                                           // 46
    "This operation needs a 3D sound.",                                           // 47
    "This operation needs a device-mixed sound.",                                 // 48
    "This operation needs a software-mixed sound.",                               // 49
    "A network connection could not be made.",                                    // 50
    "A network socket failed.",                                                   // 51
    "The network address is not valid.",                                          // 52
    "The network operation would block.",                                         // 53
    "The data is not ready yet; try again later.",                                // 54
    "The output device is in use by another program.",                            // 55
    "The output device could not allocate a buffer.",                             // 56
    "The output device could not start.",                                         // 57
    "The output could not create its mix buffer.",                                // 58
    "The output driver failed.",                                                  // 59
    "The output device does not support this format.",                            // 60
    "The output device failed to open.",                                          // 61
    "The output failed to initialize.",                                           // 62
    "The output does not support this operation.",                                // 63
    "The output has no recording device.",                                        // 64
    "The plug-in could not be found.",                                            // 65
    "The plug-in's resource is missing.",                                         // 66
    "The plug-in's version does not match the kit.",                              // 67
    "The recording device failed.",                                               // 68
    "The reverb instance is not valid.",                                          // 69
    "The subsound is already in use elsewhere.",                                  // 70
    "The subsound is allocated and cannot be changed.",                           // 71
    "The subsound cannot be seeked.",                                             // 72
    "The tag could not be found.",                                                // 73
    "Too many channels were requested for this output.",                          // 74
    "A tag text is too long.",                                                    // 75
    "Too many sample files are open.",                                            // 76
    "Too many tags were found.",                                                  // 77
    "The stream is still being opened.",                                          // 78
    "The data ended before a complete frame.",                                    // 79
    "The data ended before the header.",                                          // 80
    "The audio system is not initialized.",                                       // 81
    "This operation is not supported by the kit.",                                // 82
    "The update was called from a thread that may not call it.",                  // 83
    "The kit's version does not match the caller's.",                             // 84
    "The event could not be found.",                                              // 85
    "The event system failed.",                                                   // 86
    "The event limit was reached.",                                               // 87
    "The event data is not valid.",                                               // 88
    "The event is not playing.",                                                  // 89
    "The event's data is still loading.",                                         // 90
    "The music data is not valid.",                                               // 91
    "The music segment could not be found.",                                      // 92
    "The music cue could not be found.",                                          // 93
    "The music parameter could not be found.",                                    // 94
    "The music system is not initialized.",                                       // 95
};

} // namespace

const char* GetResultText(int result)
{
    if (result < 0 || result > 95)
        return "Unknown error.";
    return kResultTexts[result];
}

ReverbProperties ReverbPropertiesOff()
{
    return ReverbProperties{0,      -1,  1.0f,   -10000, -10000, 0,       1.0f,   1.0f, 1.0f, -2602,
                            0.007f, 200, 0.011f, 0.25f,  0.0f,   5000.0f, 250.0f, 0.0f, 0.0f, 0x33f};
}

int SpeakerModeChannels(SpeakerMode mode)
{
    switch (mode)
    {
    case kSpeakerModeMono:
        return 1;
    case kSpeakerModeQuad:
        return 4;
    case kSpeakerModeSurround:
        return 5;
    case kSpeakerMode5Point1:
        return 6;
    case kSpeakerMode7Point1:
        return 8;
    default:
        return 2;
    }
}

} // namespace AudioKit
