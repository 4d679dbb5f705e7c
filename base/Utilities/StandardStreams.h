#pragma once
// The process's standard streams as the console uses them. A player is started from terminals,
// launchers, cron, service managers and containers: its streams may be closed, a pipe that nobody
// reads, or a file that cannot take more.

#include <cstddef>

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed. Started with a standard
// stream closed, the process would hand that number to the next file or socket it opens, and the
// log would be written into it (a game server's connection, the X display's). The process's first
// step, before it opens anything.
void KeepStandardStreamsOpen();

// Writes console text to standard output without ever waiting for its reader: a pipe nobody
// reads, or a terminal stopped with Ctrl-S, would otherwise stop the thread that logs (the frame
// loop) once the pipe is full. What the output cannot take at once is held, up to 1 MiB, and goes
// out, in order, with a later write; beyond that, lines are left out, and a line says how many
// once the output takes text again. Output that is gone (closed, no reader, a full disk) drops the
// text. Thread safe.
void WriteStandardOutput(const char* text, size_t length);

// Waits at most `milliseconds` for the text still held to go out. The process's exit does this for
// up to 2 s.
void FlushStandardOutput(int milliseconds);
