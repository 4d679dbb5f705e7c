# Loaded by audio-trace into gdb attached to a running player: writes a line for each sound the
# player starts, each stop, each music and sound switch of the game and each pause of the audio,
# with the wall clock, to the file named by $ZEMRA_AUDIO_TRACE_LOG. Breakpoints that never stop
# the player (each answers False), so it goes on at its pace; each hit costs well under a
# millisecond once gdb has read the debug information it needs (the first hit of each kind takes
# longer).
import os
import sys
import time

try:
    import gdb
except ImportError:
    sys.exit("audio-trace.py runs inside gdb: start it with tools/audio-trace/audio-trace PID [LOG]")

_log = open(os.environ.get("ZEMRA_AUDIO_TRACE_LOG", "audio-trace.log"), "a", buffering=1)


def _write(text):
    _log.write("%.3f %s\n" % (time.time(), text))


def _name(expression):
    # A SharedConstString's text: its pointer with the low "owned copy" bit cleared.
    value = int(gdb.parse_and_eval("(unsigned long)(%s).m_Value" % expression))
    if value == 0:
        return ""
    return gdb.Value(value & ~1).cast(gdb.lookup_type("char").pointer()).string()


def _object_of(source):
    # The component's game object when its address is held (the low bit marks an instance ID).
    if int(source) == 0:
        return "-"
    held = int(gdb.parse_and_eval("(unsigned long)((AudioSource*)%d)->m_GameObject.m_Value" % int(source)))
    if held == 0 or held & 1:
        return "?"
    return _name("((Zemra::GameObject*)%d)->m_Name" % held)


class _Trace(gdb.Breakpoint):
    def __init__(self, location, describe):
        super().__init__(location, internal=True)
        self.describe = describe

    def stop(self):
        try:
            _write(self.describe())
        except gdb.error as error:
            _write("%s: %s" % (self.location, error))
        return False


def _channel():
    source = gdb.parse_and_eval("source")
    return "play %s on %s source 0x%x" % (_name("this->m_Name"), _object_of(source), int(source))


def _register(register):
    return int(gdb.parse_and_eval("$" + register)) & 0xFFFFFFFF


# A channel made for a clip: every Play and PlayOneShot that sounds.
_Trace("AudioClip::CreateChannel", _channel)
_Trace("AudioSource::Stop(bool)", lambda: "stop source 0x%x" % int(gdb.parse_and_eval("$rdi")))
_Trace("AudioManager::SetPause", lambda: "pause %d" % (_register("rsi") & 0xFF))
# The game's switches: the track (-1 none, 0 the first, 1 the second) and the effects.
_Trace("MusicSwitch::musicSwitch", lambda: "music %d" % (_register("rdi") - (1 << 32 if _register("rdi") >> 31 else 0)))
_Trace("MusicSwitch::soundSwitch", lambda: "sound %d" % (_register("rdi") & 0xFF))
_write("attached")
