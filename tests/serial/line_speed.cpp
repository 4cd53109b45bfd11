// Reads a terminal's input speed through termios2, which also carries speeds that
// are not one of the standard Bnnn rates. Kept apart: <asm/termbits.h> and
// <termios.h> define the same names.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace serial::testing {

long readLineSpeed(int fd) {
    termios2 settings{};
    if (::ioctl(fd, TCGETS2, &settings) != 0)
        return -1;
    return static_cast<long>(settings.c_ispeed);
}

}  // namespace serial::testing
