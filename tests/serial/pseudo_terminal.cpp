// Pseudo-terminal pair for the serial link's tests.
#include "pseudo_terminal.h"

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace serial::testing {

// In line_speed.cpp: the kernel's termios2 cannot share a file with <termios.h>.
long readLineSpeed(int fd);

namespace {

// Builds the message from strerror(errno), so it must run right after the failing call, before
// anything else can overwrite errno.
[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

// Close-on-exec: a process the test starts (a database server) that kept a copy
// of the controller would keep the line up after hangUp().
PseudoTerminal::PseudoTerminal() {
    controller_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (controller_ < 0)
        fail("posix_openpt");
    // The device side cannot be opened until grantpt and unlockpt have succeeded, which is why
    // both come before ptsname_r and open.
    if (::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0)
        fail("grantpt/unlockpt");
    char name[128] = {};
    if (::ptsname_r(controller_, name, sizeof name) != 0)
        fail("ptsname_r");
    devicePath_ = QString::fromLocal8Bit(name);
    // O_NOCTTY, here and on the controller, keeps the test process from taking the pseudo-terminal
    // as its controlling terminal.
    observer_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (observer_ < 0)
        fail("open pseudo-terminal device");
}

PseudoTerminal::~PseudoTerminal() {
    ::close(observer_);
    // After hangUp() the controller is already closed and set to -1, so only a live one is closed
    // here.
    if (controller_ >= 0)
        ::close(controller_);
}

void PseudoTerminal::write(const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // A short write advances sent by n and the loop writes the rest; EINTR retries, and any
        // other error throws.
        const ssize_t n = ::write(controller_, bytes.constData() + sent, bytes.size() - sent);
        if (n < 0 && errno != EINTR)
            fail("write to pseudo-terminal");
        if (n > 0)
            sent += n;
    }
}

void PseudoTerminal::hangUp() {
    ::close(controller_);
    // -1 tells the destructor not to close it again; a later write() then fails and throws.
    controller_ = -1;
}

int PseudoTerminal::queuedInput() const {
    int count = 0;
    if (::ioctl(observer_, FIONREAD, &count) != 0)
        fail("FIONREAD");
    return count;
}

bool PseudoTerminal::waitForQueuedInput(int count, int timeoutMs) const {
    QElapsedTimer timer;
    timer.start();
    // Polls once a millisecond because nothing ever reads observer_; if the ioctl fails,
    // queuedInput() throws instead of this returning false.
    while (queuedInput() < count) {
        if (timer.hasExpired(timeoutMs))
            return false;
        QThread::msleep(1);
    }
    return true;
}

termios PseudoTerminal::lineSettings() const {
    ::termios settings{};
    if (::tcgetattr(observer_, &settings) != 0)
        fail("tcgetattr");
    return settings;
}

unsigned PseudoTerminal::lineSpeed() const {
    const long speed = readLineSpeed(observer_);
    // A negative value means the kernel query failed, with errno still set for fail().
    if (speed < 0)
        fail("TCGETS2");
    return static_cast<unsigned>(speed);
}

}  // namespace serial::testing
