// The reader link end to end on a pseudo-terminal pair: port opening and line
// settings, packet framing, NUL discarding, purge, and delivery inside a modal dialog.
#include "platform/serial/packet_splitter.h"
#include "platform/serial/serial_port.h"
#include "pseudo_terminal.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <vector>

// Lets gtest print QString values in failure messages: printable ASCII goes out as is, anything
// else as a hex escape, e.g. NUL as \x0 and byte 0xE7 as \xe7; std::dec afterwards keeps later
// numbers in decimal.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"';
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() < 127)
            *out << static_cast<char>(c.unicode());
        else
            *out << "\\x" << std::hex << unsigned(c.unicode()) << std::dec;
    }
    *out << '"';
}

namespace serial {
namespace {

using testing::PseudoTerminal;

const QByteArray kCrLf("\r\n");

// All 256 values, CR (13) and LF (10) included; CR is followed by 14, not LF, so the only stop
// string in the BinaryGarbageKeptWhole case is the CrLf appended to it.
QByteArray everyByteValue() {
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(static_cast<char>(value));
    return bytes;
}

// Runs the event loop until `done` holds; false after five seconds.
template <typename Predicate>
bool processEventsUntil(Predicate done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.hasExpired(5000))
            return false;
        // Each pass waits at most 10 ms for events, so the deadline is checked often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A port on a pseudo-terminal wired to a splitter the way the label screen wires
// ComPort2 to ComDataPacket2: the stop string is set each time the port opens.
class SerialLink : public ::testing::Test {
protected:
    void SetUp() override {
        // Connected before open() below, so the first opening already sets the stop string, and
        // every reopening sets it again.
        QObject::connect(&port, &SerialPort::opened, &splitter, [this] { splitter.setStopString(kCrLf); });
        QObject::connect(&port, &SerialPort::dataReceived, &splitter, [this](const QByteArray& bytes) {
            // Counted before splitting, as the port hands bytes over, so send() can wait on it
            // whatever the splitter then does with them.
            delivered += bytes.size();
            splitter.feed(bytes);
        });
        QObject::connect(&splitter, &PacketSplitter::packet, &splitter, [this](const QString& text) {
            packets.append(text);
            // onPacket is empty unless a test sets it.
            if (onPacket)
                onPacket(text);
        });
        settings.port = pty.devicePath();
        // Every test of this fixture starts with the port open on the pseudo-terminal with default
        // settings.
        ASSERT_TRUE(port.open(settings)) << port.errorString().toStdString();
    }

    // Sends `bytes` and waits until the port has handed over `expected` bytes more
    // (all of them unless some are meant to be dropped).
    void send(const QByteArray& bytes, qsizetype expected = -1) {
        // The target is taken before writing; e.g. with 5 bytes delivered before, sending 9 bytes
        // of which 4 NULs are dropped gives expected 5 and target 10.
        const qsizetype target = delivered + (expected < 0 ? bytes.size() : expected);
        pty.write(bytes);
        ASSERT_TRUE(processEventsUntil([&] { return delivered >= target; }))
            << "delivered " << delivered << " of " << target << " bytes";
        // Fails when more bytes arrived than expected, e.g. NULs that should have been dropped.
        EXPECT_EQ(delivered, target);
    }

    // Declared first so it is built before settings take its path and destroyed last, after port
    // has closed it.
    PseudoTerminal pty;
    PortSettings settings;
    SerialPort port;
    PacketSplitter splitter;
    QStringList packets;
    qsizetype delivered = 0;
    std::function<void(const QString&)> onPacket;
};

struct FramingCase {
    const char* name;
    std::vector<QByteArray> writes;  // each one delivered before the next is sent
    QStringList packets;
    // Bytes the splitter still holds after the last write.
    qsizetype leftBuffered;
};

// The expected counts assume the splitter drops what it holds whenever 1024 bytes pile up without
// a stop string: 100 lines of 14 bytes make 1400, 1024 are dropped and 376 stay; 1022 A plus CrLf
// is exactly 1024 and still ends a packet, while 1023 A plus CR fill 1024, are dropped, and leave
// the LF; 10000 X leave 10000 % 1024 = 784; 10 * 1024 X drop evenly before OK.
const FramingCase kFramingCases[] = {
    {"CompleteLines", {"7890001\r\n12345\r\n"}, {"7890001", "12345"}, 0},
    {"BareCrLfIsEmptyPacket", {"\r\n"}, {""}, 0},
    {"BlanksKeptForTheScreenToTrim", {" \t12 \r\n"}, {" \t12 "}, 0},
    {"LineSplitAcrossReads", {"78", "90\r", "\n12", "3\r\n"}, {"7890", "123"}, 0},
    {"StopStringSplitAfterCr", {"55\r", "\n"}, {"55"}, 0},
    {"CrAloneNeverEndsAPacket", {QByteArray("0123456789012\r").repeated(100)}, {}, 1400 - 1024},
    {"LfAloneNeverEndsAPacket", {QByteArray("0123456789012\n").repeated(100)}, {}, 1400 - 1024},
    {"LfCrIsNoStopString", {"12\n\r34\r\n"}, {"12\n\r34"}, 0},
    {"BytesAbove127OneToOne", {"\x80\xA9\xE7\xFF\r\n"}, {QString::fromLatin1("\x80\xA9\xE7\xFF")}, 0},
    {"BinaryGarbageKeptWhole", {everyByteValue() + kCrLf}, {QString::fromLatin1(everyByteValue())}, 0},
    {"LongestPacket", {QByteArray(1022, 'A') + kCrLf}, {QString(1022, 'A')}, 0},
    {"OneCharacterTooLongIsDiscarded", {QByteArray(1023, 'A') + kCrLf}, {}, 1},
    {"TenThousandBytesWithoutLineEnd", {QByteArray(10000, 'X')}, {}, 10000 % 1024},
    {"DiscardedTextDoesNotLeakIntoNextPacket", {QByteArray(10 * 1024, 'X'), "OK\r\n"}, {"OK"}, 0},
};

class Framing : public SerialLink, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(Framing, CutsStreamAtCrLf) {
    // Each write is fully delivered before the next is sent, so a line split over writes reaches
    // the splitter in separate pieces.
    for (const QByteArray& bytes : GetParam().writes) {
        send(bytes);
        // The splitter must never be left holding kMaxBuffered bytes or more after any read.
        EXPECT_LT(splitter.bufferedSize(), PacketSplitter::kMaxBuffered);
    }
    EXPECT_EQ(packets, GetParam().packets);
    EXPECT_EQ(splitter.bufferedSize(), GetParam().leftBuffered);
}

INSTANTIATE_TEST_SUITE_P(Table, Framing, ::testing::ValuesIn(kFramingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialLink, BurstOfHundredCodesInOneWriteArrivesWholeAndInOrder) {
    QByteArray burst;
    QStringList codes;
    for (int i = 0; i < 100; ++i) {
        // i = 7 gives 789100200 followed by 00007, 14 characters, so the 100 codes are distinct
        // and in order.
        const QString code = QStringLiteral("789100200%1").arg(i, 5, 10, QLatin1Char('0'));
        codes.append(code);
        burst += code.toLatin1() + kCrLf;
    }
    // 1600 bytes in one write, more than the splitter's 1024-byte limit, yet every packet is
    // expected because a CrLf comes every 16 bytes.
    send(burst);
    EXPECT_EQ(packets, codes);
    EXPECT_EQ(splitter.bufferedSize(), 0);
}

TEST_F(SerialLink, NulBytesDroppedOnlyWhileDiscarding) {
    // The explicit length 9 is needed because the literal starts with NUL; it holds four NULs
    // before its CrLf.
    const QByteArray withNuls("\0" "1" "\0" "2" "\0" "\0" "3" "\r\n", 9);
    send(withNuls);
    port.setDiscardNull(true);
    // With discarding on, the four NULs never reach dataReceived, so only 5 bytes are expected to
    // be delivered.
    send(withNuls, withNuls.size() - 4);
    port.setDiscardNull(false);
    send(withNuls);
    // Without discarding the NULs stay in the packet: the 7 bytes before CrLf.
    const QString kept = QString::fromLatin1(withNuls.chopped(2));
    EXPECT_EQ(packets, QStringList({kept, "123", kept}));
}

TEST_F(SerialLink, PacketArrivesInsideModalDialogOpenedByEarlierPacket) {
    QDialog dialog;
    bool dialogShownAtSecondPacket = false;
    int dialogResult = -1;
    onPacket = [&](const QString& text) {
        if (text == "FIRST") {
            // Queued before exec(), so it runs inside the dialog's own event loop and writes
            // SECOND while the handler for FIRST is still blocked in exec().
            QTimer::singleShot(0, &dialog, [&] { pty.write("SECOND\r\n"); });
            // If SECOND never arrives the dialog is rejected, and the result check fails instead
            // of the suite hanging.
            QTimer::singleShot(5000, &dialog, &QDialog::reject);  // never hang the suite
            dialogResult = dialog.exec();
        } else {
            dialogShownAtSecondPacket = dialog.isVisible();
            // Ends the nested exec() with Accepted, which lets the handler for FIRST return.
            dialog.accept();
        }
    };
    pty.write("FIRST\r\n");
    // dialogResult leaves -1 only after exec() returns, that is after the second packet or the
    // timeout.
    ASSERT_TRUE(processEventsUntil([&] { return dialogResult != -1; }));
    EXPECT_EQ(packets, QStringList({"FIRST", "SECOND"}));
    EXPECT_TRUE(dialogShownAtSecondPacket);
    EXPECT_EQ(dialogResult, QDialog::Accepted);
}

TEST_F(SerialLink, PurgeDropsBytesNotYetRead) {
    pty.write("LOST\r\n");
    // LOST plus CrLf is 6 bytes; waiting for them in the kernel queue without processing events
    // leaves them unread for purge() to drop.
    ASSERT_TRUE(pty.waitForQueuedInput(6));
    port.purge();
    // purge() works on the line's input queue, so that queue must now be empty.
    EXPECT_EQ(pty.queuedInput(), 0);
    send("KEPT\r\n");
    EXPECT_EQ(packets, QStringList({"KEPT"}));
}

TEST_F(SerialLink, PurgeKeepsWhatTheSplitterAlreadyHolds) {
    send("12");
    // 12 has already reached the splitter; purge() only empties the line's queue, so the splitter
    // joins it with 34.
    port.purge();
    send("34\r\n");
    EXPECT_EQ(packets, QStringList({"1234"}));
}

TEST_F(SerialLink, ClosedPortDeliversNothingAndIgnoresPurge) {
    // Attached after SetUp's open(), so it counts only openings from here on.
    QSignalSpy opened(&port, &SerialPort::opened);
    port.close();
    EXPECT_FALSE(port.isOpen());
    port.purge();
    // Both calls on a closed port must be harmless.
    port.setDiscardNull(true);
    pty.write("AFTER\r\n");
    // One 50 ms pass gives a port that still read the line a chance to deliver.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(packets.isEmpty());
    EXPECT_EQ(opened.count(), 0);
}

// The read notifier woke up and found the line empty (another reader or a purge
// got there first), whatever errno was left over from earlier calls.
TEST_F(SerialLink, WakeUpWithNothingToReadKeepsThePortReading) {
    QSignalSpy failed(&port, &SerialPort::failed);
    // Stale errno values that the port's read handler must not take for a read failure.
    for (const int leftOver : {0, EAGAIN, EIO, EINTR}) {
        QSocketNotifier* reader = nullptr;
        // Looked up again each round, so the assert also proves the port still watches the line
        // after the previous wake-up.
        for (auto* notifier : port.findChildren<QSocketNotifier*>())
            if (notifier->type() == QSocketNotifier::Read && notifier->isEnabled())
                reader = notifier;
        ASSERT_NE(reader, nullptr) << "the port watches the line (errno " << leftOver << " before)";
        errno = leftOver;
        QEvent wakeUp(QEvent::SockAct);
        // sendEvent delivers SockAct at once, making the notifier fire with nothing queued on the
        // line.
        QCoreApplication::sendEvent(reader, &wakeUp);
        // The real read that follows proves the port kept reading; four rounds give four AFTER
        // packets.
        send("AFTER\r\n");
    }
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(packets, QStringList(4, "AFTER"));
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(SerialLink, ReaderGoneClosesThePortAndRetriesWithBackOff) {
    QSignalSpy failed(&port, &SerialPort::failed);
    // Closing the controller hangs up the line, so the port's next read fails.
    pty.hangUp();
    ASSERT_TRUE(processEventsUntil([&] { return failed.count() >= 2; })) << "the first reopening fails too";
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.isReopening());
    EXPECT_TRUE(port.errorString().contains(pty.devicePath())) << port.errorString().toStdString();
    // The second argument of failed carries the delay before the next retry, which doubles:
    // kFirstReopenDelayMs, then twice that.
    EXPECT_EQ(failed.at(0).at(1).toInt(), SerialPort::kFirstReopenDelayMs);
    EXPECT_EQ(failed.at(1).at(1).toInt(), 2 * SerialPort::kFirstReopenDelayMs);
    EXPECT_TRUE(packets.isEmpty());
    port.close();
    EXPECT_FALSE(port.isReopening()) << "closing stops the retries";
}

// The reader's device comes back (plugged in again): the port reopens on its own
// with the same settings and codes flow again.
TEST_F(SerialLink, ReaderBackReopensThePort) {
    // Opening through a symlink lets the test later point the same path at a new pseudo-terminal,
    // as a replugged device would appear.
    QTemporaryDir folder;
    const QString link = folder.filePath("reader");
    ASSERT_TRUE(QFile::link(pty.devicePath(), link));
    settings.port = link;
    // open() on the already open port reopens it on the link path.
    ASSERT_TRUE(port.open(settings));
    // Spies attached after open(), so they count only the hang-up and the retry.
    QSignalSpy failed(&port, &SerialPort::failed);
    QSignalSpy opened(&port, &SerialPort::opened);

    pty.hangUp();
    ASSERT_TRUE(processEventsUntil([&] { return failed.count() == 1; }));
    PseudoTerminal replugged;
    ASSERT_TRUE(QFile::remove(link));
    // The link now leads to the new pseudo-terminal, so the next retry opens it with the same
    // settings.
    ASSERT_TRUE(QFile::link(replugged.devicePath(), link));
    ASSERT_TRUE(processEventsUntil([&] { return opened.count() == 1; }));
    EXPECT_TRUE(port.isOpen());
    EXPECT_FALSE(port.isReopening());

    replugged.write("BACK\r\n");
    ASSERT_TRUE(processEventsUntil([&] { return !packets.isEmpty(); }));
    EXPECT_EQ(packets, QStringList({"BACK"}));
}

TEST_F(SerialLink, ReopeningClosesFirstAndRunsAfterOpenAgain) {
    QSignalSpy opened(&port, &SerialPort::opened);
    // Cleared so the check below proves that the reopening emitted opened again and the SetUp
    // connection restored CrLf.
    splitter.setStopString({});
    ASSERT_TRUE(port.open(settings)) << port.errorString().toStdString();
    EXPECT_TRUE(port.isOpen());
    // Exactly one opened, for the second open(); the spy missed SetUp's.
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(splitter.stopString(), kCrLf);
    send("AGAIN\r\n");
    EXPECT_EQ(packets, QStringList({"AGAIN"}));
}

// Line settings the port leaves on the terminal. A pseudo-terminal forces CS8 and
// clears PARENB whatever is asked, so data bits and parity show only through the
// parity kind bits PARODD and CMSPAR.
struct LineCase {
    const char* name;
    // Applied to default PortSettings before opening; an empty function keeps the defaults.
    void (*change)(PortSettings&);
    unsigned speed;
    tcflag_t controlBits;  // of PARODD | CMSPAR | CSTOPB | CRTSCTS
    tcflag_t inputBits;    // of IXON | IXOFF
};

// Only these bits are compared, because the pseudo-terminal rewrites the data-size and
// parity-enable bits.
constexpr tcflag_t kControlMask = PARODD | CMSPAR | CSTOPB | CRTSCTS;
constexpr tcflag_t kInputMask = IXON | IXOFF;

// Parity kinds read as: odd sets PARODD, mark sets CMSPAR and PARODD, space sets CMSPAR alone,
// even sets neither; Data7 leaves no trace because CS8 is forced.
const LineCase kLineCases[] = {
    {"Defaults9600NoParityOneStopHardware", [](PortSettings&) {}, 9600, CRTSCTS, 0},
    {"EvenParityTwoStop",
     [](PortSettings& s) {
         s.dataBits = QSerialPort::Data7;
         s.parity = QSerialPort::EvenParity;
         s.stopBits = QSerialPort::TwoStop;
     },
     9600, CSTOPB | CRTSCTS, 0},
    {"OddParity", [](PortSettings& s) { s.parity = QSerialPort::OddParity; }, 9600, PARODD | CRTSCTS, 0},
    {"MarkParity", [](PortSettings& s) { s.parity = QSerialPort::MarkParity; }, 9600, CMSPAR | PARODD | CRTSCTS, 0},
    {"SpaceParity", [](PortSettings& s) { s.parity = QSerialPort::SpaceParity; }, 9600, CMSPAR | CRTSCTS, 0},
    {"SoftwareFlow", [](PortSettings& s) { s.flowControl = FlowControl::Software; }, 9600, 0, IXON | IXOFF},
    {"NoFlow", [](PortSettings& s) { s.flowControl = FlowControl::None; }, 9600, 0, 0},
    {"CustomFlowOnNewPortIsHardware", [](PortSettings& s) { s.flowControl = FlowControl::Custom; }, 9600, CRTSCTS, 0},
    {"OneAndHalfStopIsOneStopOnLinux", [](PortSettings& s) { s.stopBits = QSerialPort::OneAndHalfStop; }, 9600,
     CRTSCTS, 0},
    {"StandardSpeed", [](PortSettings& s) { s.baudRate = 115200; }, 115200, CRTSCTS, 0},
    {"SpeedOutsideTermiosRates", [](PortSettings& s) { s.baudRate = 14400; }, 14400, CRTSCTS, 0},
    {"CustomSpeed", [](PortSettings& s) { s.baudRate = 250000; }, 250000, CRTSCTS, 0},
};

// Not a SerialLink: each case builds its own pseudo-terminal and port, so no default open() runs
// first.
class LineSettings : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineSettings, OpenAppliesThem) {
    PseudoTerminal pty;
    PortSettings settings;
    settings.port = pty.devicePath();
    GetParam().change(settings);
    SerialPort port;
    ASSERT_TRUE(port.open(settings)) << port.errorString().toStdString();
    const termios line = pty.lineSettings();
    // Compared as a plain number, so 14400 and 250000 are checked like 9600.
    EXPECT_EQ(pty.lineSpeed(), GetParam().speed);
    EXPECT_EQ(line.c_cflag & kControlMask, GetParam().controlBits);
    EXPECT_EQ(line.c_iflag & kInputMask, GetParam().inputBits);
    // Raw line: CR and LF must reach the splitter untouched.
    EXPECT_EQ(line.c_iflag & (ICRNL | INLCR | IGNCR), 0u);
    // With ICANON off the kernel neither edits nor buffers lines.
    EXPECT_EQ(line.c_lflag & ICANON, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, LineSettings, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineSettingsCustomFlow, KeepsTheModesOfThePreviousOpening) {
    PseudoTerminal pty;
    PortSettings settings;
    settings.port = pty.devicePath();
    settings.flowControl = FlowControl::Software;
    SerialPort port;
    ASSERT_TRUE(port.open(settings));
    // Custom flow on a port already opened with Software flow leaves IXON and IXOFF set and adds
    // no CRTSCTS, unlike Custom on a new port in the table above.
    settings.flowControl = FlowControl::Custom;
    ASSERT_TRUE(port.open(settings));
    EXPECT_EQ(pty.lineSettings().c_iflag & kInputMask, tcflag_t(IXON | IXOFF));
    EXPECT_EQ(pty.lineSettings().c_cflag & CRTSCTS, 0u);
}

// Ports that cannot be opened.
struct OpenFailureCase {
    const char* name;
    // Builds the path to open from the temporary directory and the pseudo-terminal already held by
    // another port.
    QString (*port)(const QTemporaryDir& dir, const PseudoTerminal& busy);
};

const OpenFailureCase kOpenFailureCases[] = {
    {"MissingDevice", [](const QTemporaryDir&, const PseudoTerminal&) { return QStringLiteral("/dev/no-such-reader"); }},
    {"ComPortNotPresent", [](const QTemporaryDir&, const PseudoTerminal&) { return QStringLiteral("COM200"); }},
    {"NotATerminal",
     [](const QTemporaryDir& dir, const PseudoTerminal&) {
         const QString path = dir.filePath("plain-file");
         QFile file(path);
         // Creates an empty ordinary file, closed when file goes out of scope, so the path exists
         // but is no terminal.
         file.open(QIODevice::WriteOnly);
         return path;
     }},
    {"HeldByAnotherPort", [](const QTemporaryDir&, const PseudoTerminal& busy) { return busy.devicePath(); }},
};

class OpenFailure : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenFailure, ReportsWhyAndStaysClosed) {
    QTemporaryDir dir;
    PseudoTerminal busy;
    PortSettings busySettings;
    busySettings.port = busy.devicePath();
    SerialPort holder;
    // Every case holds busy open through holder, though only HeldByAnotherPort tries to open it a
    // second time.
    ASSERT_TRUE(holder.open(busySettings));

    PortSettings settings;
    settings.port = GetParam().port(dir, busy);
    SerialPort port;
    QSignalSpy opened(&port, &SerialPort::opened);
    EXPECT_FALSE(port.open(settings));
    EXPECT_FALSE(port.isOpen());
    // Every failure reason is expected to start with the same prefix.
    EXPECT_TRUE(port.errorString().startsWith("Cannot open ")) << port.errorString().toStdString();
    EXPECT_EQ(opened.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, OpenFailure, ::testing::ValuesIn(kOpenFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace serial
