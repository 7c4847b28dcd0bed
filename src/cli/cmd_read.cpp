#include "Cli.h"

#include "CliSettings.h"
#include "JsonLines.h"
#include "workspace/FileLoader.h"

namespace zr::cli {

namespace {

// A text as one field of a tab-separated line.
QString field(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

// The keys of the MPEG texts, in text order.
constexpr const char* kMpegKeys[structszMpgHeader::TextCount] = { "file_size", "header_position", "length",
    "version_layer", "bitrate", "frames", "sample_rate", "mode", "crc", "copyright", "original", "emphasis",
    "no_audio" };

QJsonObject readReport(const QString& path, const LoadedFile& f)
{
    QJsonObject report = fileReport(path, f.status);
    report.insert(QStringLiteral("v1"),
        QJsonObject {
            { QStringLiteral("tag"), f.v1.noTag == 0 },
            { QStringLiteral("title"), f.v1.title.toQString() },
            { QStringLiteral("artist"), f.v1.artist.toQString() },
            { QStringLiteral("album"), f.v1.album.toQString() },
            { QStringLiteral("year"), f.v1.year.toQString() },
            { QStringLiteral("comment"), f.v1.comment.toQString() },
            { QStringLiteral("track"), f.v1.track.toQString() },
            { QStringLiteral("genre"), f.v1.genre.toQString() },
        });
    report.insert(QStringLiteral("v2"),
        QJsonObject {
            { QStringLiteral("tag"), f.v2.noTag == 0 },
            { QStringLiteral("title"), f.v2.title.toQString() },
            { QStringLiteral("artist"), f.v2.artist.toQString() },
            { QStringLiteral("album"), f.v2.album.toQString() },
            { QStringLiteral("year"), f.v2.year.toQString() },
            { QStringLiteral("comment"), f.v2.comment.toQString() },
            { QStringLiteral("track"), f.v2.track.toQString() },
            { QStringLiteral("genre"), f.v2.genre.toQString() },
            { QStringLiteral("lyrics"), f.v2.noLyrics == 0 },
            { QStringLiteral("picture"), f.v2.noPicture == 0 },
        });
    QJsonObject mpeg;
    for (int i = 0; i < structszMpgHeader::TextCount; ++i)
        mpeg.insert(QLatin1String(kMpegKeys[i]), f.mpeg.text(i));
    report.insert(QStringLiteral("mpeg"), mpeg);
    return report;
}

int runRead(const Invocation& inv, Console& console)
{
    if (inv.positional.isEmpty()) {
        console.err(QStringLiteral("zurerudiz-cli read: no file given"));
        return ExitUsage;
    }
    commandSettings(inv, console); // the code page of ID3v1 texts
    bool anyError = false;
    LoadedFile f;
    for (const QString& path : inv.positional) {
        loadFileRecords(path, f);
        anyError = anyError || !f.status.isOk();
        if (console.json) {
            console.out(jsonLine(readReport(path, f)));
            continue;
        }
        QStringList cells;
        cells << path;
        cells << f.v1.title << f.v1.artist << f.v1.album << f.v1.year << f.v1.comment << f.v1.track << f.v1.genre;
        cells << QString::number(f.v1.noTag);
        cells << f.v2.title << f.v2.artist << f.v2.album << f.v2.year << f.v2.comment << f.v2.track << f.v2.genre;
        cells << QString::number(f.v2.noLyrics) << QString::number(f.v2.noPicture) << QString::number(f.v2.noTag);
        cells << f.status.GetStatusText();
        for (int i = 0; i < structszMpgHeader::TextCount; ++i)
            cells << f.mpeg.text(i);
        for (QString& c : cells)
            c = field(c);
        console.outLine(cells.join(QLatin1Char('\t')));
    }
    return anyError ? ExitFailed : ExitOk;
}

const Registrar registrar({
    QStringLiteral("read"),
    10,
    QStringLiteral("FILE..."),
    QStringLiteral("Prints one line per file: its name, the seven ID3v1.1 texts (title, artist, album, year, "
                   "comment, track, genre), the ID3v1.1 no-tag flag, the seven ID3v2.x texts, the no-lyrics, "
                   "no-picture and no-tag flags, the status, and the thirteen MPEG texts, separated by tabs."),
    {},
    runRead,
    true,
});

} // namespace

} // namespace zr::cli
