// write: Write Tags with the fields given on the command line ticked.
#include "BatchCli.h"

#include "commands/WriteTags.h"
#include "tags/Genres.h"
#include "tags/Id3v2Tag.h"

namespace zr::cli {

namespace {

const QString kCommand = QStringLiteral("write");

// The field options, in the order of the editors' check boxes.
struct FieldOption {
    const char* name;
    TagField field;
};
constexpr FieldOption kFieldOptions[] = {
    { "title", TagField::Title },
    { "artist", TagField::Artist },
    { "album", TagField::Album },
    { "year", TagField::Year },
    { "comment", TagField::Comment },
    { "genre", TagField::Genre },
    { "track", TagField::Track },
};

// The ID3v1.1 track: a number from 0 to 255 (empty clears to 0).
bool parseV1Track(const QString& text, int& track)
{
    if (text.isEmpty()) {
        track = 0;
        return true;
    }
    bool ok = false;
    const int n = text.toInt(&ok);
    for (QChar c : text)
        ok = ok && c.isDigit();
    if (!ok || n < 0 || n > 255)
        return false;
    track = n;
    return true;
}

// Fills the editor values of both tabs from the options; false with a
// message on a value the ID3v1.1 editor would not take.
bool buildRequest(const Invocation& inv, WriteTagsRequest& r, QString& error)
{
    r.v1.fields = FieldSet::none();
    r.v2.fields = FieldSet::none();
    bool any = false;
    for (const FieldOption& o : kFieldOptions) {
        const QString name = QString::fromLatin1(o.name);
        if (!inv.has(name))
            continue;
        any = true;
        const QString value = inv.value(name);
        r.v1.fields.set(o.field, true);
        r.v2.fields.set(o.field, true);
        switch (o.field) {
        case TagField::Title:
            r.v1.title = r.v2.title = value;
            break;
        case TagField::Artist:
            r.v1.artist = r.v2.artist = value;
            break;
        case TagField::Album:
            r.v1.album = r.v2.album = value;
            break;
        case TagField::Year:
            r.v1.year = r.v2.year = value;
            if (inv.tagVersion == 2 && !value.isEmpty() && !Id3v2Tag::isYearText(value)) {
                error = QStringLiteral("--year \"%1\" is not a year or a date (2004, 2004-05-06, 2004-05-06T12:30)").arg(value);
                return false;
            }
            break;
        case TagField::Comment:
            r.v1.comment = r.v2.comment = value;
            break;
        case TagField::Genre:
            r.v2.genre = value;
            // An empty genre is "Other", as the editor's "Empty" leaves it.
            r.v1.genre = value.isEmpty() ? kGenreOther : GenreIndex(value);
            if (inv.tagVersion != 2 && r.v1.genre < 0) {
                error = QStringLiteral("--genre \"%1\" is not a name of the ID3v1 genre list (letter case counts, "
                                       "e.g. \"Rock\", \"Hip-Hop\")")
                            .arg(value);
                return false;
            }
            break;
        case TagField::Track:
            r.v2.track = value;
            if (!parseV1Track(value, r.v1.track) && inv.tagVersion != 2) {
                error = QStringLiteral("--track \"%1\" is not a number from 0 to 255 (an ID3v1.1 track is one byte)").arg(value);
                return false;
            }
            break;
        }
    }
    if (!any) {
        error = QStringLiteral("give at least one of --title, --artist, --album, --year, --comment, --genre, --track");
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

const Registrar registrar({
    kCommand,
    30,
    QStringLiteral("[--title T] [--artist A] [--album B] [--year Y] [--comment C] [--track N] [--genre G] PATH..."),
    QStringLiteral("writes the given fields into the ID3v1.1 tag (--v2: the ID3v2.x tag) of every file; fields not "
                   "given stay as they are, an empty value clears the field; ID3v1.1 texts are cut to their field"),
    {
        fieldOption("title", "T", "title"),
        fieldOption("artist", "A", "artist"),
        fieldOption("album", "B", "album"),
        fieldOption("year", "Y", "year: --v2 also a date, 2004-05-06 (day and month go to TDAT)"),
        fieldOption("comment", "C", "comment (--v2: an empty one removes only comments without description)"),
        fieldOption("track", "N", "track: --v1 a number 0 to 255, --v2 any text such as 3/12"),
        fieldOption("genre", "G", "genre: --v1 a name of the genre list (\"\" gives Other), --v2 any text"),
    },
    &runWrite,
    true,
});

} // namespace

} // namespace zr::cli
