// Reads the line speed the master set on the pty. Speeds such as 125000
// baud are not among the classic B-constants, so this asks the kernel for
// the second-generation settings, which carry the speed as a number. Kept
// in a file of its own: the kernel's termios header clashes with libc's.
#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace unitsim {

unsigned int ptyLineSpeed(int fd)
{
    struct termios2 t;
    if (fd < 0 || ioctl(fd, TCGETS2, &t) != 0)
        return 0;
    return t.c_ospeed;
}

} // namespace unitsim
