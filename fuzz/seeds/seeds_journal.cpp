#include "seeds/Seeds.h"

#include <QDataStream>
#include <QIODevice>
#include <QString>

// Inputs of fuzz_journal: a byte that picks the version (0, 1, 2: versions
// 1, 2, 3), then records as a type, a 16-bit length (little-endian) and the
// payload.
namespace {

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

// The numbers and byte strings of versions 2 and 3.
struct V2 {
    QByteArray out;
    V2& var(quint64 v)
    {
        while (v >= 0x80) {
            out.append(char(v | 0x80));
            v >>= 7;
        }
        out.append(char(v));
        return *this;
    }
    V2& svar(qint64 v) { return var((quint64(v) << 1) ^ quint64(v >> 63)); }
    V2& bytes(const QByteArray& b)
    {
        var(quint64(b.size()) + 1);
        out += b;
        return *this;
    }
    V2& text(const QByteArray& latin1)
    {
        for (int i = 3; i >= 0; --i)
            out.append(char((latin1.size() >> (8 * i)) & 0xff));
        out += latin1;
        return *this;
    }
    V2& none()
    {
        out += QByteArray(4, char(0xff));
        return *this;
    }
    V2& flag(bool b)
    {
        out.append(char(b ? 1 : 0));
        return *this;
    }
    V2& i64(quint64 v)
    {
        for (int i = 7; i >= 0; --i)
            out.append(char((v >> (8 * i)) & 0xff));
        return *this;
    }
};

template <typename... T>
QByteArray stream(const T&... values)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    (s << ... << values);
    return out;
}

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
            V2 image;
            image.var(i == 0 ? 0 : 7).text(i == 0 ? QByteArray("/music/a.mp3") : QByteArray("b.mp3"));
            image.flag(true).flag(true).svar(4000).svar(1700000000).svar(123).svar(1700000000).svar(456);
            image.svar(1700000001).svar(789).var(0644).svar(42).svar(128).svar(0);
            image.bytes(head).svar(22).svar(20).bytes(tail);
            if (version == 2)
                image.bytes(sample).bytes(sample);
            else
                image.i64(0x0123456789abcdefULL);
            in.record(2, image.out);
        }
        in.record(3, stream(quint32(2)));
        V2 end;
        end.var(0).none().svar(4000).svar(1700000100).svar(1).svar(1700000100).svar(2).var(0644).svar(42).svar(128);
        end.bytes(QByteArray(16, char(0x11))).var(0);
        in.record(4, end.out);
        in.record(5, stream(quint32(1)));
        in.record(6, {});
        in.record(7, stream(QList<quint32> { 0 }));
        out << in.bytes;
    }

    Input v1(1);
    v1.record(2,
        stream(QStringLiteral("/music/a.mp3"), true, true, qint64(4000), qint64(1700000000), qint64(123),
            qint64(1700000000), qint64(456), qint64(1700000001), qint64(789), quint32(0644), qint64(42), qint64(128),
            qint64(0), head + QByteArray(20, '\0'), tail, sample, sample));
    v1.record(3, stream(quint32(1)));
    v1.record(4,
        stream(quint32(0), QStringLiteral("/music/a.mp3"), qint64(4000), qint64(1700000100), qint64(1),
            qint64(1700000100), qint64(2), quint32(0644), qint64(42), qint64(128), QByteArray(20, char(0x22)),
            quint32(0)));
    v1.record(6, {});
    out << v1.bytes;
    return out;
}

const zr::fuzz::SeedRegistrar registered("journal", seeds);

} // namespace
