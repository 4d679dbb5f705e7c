// A library with a large writable data section and nothing else, which the collector tests load
// and unload on a thread the collector does not know, as a sound or graphics driver does with
// its plug-ins.
extern "C"
{
    __attribute__((visibility("default"))) char g_LargeDataModuleBlock[64 << 20];
}
