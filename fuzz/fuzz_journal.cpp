// The undo journal's reader. The input is a list of records (a type, a
// length and that many payload bytes) that this target writes after the
// magic of any version and a header record, each record with its
// checksum right: only the reading of the payloads can tell what is wrong
// with them. Listing and loading the journal never crash, and a batch that
// loads has images whose bytes are as long as the lengths they give, and
// ends whose head and tail lie within their files.
#include "FuzzSupport.h"

#include "journal/UndoJournal.h"

#include <QDataStream>
#include <QIODevice>
#include <QFile>
#include <QTemporaryDir>
#include <zlib.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

using namespace zr;
using namespace zr::journal;

namespace {

void appendU32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

void appendRecord(QByteArray& out, int version, quint32 type, const QByteArray& payload)
{
    const qsizetype start = out.size();
    appendU32(out, type);
    appendU32(out, quint32(payload.size()));
    out += payload;
    const char* p = out.constData() + start;
    const qsizetype n = out.size() - start;
    appendU32(out, version == 1 ? quint32(::crc32(0L, reinterpret_cast<const Bytef*>(p), uInt(n)))
                                : quint32(XXH3_64bits(p, std::size_t(n))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    if (size < 1 || !folder.isValid())
        return 0;
    const int version = 1 + data[0] % 3;
    QByteArray journal("ZRUNDO\0", 7);
    journal.append(char(version));
    QByteArray header;
    {
        QDataStream s(&header, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        s << QStringLiteral("Fuzzed") << qint64(0);
    }
    appendRecord(journal, version, 1, header);
    std::size_t at = 1;
    while (at + 3 <= size) {
        const quint32 type = data[at] % 9; // the types there are, and one more
        std::size_t length = std::size_t(data[at + 1]) | (std::size_t(data[at + 2]) << 8);
        at += 3;
        length = std::min(length, size - at);
        appendRecord(journal, version, type, fuzz::bytesOf(data + at, length));
        at += length;
    }
    QFile file(folder.path() + QStringLiteral("/00000001.journal"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(journal);
    file.close();

    UndoJournal undo(folder.path(), std::int64_t(1) << 30);
    undo.list();
    Batch batch;
    QString error;
    if (undo.load(1, batch, error)) {
        for (const Entry& e : batch.entries) {
            const FileImage& image = e.before;
            if (image.present && image.content) {
                ZR_FUZZ_CHECK(image.headBytes().size() == image.headLength);
                ZR_FUZZ_CHECK(image.tail.size() == image.tailLength);
                ZR_FUZZ_CHECK(image.headLength + image.tailLength <= image.size);
            }
            const FileState& after = e.after;
            if (after.located) {
                ZR_FUZZ_CHECK(after.headLength >= 0 && after.tailLength >= 0);
                ZR_FUZZ_CHECK(after.headLength + after.tailLength <= after.size);
            }
        }
    } else {
        ZR_FUZZ_CHECK(!error.isEmpty());
    }
    return 0;
}
