// libFuzzer target: any byte stream through the reader's packet splitter, cut
// into chunks the input chooses. However the bytes arrive, the packets must be
// the same as when the whole stream arrives at once, none may hold the stop
// string or exceed the limit, and the buffer must stay under it.
#include "platform/serial/packet_splitter.h"

#include "require.h"

#include <QStringList>

namespace {

struct Run {
    serial::PacketSplitter splitter;
    QStringList packets;

    explicit Run(const QByteArray& stop)
    {
        splitter.setStopString(stop);
        QObject::connect(&splitter, &serial::PacketSplitter::packet, [this](const QString& text) { packets << text; });
    }

    void feed(QByteArrayView bytes)
    {
        splitter.feed(bytes);
        require(splitter.bufferedSize() < serial::PacketSplitter::kMaxBuffered, "the buffer stays under the limit");
    }
};

}  // namespace

// Input: one byte choosing the stop string (CR LF, or the next one to three bytes),
// one byte seeding the chunk sizes, then the stream.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const int stopChoice = data[0] % 4;
    const QByteArray stop = stopChoice == 0 ? QByteArrayLiteral("\r\n") : input.mid(2, stopChoice);
    const unsigned seed = data[1];
    const QByteArrayView stream = QByteArrayView(input).sliced(std::min<qsizetype>(input.size(), 2 + stopChoice));

    Run whole(stop);
    whole.feed(stream);

    Run chunked(stop);
    qsizetype at = 0;
    for (unsigned step = seed; at < stream.size(); step = step * 1103515245u + 12345u) {
        const qsizetype length = std::min<qsizetype>(stream.size() - at, 1 + (step >> 16) % 1500);
        chunked.feed(stream.sliced(at, length));
        at += length;
    }

    require(whole.packets == chunked.packets, "packets do not depend on how the bytes arrive");
    for (const QString& packet : whole.packets) {
        require(stop.isEmpty() || !packet.toLatin1().contains(stop), "a packet holds no stop string");
        require(packet.size() + stop.size() <= serial::PacketSplitter::kMaxBuffered, "a packet fits the limit");
    }
    require(whole.splitter.bufferedSize() == chunked.splitter.bufferedSize(), "the same bytes are left waiting");
    return 0;
}
