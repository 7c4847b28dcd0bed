#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>

// Undo journal payloads written by hand, as the program writes them, for
// the tests and fuzz seeds that make journals of a given version.
namespace zr::test {

// The fields of the records from version 2 on: numbers as vars (LEB128;
// signed ones zigzag-coded), byte strings after their length + 1 (0: none),
// texts after a 32-bit big-endian length (Latin-1; none: 0xffffffff), other
// fixed-size numbers big-endian.
struct JournalFields {
    QByteArray out;

    JournalFields& var(quint64 v)
    {
        for (; v >= 0x80; v >>= 7)
            out.append(char(v | 0x80));
        out.append(char(v));
        return *this;
    }
    JournalFields& svar(qint64 v) { return var((quint64(v) << 1) ^ quint64(v >> 63)); }
    JournalFields& u32(quint32 v)
    {
        for (int i = 3; i >= 0; --i)
            out.append(char((v >> (8 * i)) & 0xff));
        return *this;
    }
    JournalFields& i64(quint64 v)
    {
        for (int i = 7; i >= 0; --i)
            out.append(char((v >> (8 * i)) & 0xff));
        return *this;
    }
    JournalFields& flag(bool v)
    {
        out.append(char(v ? 1 : 0));
        return *this;
    }
    JournalFields& text(const QString& latin1)
    {
        if (latin1.isNull())
            return u32(0xffffffffu);
        u32(quint32(latin1.size()));
        out += latin1.toLatin1();
        return *this;
    }
    JournalFields& vbytes(const QByteArray& b)
    {
        var(quint64(b.size()) + 1);
        out += b;
        return *this;
    }
};

// A payload as QDataStream (Qt 6.0) writes it: the header, the seal and the
// marks of every version, and every record of version 1.
template <typename... T>
QByteArray streamed(const T&... values)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    (s << ... << values);
    return out;
}

} // namespace zr::test
