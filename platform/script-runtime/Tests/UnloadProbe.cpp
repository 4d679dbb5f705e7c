// A library for the collector's tests to load and unload: its data segment is large, so that a
// collection reading it takes a while.
extern "C"
{
    long g_UnloadProbeData[1 << 18] = {1};

    long UnloadProbeFirst()
    {
        return g_UnloadProbeData[0];
    }
}
