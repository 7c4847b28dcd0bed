// Writes a library of N MP3 files for the load benchmarks: nested folders
// (artist/album/track), each file with an ID3v2.3 tag, real MPEG audio
// frames and an ID3v1.1 block. With COVER_BYTES, every tag also holds a
// front cover (APIC) of that many bytes: before the text frames in every
// other file, after them in the rest.
//
//   make_library FOLDER N [COVER_BYTES]
#include "support/Mp3Fixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>

using namespace zr::test;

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

QByteArray frame(const char* id, const QByteArray& body)
{
    return QByteArray(id, 4) + be32(quint32(body.size())) + QByteArray(2, '\0') + body;
}

QByteArray textFrame(const char* id, const QByteArray& text)
{
    return frame(id, QByteArray(1, '\0') + text);
}

// A JPEG-like picture of n bytes (not compressible, like a real one).
QByteArray coverBytes(int n, quint32 seed)
{
    QByteArray d(n, Qt::Uninitialized);
    quint32 x = seed | 1;
    for (int i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        d[i] = char(x >> 24);
    }
    if (n >= 3)
        d.replace(0, 3, QByteArray("\xFF\xD8\xFF", 3));
    return d;
}

// An ID3v2.3 tag with the seven fields and some padding, as taggers write;
// `cover` (an APIC frame, or nothing) first or after the texts.
QByteArray id3v23(const QByteArray& title, const QByteArray& artist, const QByteArray& album, const QByteArray& year,
    int track, const QByteArray& genre, const QByteArray& cover = {}, bool coverFirst = true)
{
    QByteArray frames;
    if (coverFirst)
        frames += cover;
    frames += textFrame("TIT2", title);
    frames += textFrame("TPE1", artist);
    frames += textFrame("TALB", album);
    frames += textFrame("TYER", year);
    frames += textFrame("TRCK", QByteArray::number(track) + "/12");
    frames += textFrame("TCON", genre);
    frames += frame("COMM", QByteArray(1, '\0') + "eng" + QByteArray(1, '\0') + "generated for the benchmark");
    if (!coverFirst)
        frames += cover;
    frames += QByteArray(512, '\0');
    const quint32 size = quint32(frames.size());
    QByteArray header("ID3\x03\x00\x00", 6);
    header += char((size >> 21) & 0x7F);
    header += char((size >> 14) & 0x7F);
    header += char((size >> 7) & 0x7F);
    header += char(size & 0x7F);
    return header + frames;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_library FOLDER N [COVER_BYTES]\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);
    const int coverSize = argc == 4 ? std::atoi(argv[3]) : 0;
    const int perAlbum = 12;
    const int albumsPerArtist = 8;
    const MpegFrameLayout specs[] = {
        MpegFrameLayout {},
        MpegFrameLayout { 3, 3, 192, 48000, 1 },
        MpegFrameLayout { 2, 3, 64, 22050, 3 },
    };
    for (int i = 0; i < count; ++i) {
        const int track = i % perAlbum + 1;
        const int album = i / perAlbum;
        const int artist = album / albumsPerArtist;
        const QByteArray artistName = "Artist " + QByteArray::number(artist);
        const QByteArray albumName = "Album " + QByteArray::number(album);
        const QByteArray title = "Song number " + QByteArray::number(i);
        const QString folder
            = QStringLiteral("%1/%2/%3").arg(root, QString::fromLatin1(artistName), QString::fromLatin1(albumName));
        if (track == 1 && !QDir().mkpath(folder)) {
            std::fprintf(stderr, "make_library: cannot create %s\n", qPrintable(folder));
            return 1;
        }
        Id3v1Layout v1;
        v1.title = title;
        v1.artist = artistName;
        v1.album = albumName;
        v1.year = "2004";
        v1.track = track;
        v1.genre = 17;
        QByteArray cover;
        if (coverSize > 0) // one cover per album
            cover = frame(
                "APIC", QByteArray("\0image/jpeg\0\x03\0", 14) + coverBytes(coverSize, quint32(album) * 2654435761u));
        const QByteArray bytes = id3v23(title, artistName, albumName, "2004", track, "(17)", cover, i % 2 == 0)
            + mpegStream(specs[i % 3], 6) + id3v1Block(v1);
        QFile f(QStringLiteral("%1/%2 - %3.mp3")
                    .arg(folder)
                    .arg(track, 2, 10, QLatin1Char('0'))
                    .arg(QString::fromLatin1(title)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "make_library: cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    return 0;
}
