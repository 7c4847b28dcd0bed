/*
 * Makes seeds for the journal target from two encoded record types, a file image and an end state,
 * each once filled and once empty. The filled image describes a small tag built here byte by byte,
 * and its offsets are derived from the parts of that tag.
 */
#include "seeds/Seeds.h"

#include "journal/JournalRecord.h"

#include <QString>

// Inputs of fuzz_journal: a kind byte (0 image, 1 end state), a 16-bit
// length, the record without its checksum, then a file's head.
namespace {

using namespace zr::journal;

QByteArray input(int kind, const QByteArray& record, const QByteArray& source = {})
{
    const QByteArray payload = record.left(record.size() - 8); // the target adds the checksum
    QByteArray out;
    out.append(char(kind));
    // The length goes low byte first: 300 is written as 2C 01. Two bytes limit the payload to
    // 65535.
    out.append(char(payload.size() & 0xff));
    out.append(char((payload.size() >> 8) & 0xff));
    return out + payload + source;
}

QList<QByteArray> seeds()
{
    // A tag of a title and a picture kept by its digest, then padding.
    const QByteArray title = QByteArray("TIT2\0\0\0\2\0\0\0A", 12);
    const QByteArray picture = QByteArray("APIC\0\0\x04\0\0\0", 10) + QByteArray(1024, char(0x50));
    const QByteArray padding(40, '\0');
    const qsizetype body = title.size() + picture.size() + padding.size();
    QByteArray tag = QByteArray("ID3\3\0\0\0\0", 8);
    // The size is syncsafe, and its two upper bytes are the zeros that end the literal above. The
    // body has 12 + 1034 + 40 = 1086 bytes, which gives 08 3E.
    tag.append(char((body >> 7) & 0x7f));
    tag.append(char(body & 0x7f));
    tag += title + picture + padding;

    FileImage image;
    image.path = QStringLiteral("/music/\u00e9t\u00e9.mp3");
    image.present = true;
    image.size = 4000;
    image.mtimeSec = 1700000000;
    image.mode = 0644;
    image.headLength = tag.size();
    image.tailLength = 128;
    image.zerosAt = tag.size() - padding.size();
    image.zeros = padding.size();
    // The picture starts after the header and the title, at 10 + 12 = 22, and ends at 22 + 1034 =
    // 1056, where the zeros begin.
    image.frameRefs.append({ 10 + title.size(), picture.size(), QByteArray(16, char(0x11)) });
    // Holds only the header and the title; the picture and the padding are described by frameRefs
    // and zeros.
    image.head = QByteArray("ID3\3\0\0\0\0", 8) + tag.mid(8, 2) + title;
    image.tail = QByteArray("TAG") + QByteArray(125, '\0');
    image.audioDigest = 0x0123456789abcdefULL;

    FileState state;
    state.path = QStringLiteral("/music/b.mp3");
    state.size = 4100;
    state.located = true;
    state.headLength = 42;
    state.tailLength = 128;
    state.digest = QByteArray(16, char(0x22));
    state.createdFolders = { QStringLiteral("/music/New"), QStringLiteral("/music/New/Sub") };

    return { input(0, encodeImage(image), tag), input(0, encodeImage(FileImage())), input(1, encodeState(state)),
        input(1, encodeState(FileState())) };
}

const zr::fuzz::SeedRegistrar registrar("journal", seeds);

} // namespace
