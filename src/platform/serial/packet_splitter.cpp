// Packet framing of the reader's byte stream.
#include "platform/serial/packet_splitter.h"

namespace serial {

PacketSplitter::PacketSplitter(QObject* parent) : QObject(parent) {}

void PacketSplitter::setStopString(const QByteArray& stop) { stop_ = stop; }

void PacketSplitter::feed(QByteArrayView bytes) {
    buffered_.append(bytes);
    // Always take from the front and remove before emitting: a slot that re-enters
    // feed (nested event loop) then carries on with the next packet in order.
    while (!buffered_.isEmpty()) {
        const qsizetype stopAt = stop_.isEmpty() ? -1 : buffered_.indexOf(stop_);
        if (stopAt >= 0 && stopAt + stop_.size() <= kMaxBuffered) {
            const QString text = QString::fromLatin1(buffered_.constData(), stopAt);
            buffered_.remove(0, stopAt + stop_.size());
            emit packet(text);
        } else if (buffered_.size() >= kMaxBuffered) {
            buffered_.remove(0, kMaxBuffered);
        } else {
            break;
        }
    }
}

}  // namespace serial
