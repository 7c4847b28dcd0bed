// Finding rows: the filter a user types over a list.
#include "WorkspaceFixtures.h"

#include "workspace/RowFilter.h"

#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// Four files: the file names of the rows a filter keeps.
QStringList kept(ListKind kind, const QString& text)
{
    // The workspace is built anew on each call, so no filter result depends on an earlier one.
    RecordingFrontEnd fe;
    Workspace ws(fe);
    auto file = [](const char* path, const char* artist, const char* album, const char* year) {
        RecordInfo r;
        r.path = QString::fromUtf8(path);
        r.artist = QString::fromUtf8(artist);
        r.album = QString::fromUtf8(album);
        r.year = QString::fromUtf8(year);
        r.title = QStringLiteral("Song");
        return r;
    };
    adopt(ws,
        {
            file("/m/beatles - help.mp3", "The Beatles", "Help!", "1965"),
            file("/m/Abbey.mp3", "The BEATLES", "Abbey Road", "1969"),
            file("/m/stones.mp3", "Rolling Stones", "", "1969"),
            file("/m/3:45 live.mp3", "Various", "Live 1999", "1999"),
        });
    const FileList& list = ws.list(kind);
    const std::optional<RowFilter> filter = RowFilter::parse(kind, text);
    // A refused filter returns a marker text, which keeps it apart from a valid filter that
    // matches no row and returns an empty list.
    if (!filter)
        return { QStringLiteral("<refused>") };
    QStringList names;
    for (int row : filter->matchingRows(list))
        names << list.fileAt(row).path.fileName;
    // Sorting frees the expected names from the list's own order. This sort minds case, so digits
    // come first, then capitals, then small letters.
    names.sort();
    return names;
}

} // namespace

TEST(Filter, KeepsTheRowsThatMatchEveryWord)
{
    struct Case {
        const char* text;
        QStringList names;
    };
    // Words are joined by and, and each may match in a different column: BEATLES 1969 finds the
    // artist and the year of Abbey.mp3, while the 1965 file fails on the second word. Matching is
    // by part of the text, so year:196 takes 1965 and 1969 but not 1999.
    const Case cases[] = {
        { "", { "3:45 live.mp3", "Abbey.mp3", "beatles - help.mp3", "stones.mp3" } },
        { "   ", { "3:45 live.mp3", "Abbey.mp3", "beatles - help.mp3", "stones.mp3" } },
        // Any column, any case: the artist of one, the file name of another.
        { "beatles", { "Abbey.mp3", "beatles - help.mp3" } },
        { "BEATLES 1969", { "Abbey.mp3" } },
        // A column's own text only.
        { "artist:beatles", { "Abbey.mp3", "beatles - help.mp3" } },
        { "year:196", { "Abbey.mp3", "beatles - help.mp3", "stones.mp3" } },
        { "Year:1969 artist:stones", { "stones.mp3" } },
        { "filename:abbey", { "Abbey.mp3" } },
        // An empty cell.
        { "album:", { "stones.mp3" } },
        // A phrase in quotes; a quoted word with a colon is text.
        { "\"abbey road\"", { "Abbey.mp3" } },
        { "\"3:45\"", { "3:45 live.mp3" } },
        { "artist:\"the beatles\"", { "Abbey.mp3", "beatles - help.mp3" } },
        // A colon after something that is no name is text too.
        { "3:45", { "3:45 live.mp3" } },
        { "nothing-like-it", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kept(ListKind::V2, QString::fromUtf8(c.text)), c.names) << c.text;
}

TEST(Filter, AMistypedColumnIsSaidNotSearched)
{
    QString error;
    EXPECT_FALSE(RowFilter::parse(ListKind::V2, QStringLiteral("artst:beatles"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("artst"))) << error.toStdString();
    // The message also offers the real column name, not only the mistyped word.
    EXPECT_TRUE(error.contains(QStringLiteral("Artist"))) << error.toStdString();
    // The refusal does not depend on the text after the colon: "artst:" is turned down too, and is
    // not taken as a search for empty cells.
    EXPECT_EQ(kept(ListKind::V1, QStringLiteral("artst:")), QStringList { QStringLiteral("<refused>") });
}

TEST(Filter, StatusFindsTheFilesThatFailed)
{
    RecordingFrontEnd fe;
    Workspace ws(fe);
    RecordInfo good, bad;
    good.path = QStringLiteral("/m/good.mp3");
    bad.path = QStringLiteral("/m/bad.mp3");
    adopt(ws, { good, bad });
    FileList& list = ws.list(ListKind::V1);
    // The lists are sorted by name, which puts bad.mp3 before good.mp3 although it was given
    // second, so the row is looked up by path.
    const int badRow = list.FindRowByPath(bad.path);
    // The status is changed after the files were adopted; the filter must see it, since it matches
    // the Status cell as it reads when matchingRows runs.
    list.fileAt(badRow).status = CErrorStatus(0, int(FileCause::AccessDenied));
    const std::optional<RowFilter> filter = RowFilter::parse(ListKind::V1, QStringLiteral("status:error"));
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->matchingRows(list), QList<int> { badRow });
}
