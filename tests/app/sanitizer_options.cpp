// Every case of this program starts the engine and the GL driver afresh, and the
// software renderer allocates and frees many blocks a frame. With the sanitizer's
// usual 256 MB quarantine of freed blocks each case keeps touching fresh pages,
// whose faults cost about a quarter of its time. A smaller quarantine still holds
// the blocks freed most recently, so a use soon after a free is still caught.
// ASAN_OPTIONS still overrides it.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=32";
}
