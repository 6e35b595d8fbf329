// A library with thread-local storage of its own, loaded at run time by the
// leak checker's test: the dynamic linker allocates a thread's block of it
// on the heap when the thread first touches it.

extern "C" char* threadStorageBlock() {
    static thread_local char block[32];
    return block;
}
