/*
 * Loads each named MP3 file and prints its tags and MPEG data, as one tab-separated line or as one
 * JSON object. runRead drives the work: it applies the settings, then loads one path at a time
 * into a single LoadedFile, reads the frame summaries if asked for, and prints the result before
 * it goes on. readReport puts the JSON object together with the help of facts and framesJson,
 * while field cleans the cells of the text form. A file that fails is named on standard error and
 * still gets its output, and the failure is carried on into the exit code.
 */
#include "Cli.h"

#include "CliSettings.h"
#include "JsonLines.h"
#include "platform/File.h"
#include "tags/FrameSummary.h"
#include "tags/TagFields.h"
#include "workspace/FileLoader.h"

#include <QJsonArray>

namespace zr::cli {

namespace {

// A text as one field of a tab-separated line.
QString field(QString text)
{
    // Each separator becomes one blank, so "a\r\nb" gives two blanks between the letters. A tab or
    // line break left in a tag text would add columns or lines to output that is split at tabs.
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

// The keys of the MPEG texts, in text order.
constexpr const char* kMpegKeys[structszMpgHeader::TextCount]
    = { "file_size", "header_position", "length", "version_layer", "bitrate", "frames", "sample_rate", "mode", "crc",
          "copyright", "original", "emphasis", "no_audio" };

// The MPEG facts as numbers; null where the file has no audio.
QJsonObject facts(const structszMpgHeader& m)
{
    QJsonObject out;
    // The size is given even without audio, so it bypasses the null rule below. A double holds
    // whole numbers exactly up to 2^53.
    out.insert(QStringLiteral("size_bytes"), double(m.fileSize));
    const bool audio = m.hasAudio();
    // The key is inserted even when the value is null, so objects with and without audio have the
    // same set of keys.
    auto number = [&](const char* key, double value) {
        out.insert(QLatin1String(key), audio ? QJsonValue(value) : QJsonValue(QJsonValue::Null));
    };
    number("header_position", double(m.headerPosition));
    number("length_seconds", m.lengthSeconds);
    number("bitrate_kbps", m.bitrate);
    number("sample_rate_hz", m.sampleRate);
    number("frames", double(m.frames));
    out.insert(QStringLiteral("vbr"), audio ? QJsonValue(m.vbr) : QJsonValue(QJsonValue::Null));
    // 1, 2 or 2.5; layer 1 to 3; channel mode 0 stereo, 1 joint stereo,
    // 2 dual channel, 3 mono.
    static const double versions[4] = { 2.5, 0, 2, 1 };
    // The bits are an index: 3 gives version 1, 2 gives 2, and 0 gives 2.5. The mask keeps the
    // index inside the four entries.
    number("version", versions[m.versionBits & 3]);
    // The bits count downwards: 3 is layer 1, 2 is layer 2, 1 is layer 3.
    number("layer", 4 - (m.layerBits & 3));
    number("mode", m.channelMode & 3);
    return out;
}

QJsonArray framesJson(const QList<FrameSummary>& frames)
{
    QJsonArray out;
    for (const FrameSummary& f : frames)
        out.append(QJsonObject {
            { QStringLiteral("id"), f.id },
            { QStringLiteral("name"), f.name },
            { QStringLiteral("description"), f.description },
            { QStringLiteral("language"), f.language },
            { QStringLiteral("text"), f.text },
        });
    return out;
}

QJsonObject readReport(const QString& path, const LoadedFile& f)
{
    QJsonObject report = fileReport(path, f.status);
    // noTag is a "missing" flag, so it is turned round: 0 becomes "tag": true. noLyrics and
    // noPicture below work the same way.
    QJsonObject v1 { { QStringLiteral("tag"), f.v1.noTag == 0 } };
    QJsonObject v2 {
        { QStringLiteral("tag"), f.v2.noTag == 0 },
        { QStringLiteral("lyrics"), f.v2.noLyrics == 0 },
        { QStringLiteral("picture"), f.v2.noPicture == 0 },
    };
    // One pass over the field table fills both objects. v1Text is a pointer to a member of the
    // ID3v1 record; where it is null, the field has no ID3v1 text and its key appears under "v2"
    // only.
    for (const TagFieldInfo& info : kTagFields) {
        const QString key = QString::fromLatin1(info.key);
        if (info.v1Text)
            v1.insert(key, (f.v1.*info.v1Text).toQString());
        v2.insert(key, fieldText(f.v2, info.field).toQString());
    }
    report.insert(QStringLiteral("v1"), v1);
    report.insert(QStringLiteral("v2"), v2);
    QJsonObject mpeg;
    // Text i gets key i, so the order of kMpegKeys has to follow the order of the MPEG texts.
    for (int i = 0; i < structszMpgHeader::TextCount; ++i)
        mpeg.insert(QLatin1String(kMpegKeys[i]), f.mpeg.text(i));
    report.insert(QStringLiteral("mpeg"), mpeg);
    report.insert(QStringLiteral("facts"), facts(f.mpeg));
    return report;
}

int runRead(const Invocation& inv, Console& console)
{
    if (inv.positional.isEmpty()) {
        console.err(QStringLiteral("zurerudiz-cli read: no file given"));
        return ExitUsage;
    }
    // The result is not used here, the call is made for its effect. It stands before the loop so
    // that every file is read under the same settings.
    commandSettings(inv, console); // the code page of ID3v1 texts
    const bool withFrames = inv.has(QStringLiteral("frames"));
    bool anyError = false;
    // One record serves all paths and is filled again on each turn, so the output of a path has to
    // be finished before the next load.
    LoadedFile f;
    for (const QString& path : inv.positional) {
        loadFileRecords(path, f);
        anyError = anyError || !f.status.isOk();
        // No skip after a failure: the output below still runs, so each path gets its line or
        // object, with the status in it.
        if (!f.status.isOk())
            console.err(QStringLiteral("zurerudiz-cli read: ") + shownPath(path) + QStringLiteral(": ")
                + f.status.GetStatusText());
        QList<FrameSummary> frames;
        // Without an ID3v2 tag the list stays empty, which gives "frames": [] in JSON and no
        // indented lines in text.
        if (withFrames && f.v2.noTag == 0) {
            // Caught inside the loop, so a file whose frames cannot be read costs only its own
            // frame list and the remaining paths are still handled.
            try {
                frames = readFrameSummaries(path);
            } catch (const FileException& e) {
                console.err(QStringLiteral("zurerudiz-cli read: ") + shownPath(path) + QStringLiteral(": ")
                    + QString::fromLocal8Bit(e.what()));
                anyError = true;
            }
        }
        if (console.json) {
            QJsonObject report = readReport(path, f);
            if (withFrames)
                report.insert(QStringLiteral("frames"), framesJson(frames));
            console.out(jsonLine(report));
            console.endRecord();
            continue;
        }
        // The order of the cells is the output format: path, seven ID3v1 texts and their flag,
        // seven ID3v2 texts and three flags, status, thirteen MPEG texts, 33 in all. A cell put in
        // between would shift the columns after it for scripts.
        QStringList cells;
        cells << displayPath(path);
        cells << f.v1.title << f.v1.artist << f.v1.album << f.v1.year << f.v1.comment << f.v1.track << f.v1.genre;
        cells << QString::number(f.v1.noTag);
        cells << f.v2.title << f.v2.artist << f.v2.album << f.v2.year << f.v2.comment << f.v2.track << f.v2.genre;
        cells << QString::number(f.v2.noLyrics) << QString::number(f.v2.noPicture) << QString::number(f.v2.noTag);
        cells << f.status.GetStatusText();
        for (int i = 0; i < structszMpgHeader::TextCount; ++i)
            cells << f.mpeg.text(i);
        // Runs over the finished row, so the path and the status text are cleaned as well as the
        // tags.
        for (QString& c : cells)
            c = field(c);
        console.outLine(cells.join(QLatin1Char('\t')));
        // Then one indented line per frame: id, name, description,
        // language, text.
        for (const FrameSummary& fr : frames) {
            QStringList parts { fr.id, fr.name, fr.description, fr.language, fr.text };
            for (QString& c : parts)
                c = field(c);
            // The leading tab leaves the first cell empty, which tells a frame line from a file
            // line.
            console.outLine(QLatin1Char('\t') + parts.join(QLatin1Char('\t')));
        }
    }
    return anyError ? ExitFailed : ExitOk;
}

const Registrar registrar({
    QStringLiteral("read"),
    10,
    QStringLiteral("[--frames] FILE..."),
    QStringLiteral("Prints one line per file: its name, the seven ID3v1.1 texts (title, artist, album, year, "
                   "comment, track, genre), the ID3v1.1 no-tag flag, the seven ID3v2.x texts, the no-lyrics, "
                   "no-picture and no-tag flags, the status, and the thirteen MPEG texts, separated by tabs. "
                   "With --json: one object per file, with the MPEG facts as numbers in \"facts\"."),
    {
        { QStringLiteral("frames"), false, {},
            QStringLiteral("also list every ID3v2 frame: after the file's line one line per frame, a tab first (id, "
                           "name, description, language, text or a summary of binary data); with --json a "
                           "\"frames\" list") },
    },
    runRead,
    true,
});

} // namespace

} // namespace zr::cli
