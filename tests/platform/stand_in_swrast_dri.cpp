// Stands in for Mesa's software OpenGL driver in the leak checker's tests: a
// library loaded at run time that loses a block it allocated, as drivers do
// with what they keep for the life of the process. Its file name holds the
// driver's ("swrast_dri"), so that the checker treats its allocations as
// the driver's.

#include <cstdlib>
#include <cstring>

extern "C" void allocateForTheProcessLife() {
    static void* volatile lost;
    lost = std::realloc(nullptr, 128);
    std::memset(lost, 0, 128);
    lost = nullptr;
}
