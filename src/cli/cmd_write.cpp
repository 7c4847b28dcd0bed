// write: Write Tags with the fields given on the command line ticked.
#include "BatchCli.h"

#include "commands/WriteTags.h"
#include "tags/Genres.h"
#include "tags/Id3v2Tag.h"

namespace zr::cli {

namespace {

// Has to stand above the registrar: objects at namespace scope in one file are built from top to
// bottom, and the registrar reads this string while it is being built.
const QString kCommand = QStringLiteral("write");

// The ID3v1.1 track: a number from 0 to 255 (empty clears to 0).
bool isV1Track(const QString& text)
{
    if (text.isEmpty())
        return true;
    bool ok = false;
    const int n = text.toInt(&ok);
    // toInt alone also takes a sign and blanks around the number, so "+5" would pass as 5. The
    // digit test refuses it, and the range test below refuses "300".
    for (QChar c : text)
        ok = ok && c.isDigit();
    return ok && n >= 0 && n <= 255;
}

// Fills the editor values of both tabs from the options; false with a
// message on a value the ID3v1.1 editor would not take.
bool buildRequest(const Invocation& inv, WriteTagsRequest& r, QString& error)
{
    // Both sets start empty, so a field that is not named on the command line is not ticked and
    // keeps its value in the file.
    r.v1.fields = FieldSet::none();
    r.v2.fields = FieldSet::none();
    bool any = false;
    QStringList options;
    for (const TagFieldInfo& info : kTagFields) {
        const QString name = QString::fromLatin1(info.key);
        // Collects the name of every field, given or not, for the message at the end that lists
        // the choices.
        options << QStringLiteral("--") + name;
        if (!inv.has(name))
            continue;
        any = true;
        const QString value = inv.value(name);
        // A field without an ID3v1 text has no place in the ID3v1.1 tag, so it is an error there
        // and not dropped without a word.
        if (!info.v1Text && inv.tagVersion != 2) {
            error = QStringLiteral("--%1 is a field of the ID3v2.x tag only: give --v2").arg(name);
            return false;
        }
        r.v1.fields.set(info.field, info.v1Text != nullptr);
        r.v2.fields.set(info.field, true);
        // Both versions get the same value, whichever is written; runWrite picks the part later.
        r.v1[info.field] = r.v2[info.field] = value;
        // The rules check only what the chosen tag version demands: the year form matters for
        // ID3v2.x, the genre name and the track number for ID3v1.1.
        switch (info.rule) {
        case FieldRule::Year:
            // An empty year passes, because an empty value means that the field is to be cleared.
            if (inv.tagVersion == 2 && !value.isEmpty() && !Id3v2Tag::isYearText(value)) {
                error = QStringLiteral("--year \"%1\" is not a year or a date (2004, 2004-05-06, 2004-05-06T12:30)")
                            .arg(value);
                return false;
            }
            break;
        // Only the ID3v1 value is replaced by "Other"; the ID3v2 value stays empty, which clears
        // the field there.
        case FieldRule::Genre:
            // An empty genre is "Other", as the editor's "Empty" leaves it.
            if (value.isEmpty())
                r.v1[info.field] = GenreName(kGenreOther);
            else if (inv.tagVersion != 2 && GenreIndex(value) < 0) {
                error = QStringLiteral("--genre \"%1\" is not a name of the ID3v1 genre list (letter case counts, "
                                       "e.g. \"Rock\", \"Hip-Hop\")")
                            .arg(value);
                return false;
            }
            break;
        case FieldRule::Track:
            if (inv.tagVersion != 2 && !isV1Track(value)) {
                error = QStringLiteral("--track \"%1\" is not a number from 0 to 255 (an ID3v1.1 track is one byte)")
                            .arg(value);
                return false;
            }
            break;
        case FieldRule::Text:
        case FieldRule::Comment:
            break;
        }
    }
    // Without a field there is nothing to write, so the call is refused before any file is
    // touched.
    if (!any) {
        error = QStringLiteral("give at least one of ") + options.join(QStringLiteral(", "));
        return false;
    }
    return true;
}

int runWrite(const Invocation& inv, Console& console)
{
    WriteTagsRequest request;
    QString error;
    if (!buildRequest(inv, request, error)) {
        console.err(QStringLiteral("zurerudiz-cli write: ") + error);
        return ExitUsage;
    }
    return runBatchOverPaths(inv, console, [&](BatchContext& c) {
        // Each batch works on its own copy, since the part and the time setting come from its
        // context. The shared request stays as the options built it.
        WriteTagsRequest r = request;
        r.part = fieldsOf(c.list);
        r.preserveTimes = c.settings.prefs.preserveTime;
        return WriteTags(c.workspace, r);
    });
}

OptionInfo fieldOption(const char* name, const char* valueName, const char* help)
{
    return { QString::fromLatin1(name), true, QString::fromLatin1(valueName), QString::fromLatin1(help) };
}

// The seven fields of both tag versions, then one option per ID3v2.x field
// of the field table.
QList<OptionInfo> writeOptions()
{
    // The names here have to equal the keys in kTagFields, because buildRequest looks each option
    // up by info.key.
    QList<OptionInfo> options {
        fieldOption("title", "T", "title"),
        fieldOption("artist", "A", "artist"),
        fieldOption("album", "B", "album"),
        fieldOption("year", "Y", "year: --v2 also a date, 2004-05-06 (day and month go to TDAT)"),
        fieldOption("comment", "C", "comment (--v2: an empty one removes only comments without description)"),
        fieldOption("track", "N", "track: --v1 a number 0 to 255, --v2 any text such as 3/12"),
        fieldOption("genre", "G", "genre: --v1 a name of the genre list (\"\" gives Other), --v2 any text"),
    };
    for (const TagFieldInfo& info : kTagFields) {
        // Fields with an ID3v1 text are in the list above already, and adding them here would
        // offer them twice. A new ID3v2-only row of the table gets its option without a change
        // here.
        if (info.v1Text)
            continue;
        options << OptionInfo { QString::fromLatin1(info.key), true, QStringLiteral("TEXT"),
            QStringLiteral("%1, with --v2 only (the %2 frame, the text as it is)")
                .arg(QString::fromLatin1(info.caption).toLower(), QString::fromLatin1(info.frameId)) };
    }
    return options;
}

QString writeUsage()
{
    QString usage
        = QStringLiteral("[--title T] [--artist A] [--album B] [--year Y] [--comment C] [--track N] [--genre G]");
    // Uses the same test as writeOptions, so that the usage line and the option list name the same
    // fields.
    for (const TagFieldInfo& info : kTagFields)
        if (!info.v1Text)
            usage += QStringLiteral(" [--%1 TEXT]").arg(QString::fromLatin1(info.key));
    return usage + QStringLiteral(" PATH...");
}

const Registrar registrar({
    kCommand,
    30,
    writeUsage(),
    QStringLiteral("writes the given fields into the ID3v1.1 tag (--v2: the ID3v2.x tag) of every file; fields not "
                   "given stay as they are, an empty value clears the field; ID3v1.1 texts are cut to their field"),
    writeOptions(),
    &runWrite,
    true,
});

} // namespace

} // namespace zr::cli
