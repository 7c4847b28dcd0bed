#include "seeds/Seeds.h"

#include "support/JournalFields.h"

#include <QString>

// Inputs of fuzz_journal: a byte that picks the version (0, 1, 2: versions
// 1, 2, 3), then records as a type, a 16-bit length (little-endian) and the
// payload.
namespace {

using zr::test::JournalFields;
using zr::test::streamed;

struct Input {
    QByteArray bytes;
    explicit Input(int version) { bytes.append(char(version - 1)); }
    void record(int type, const QByteArray& payload)
    {
        bytes.append(char(type));
        bytes.append(char(payload.size() & 0xff));
        bytes.append(char((payload.size() >> 8) & 0xff));
        bytes += payload;
    }
};

QList<QByteArray> seeds()
{
    const QByteArray head = QByteArray("ID3\3\0\0\0\0\0\x20", 10) + QByteArray("TIT2\0\0\0\2\0\0\0A", 12);
    const QByteArray tail = QByteArray("TAG") + QByteArray(125, '\0');
    const QByteArray sample(64, char(0x55));
    QList<QByteArray> out;

    // Version 2 keeps the audio's samples, version 3 their digest.
    for (const int version : { 2, 3 }) {
        Input in(version);
        for (int i = 0; i < 2; ++i) {
            JournalFields image;
            image.var(i == 0 ? 0 : 7).text(i == 0 ? QStringLiteral("/music/a.mp3") : QStringLiteral("b.mp3"));
            image.flag(true).flag(true).svar(4000).svar(1700000000).svar(123).svar(1700000000).svar(456);
            image.svar(1700000001).svar(789).var(0644).svar(42).svar(128).svar(0);
            image.vbytes(head).svar(22).svar(20).vbytes(tail);
            if (version == 2)
                image.vbytes(sample).vbytes(sample);
            else
                image.i64(0x0123456789abcdefULL);
            in.record(2, image.out);
        }
        in.record(3, streamed(quint32(2)));
        JournalFields end;
        end.var(0).text(QString()).svar(4000).svar(1700000100).svar(1).svar(1700000100).svar(2).var(0644).svar(42).svar(128);
        end.vbytes(QByteArray(16, char(0x11))).var(0);
        in.record(4, end.out);
        in.record(5, streamed(quint32(1)));
        in.record(6, {});
        in.record(7, streamed(QList<quint32> { 0 }));
        out << in.bytes;
    }

    Input v1(1);
    v1.record(2,
        streamed(QStringLiteral("/music/a.mp3"), true, true, qint64(4000), qint64(1700000000), qint64(123),
            qint64(1700000000), qint64(456), qint64(1700000001), qint64(789), quint32(0644), qint64(42), qint64(128),
            qint64(0), head + QByteArray(20, '\0'), tail, sample, sample));
    v1.record(3, streamed(quint32(1)));
    v1.record(4,
        streamed(quint32(0), QStringLiteral("/music/a.mp3"), qint64(4000), qint64(1700000100), qint64(1),
            qint64(1700000100), qint64(2), quint32(0644), qint64(42), qint64(128), QByteArray(20, char(0x22)),
            quint32(0)));
    v1.record(6, {});
    out << v1.bytes;
    return out;
}

const zr::fuzz::SeedRegistrar registered("journal", seeds);

} // namespace
