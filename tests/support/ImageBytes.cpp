#include "support/ImageBytes.h"

namespace zr::test {

namespace {

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    return be32(quint32(data.size())) + QByteArray(type, 4) + data + QByteArray(4, '\0');
}

} // namespace

QByteArray structuralJpeg(const QByteArray& scan)
{
    QByteArray b("\xFF\xD8", 2);
    b += QByteArray("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    b += QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    QByteArray data = scan;
    data.replace("\xFF", 1, "\xFE", 1); // no marker inside the scan
    b += data;
    b += QByteArray("\xFF\xD9", 2);
    return b;
}

QByteArray structuralPng(const QByteArray& data)
{
    QByteArray b("\x89PNG\r\n\x1A\n", 8);
    b += chunk("IHDR", be32(1) + be32(1) + QByteArray("\x08\x02\x00\x00\x00", 5));
    b += chunk("IDAT", data);
    b += chunk("IEND", {});
    return b;
}

} // namespace zr::test
