// The ID3v2 fields beyond the seven of the lists (album artist, disc,
// composer, ...): written from the command line into tags another program
// wrote, read back by mutagen, and no other frame changes by one byte.
#include "formats/QtPrinters.h"
#include "support/Mp3Fixtures.h"
#include "support/Mutagen.h"
#include "support/TempDir.h"

#include "tags/TagFields.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// A tag of every kind of frame a user's file holds, the new fields among
// them, saved in the version given as the second argument.
const QString kMake = QStringLiteral(
    "t = ID3()\n"
    "t.add(TIT2(encoding=1, text='Song'))\n"
    "t.add(TPE1(encoding=3, text='Artist'))\n"
    "t.add(COMM(encoding=0, lang='eng', desc='', text='note'))\n"
    "t.add(TXXX(encoding=3, desc='MusicBrainz Album Id', text='1234'))\n"
    "t.add(PRIV(owner='example.com', data=b'\\x00\\x01\\x02'))\n"
    "t.add(APIC(encoding=0, mime='image/png', type=3, desc='', data=b'\\x89PNG\\r\\n\\x1a\\n' + bytes(40)))\n"
    "for k in ['TPE2', 'TPOS', 'TCOM', 'TBPM', 'TIT1', 'TPUB', 'TCOP', 'TOPE', 'TENC']:\n"
    "    t.add(getattr(mutagen.id3, k)(encoding=3, text='old ' + k))\n"
    "t.save(p, v2_version=int(sys.argv[2]))\n");

// Every frame of the tag as stored: id, flags and body in hex, then the
// tag's version. The frames are walked by hand, not through mutagen, so
// that a changed byte shows.
const QString kDump = QStringLiteral(
    "d = open(p, 'rb').read()\n"
    "v = d[3]\n"
    "ss = lambda b: ((b[0] & 127) << 21) | ((b[1] & 127) << 14) | ((b[2] & 127) << 7) | (b[3] & 127)\n"
    "end = 10 + ss(d[6:10])\n"
    "pos = 10\n"
    "while pos + 10 <= end and d[pos] != 0:\n"
    "    n = ss(d[pos + 4:pos + 8]) if v == 4 else int.from_bytes(d[pos + 4:pos + 8], 'big')\n"
    "    print(d[pos:pos + 4].decode('latin1'), d[pos + 8:pos + 10].hex(), d[pos + 10:pos + 10 + n].hex())\n"
    "    pos += 10 + n\n"
    "print('version', v)\n");

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

CliResult cli(const TempDir& home, QStringList args)
{
    const QString settings = home.file(QStringLiteral("qdl.ini"));
    QFile f(settings);
    f.open(QIODevice::WriteOnly);
    f.close();
    args.prepend(settings);
    args.prepend(QStringLiteral("--settings"));
    QProcess p;
    p.start(QStringLiteral(ZR_CLI_PATH), args);
    p.closeWriteChannel();
    CliResult r;
    if (p.waitForFinished(60000))
        r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QJsonObject jsonOf(const QString& line)
{
    return QJsonDocument::fromJson(line.trimmed().toUtf8()).object();
}

QStringList withoutFrame(const QStringList& dump, const QString& id)
{
    QStringList out;
    for (const QString& line : dump)
        if (!line.startsWith(id + QLatin1Char(' ')))
            out << line;
    return out;
}

class MoreFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (mutagenPython().isEmpty())
            GTEST_SKIP() << "python3 with mutagen is not installed";
    }

    QString tagged(int version)
    {
        const QString path = dir.write(QStringLiteral("a.mp3"), mpegStream(MpegFrameLayout {}, 6));
        bool ok = false;
        const QStringList out = runPython(id3Prelude() + kMake, { path, QString::number(version) }, &ok);
        EXPECT_TRUE(ok) << out.join('\n').toStdString();
        return path;
    }

    QStringList python(const QString& script, const QString& path)
    {
        bool ok = false;
        const QStringList out = runPython(id3Prelude() + script, { path }, &ok);
        EXPECT_TRUE(ok) << out.join('\n').toStdString();
        return out;
    }

    TempDir dir;
    TempDir home;
};

} // namespace

TEST_F(MoreFields, EachIsReadWrittenAndClearedAloneIn23And24)
{
    for (const int version : { 3, 4 }) {
        for (const TagFieldInfo& info : kTagFields) {
            if (isListedField(info.field))
                continue;
            const QString key = QString::fromLatin1(info.key);
            const QString id = QString::fromLatin1(info.frameId);
            SCOPED_TRACE(QStringLiteral("2.%1 %2").arg(version).arg(key).toStdString());
            // A disc and a BPM are texts too: "1/2" stays "1/2".
            const QString value = info.field == TagField::Disc ? QStringLiteral("1/2")
                : info.field == TagField::Bpm                  ? QStringLiteral("120")
                                              : QStringLiteral("Nouvelle \u00e9dition \u2013 %1").arg(key);
            const QString path = tagged(version);

            // Read as mutagen wrote it.
            const CliResult read = cli(home, { QStringLiteral("read"), QStringLiteral("--json"), path });
            ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
            EXPECT_EQ(jsonOf(read.out).value(QStringLiteral("v2")).toObject().value(key).toString(),
                QStringLiteral("old ") + id);

            const QStringList before = python(kDump, path);
            const CliResult write = cli(
                home, { QStringLiteral("--v2"), QStringLiteral("write"), QStringLiteral("--") + key, value, path });
            ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
            const QStringList after = python(kDump, path);
            // Every other frame, the audio's tag version and the frame order
            // stay byte for byte.
            EXPECT_EQ(withoutFrame(after, id), withoutFrame(before, id));
            EXPECT_EQ(after.filter(QRegularExpression(QStringLiteral("^") + id + QLatin1Char(' '))).size(), 1);
            EXPECT_EQ(python(QStringLiteral("print(ID3(p)['%1'].text[0])\n").arg(id), path), QStringList { value });
            const CliResult reread = cli(home, { QStringLiteral("read"), QStringLiteral("--json"), path });
            EXPECT_EQ(jsonOf(reread.out).value(QStringLiteral("v2")).toObject().value(key).toString(), value);

            // An empty value removes the frame and only it.
            const CliResult clear = cli(
                home, { QStringLiteral("--v2"), QStringLiteral("write"), QStringLiteral("--") + key, QString(), path });
            ASSERT_EQ(clear.exitCode, 0) << clear.err.toStdString();
            const QStringList cleared = python(kDump, path);
            EXPECT_EQ(withoutFrame(cleared, id), withoutFrame(before, id));
            EXPECT_EQ(cleared.filter(QRegularExpression(QStringLiteral("^") + id + QLatin1Char(' '))).size(), 0);
        }
    }
}

TEST_F(MoreFields, ListJsonCarriesThemAndTheId3v1TagRefusesThem)
{
    const QString path = tagged(3);
    const QByteArray bytes = readAll(path);

    const CliResult list
        = cli(home, { QStringLiteral("--v2"), QStringLiteral("list"), QStringLiteral("--json"), path });
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QJsonObject row = jsonOf(list.out);
    EXPECT_EQ(row.value(QStringLiteral("Album Artist")).toString(), QStringLiteral("old TPE2"));
    EXPECT_EQ(row.value(QStringLiteral("Encoded By")).toString(), QStringLiteral("old TENC"));
    // The seven columns read as before: the artist is the lead artist.
    EXPECT_EQ(row.value(QStringLiteral("Artist")).toString(), QStringLiteral("Artist"));

    // ID3v1.1 has no place for them: bad usage, and the file is untouched.
    const CliResult v1
        = cli(home, { QStringLiteral("write"), QStringLiteral("--composer"), QStringLiteral("X"), path });
    EXPECT_EQ(v1.exitCode, 2);
    EXPECT_TRUE(v1.err.contains(QStringLiteral("--v2"))) << v1.err.toStdString();
    EXPECT_EQ(readAll(path), bytes);
}
