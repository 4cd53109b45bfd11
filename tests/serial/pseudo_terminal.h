// A pseudo-terminal pair standing in for a barcode reader on a serial line: the code
// under test opens devicePath() as its port, the test writes what a reader would send.
#pragma once

#include <QByteArray>
#include <QString>

#include <termios.h>

namespace serial::testing {

class PseudoTerminal {
public:
    // Throws std::runtime_error when the system has no pseudo-terminals to give.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    QString devicePath() const { return devicePath_; }

    // Writes everything, as the reader sends it.
    void write(const QByteArray& bytes);

    // The reader goes away: the line is hung up for good.
    void hangUp();

    // Bytes sent and not yet read by whoever has the port open (the line's input queue).
    int queuedInput() const;
    // Waits until the input queue holds at least `count` bytes; false after `timeoutMs`.
    bool waitForQueuedInput(int count, int timeoutMs = 5000) const;

    // The line settings as the port's opener left them.
    termios lineSettings() const;
    // The line speed, also when it is not one of the standard termios rates.
    unsigned lineSpeed() const;

private:
    int controller_ = -1;
    // Held open so that the line stays up and its input queue and settings can be
    // observed; nothing is ever read from it.
    int observer_ = -1;
    QString devicePath_;
};

}  // namespace serial::testing
