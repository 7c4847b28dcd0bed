// lyrics: Write Tags of the lyrics.
#include "BatchCli.h"

#include "commands/WriteTags.h"
#include "platform/File.h"
#include "platform/TextCodec.h"
#include "tags/Pictures.h"

#include <QStringDecoder>

namespace zr::cli {

namespace {

// A lyrics file: UTF-8 (a byte-order mark is dropped), else the legacy
// code page.
QString decodeLyrics(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Storing the result in a QString is what runs the decoder. The error flag below is meaningful
    // only afterwards, so the two steps cannot be swapped.
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // One invalid sequence sends the whole file through the legacy code page, not just the bad
    // bytes. A lone byte 0xE9 followed by a space is not valid UTF-8 and takes this way.
    return LegacyCodec::decode(bytes);
}

// --print FILE: the lyrics the lyrics page shows, as they are (UTF-8).
int printLyrics(const Invocation& inv, Console& console, const QString& prefix)
{
    // Printing reads a single file, so several paths, or a source of new lyrics, are refused
    // rather than ignored.
    if (inv.has(QStringLiteral("text")) || inv.has(QStringLiteral("file")) || inv.positional.size() != 1) {
        console.err(prefix + QStringLiteral("--print takes one FILE and no --text or --file"));
        return ExitUsage;
    }
    const QString& path = inv.positional.first();
    try {
        QString lyrics = readLyrics(path);
        // Ends the last line if the text does not do so itself. Empty lyrics stay empty, so a file
        // without any prints nothing, not a blank line, and still succeeds.
        if (!lyrics.isEmpty() && !lyrics.endsWith(QLatin1Char('\n')))
            lyrics += QLatin1Char('\n');
        console.out(lyrics);
    } catch (const FileException& e) {
        console.err(prefix + shownPath(path) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
        return ExitFailed;
    }
    return ExitOk;
}

int runLyrics(const Invocation& inv, Console& console)
{
    const QString prefix = QStringLiteral("zurerudiz-cli lyrics: ");
    // Has to come before the check for --text and --file, which would reject a print request for
    // having neither.
    if (inv.has(QStringLiteral("print")))
        return printLyrics(inv, console, prefix);
    const bool hasText = inv.has(QStringLiteral("text"));
    const bool hasFile = inv.has(QStringLiteral("file"));
    if (hasText == hasFile) {
        console.err(prefix + QStringLiteral("give exactly one of --text and --file"));
        return ExitUsage;
    }
    WriteTagsRequest request;
    // Limits the write to the lyrics part of the request.
    request.part = TagPart::Lyrics;
    if (hasText) {
        request.lyrics = inv.value(QStringLiteral("text"));
    } else {
        const QString path = inv.value(QStringLiteral("file"));
        try {
            const File file(path, File::Mode::Read);
            // Reads from offset 0 for the size taken at opening, so the text is complete in memory
            // before any tag is written.
            request.lyrics = decodeLyrics(file.readAt(0, std::size_t(file.sizeAtOpen())));
        } catch (const FileException& e) {
            console.err(prefix + QString::fromLocal8Bit(e.what()));
            // An unreadable lyrics file counts as a usage error because no PATH has been touched
            // yet; printLyrics returns ExitFailed for its own read errors.
            return ExitUsage;
        }
    }
    return runV2PageWrite(inv, console, request);
}

const Registrar registrar({
    QStringLiteral("lyrics"),
    37,
    QStringLiteral("(--text T | --file F) PATH... | --print FILE"),
    QStringLiteral("writes the lyrics into the ID3v2.x tag of every file, replacing its lyrics; blank lyrics "
                   "remove them; --print: prints the lyrics of one file"),
    {
        { QStringLiteral("text"), true, QStringLiteral("T"), QStringLiteral("the lyrics") },
        { QStringLiteral("file"), true, QStringLiteral("F"),
            QStringLiteral("a text file holding the lyrics (UTF-8, else the settings' code page)"), true },
        { QStringLiteral("print"), false, {}, QStringLiteral("print the lyrics of FILE on standard output") },
    },
    &runLyrics,
    true,
});

} // namespace

} // namespace zr::cli
