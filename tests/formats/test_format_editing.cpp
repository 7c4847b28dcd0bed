/*
 * Checks how format texts are edited beside a caret, how the list of stored formats changes, and
 * how a format is explained on an example path. The editing tests write text and caret as one
 * string with a bar, turn it into an EditText, call the function and turn the result back, so one
 * comparison covers both. The list functions change the given QStringList in place and return the
 * index to select, which makes the order of calls matter within a test. The example tests compare
 * the finished sentences shown to the user.
 */
#include "QtPrinters.h"
#include "commands/FormatExamples.h"
#include "formats/FormatEditing.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {

// A text typed with "|" marking the caret.
EditText typed(const QString& withCaret)
{
    // Without a bar indexOf gives -1 and the caret goes to the end of the text. Only the first bar
    // is taken out, so a second one would stay as text.
    EditText e;
    e.caret = withCaret.indexOf(QLatin1Char('|'));
    e.text = withCaret;
    if (e.caret >= 0)
        e.text.remove(e.caret, 1);
    else
        e.caret = e.text.size();
    return e;
}

// The inverse of typed(). The caret must lie within the text: QString::insert past the end pads
// with spaces, which would then appear in the comparison.
QString shown(const EditText& e)
{
    QString s = e.text;
    s.insert(e.caret, QLatin1Char('|'));
    return s;
}

} // namespace

TEST(FilenameShorthand, EachShorthandBecomesItsTokenAndTicksItsBox)
{
    // The checked list is compared in order, so it has to follow the token codes and not the
    // places in the text.
    struct Case {
        const char* typed;
        const char* expected;
        QList<TokenCode> checked;
    };
    // The caret moves with the text that grows before it. In "*1|*1" it stands at 2, the first
    // "*1" becomes the eight characters of "<Artist>", and the caret ends at 8, still before the
    // second "*1".
    const Case cases[] = {
        { "*1|", "<Artist>|", { TokenCode::Artist } },
        { "<Artist> - *2|", "<Artist> - <Title>|", { TokenCode::Title } },
        { "*3|", "<Album>|", { TokenCode::Album } },
        { "*4|", "<Year>|", { TokenCode::Year } },
        { "*5|", "<Comment>|", { TokenCode::Comment } },
        { "*6|. <Title>", "<Track>|. <Title>", { TokenCode::Track } },
        { "<Track> *0|", "<Track> <Ignore>|", {} },
        // Pasted at once: all are replaced, in code order; the caret stays at the end.
        { "*2 - *1|", "<Title> - <Artist>|", { TokenCode::Artist, TokenCode::Title } },
        // Only the first of each; "*7" and "*8" mean nothing in a file name.
        { "*1*1 *7 *8|", "<Artist>*1 *7 *8|", { TokenCode::Artist } },
        { "*1|*1", "<Artist>|*1", { TokenCode::Artist } },
        { "no shorthand|", "no shorthand|", {} },
    };
    for (const Case& c : cases) {
        // A new list for each case, so that ticks from an earlier case can't be counted here.
        QList<TokenCode> checked;
        const EditText out = ReplaceFilenameShorthand(typed(QString::fromUtf8(c.typed)), &checked);
        EXPECT_EQ(shown(out), QString::fromUtf8(c.expected)) << c.typed;
        EXPECT_EQ(checked, c.checked) << c.typed;
    }
}

TEST(DirectoryShorthand, TokensAndCurrentFolderMovedToTheFront)
{
    // For "*8" the shorthand and an existing placeholder with its slash are taken out, then
    // "<Current Folder>/" goes in front. A text that began with "/music/" therefore ends up with
    // two slashes after the placeholder; the path itself is not tidied.
    const std::pair<const char*, const char*> cases[] = {
        { "*1|", "<Artist>|" },
        { "*3|", "<Album>|" },
        { "*4|", "<Year>|" },
        { "*5|", "<Comment>|" },
        { "*7|", "<Genre>|" },
        { "*0|", "<Ignore>|" },
        // Title and track are not directory shorthand.
        { "*2*6|", "*2*6|" },
        // "*8" anywhere puts the placeholder first, replacing the one there.
        { "<Artist>/*8|", "<Current Folder>/<Artist>/|" },
        { "<Current Folder>/<Artist>/*8|", "<Current Folder>/<Artist>/|" },
        { "/music/<Artist>/<Current Folder>/*8|", "<Current Folder>//music/<Artist>/|" },
        // A placeholder written on Windows is the one replaced.
        { "<Current Folder>\\<Album>\\*8|", "<Current Folder>/<Album>\\|" },
    };
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(shown(ReplaceDirectoryShorthand(typed(QString::fromUtf8(in)))), QString::fromUtf8(expected)) << in;
}

TEST(FormatEditText, InsertAndRemoveKeepTheCaretInPlace)
{
    // The caret ends behind the inserted text: 8 plus the three characters of " - " gives 11.
    EXPECT_EQ(shown(InsertAtCaret(typed("<Artist>| <Album>"), " - ")), "<Artist> - | <Album>");
    // Unticking a box removes the first such token only.
    EXPECT_EQ(shown(RemoveFirst(typed("<Title> - <Title>|"), "<Title>")), " - <Title>|");
    // A token that isn't there leaves both text and caret alone.
    EXPECT_EQ(shown(RemoveFirst(typed("<Artist>|"), "<Title>")), "<Artist>|");
    // An empty search text would match at position 0, yet nothing may change.
    EXPECT_EQ(shown(RemoveFirst(typed("a|b"), "")), "a|b");
}

// The three placements run on the same EditText, each starting from the result before it. The last
// argument must name the root put there by the previous step, or that root would not be recognised
// as the part to replace. The caret ends right behind the new root, even when it began at the end
// of the text.
TEST(FormatEditText, RootsReplaceThePlaceholderAndThePreviousRoot)
{
    // Use Folder on the default format replaces the placeholder.
    EditText e = PlaceDirectoryRoot(typed("<Current Folder>/<Artist>/<Album>/|"), "/music/", "");
    EXPECT_EQ(shown(e), "/music/|<Artist>/<Album>/");
    // A second folder replaces the first.
    e = PlaceDirectoryRoot(e, "/data/songs/", "/music/");
    EXPECT_EQ(shown(e), "/data/songs/|<Artist>/<Album>/");
    // The "<Current Folder>" button puts the placeholder back.
    e = PlaceDirectoryRoot(e, "<Current Folder>/", "/data/songs/");
    EXPECT_EQ(shown(e), "<Current Folder>/|<Artist>/<Album>/");

    // A root ends in exactly one slash, so levels can be appended directly. "/" is already
    // complete, and an empty folder stays empty because a slash would turn it into the file system
    // root.
    EXPECT_EQ(FolderAsRoot("/music"), "/music/");
    EXPECT_EQ(FolderAsRoot("/music///"), "/music/");
    EXPECT_EQ(FolderAsRoot("/"), "/");
    EXPECT_EQ(FolderAsRoot(""), "");
}

TEST(StoredFormats, StoreIgnoresLetterCaseAndPutsNewLinesFirst)
{
    // The returned index is where the line now stands. A line already present in other letter case
    // is neither added nor moved, and its stored spelling stays, as the final list comparison
    // shows.
    QStringList lines { "<Artist> - <Title>", "<Track>. <Title>" };
    EXPECT_EQ(storedlist::store(lines, "<artist> - <title>"), 0);
    EXPECT_EQ(storedlist::store(lines, "<TRACK>. <TITLE>"), 1);
    EXPECT_EQ(lines.size(), 2);
    // A new line goes to index 0 and pushes the others down by one.
    EXPECT_EQ(storedlist::store(lines, "<Album>"), 0);
    EXPECT_EQ(lines, (QStringList { "<Album>", "<Artist> - <Title>", "<Track>. <Title>" }));
}

TEST(StoredFormats, DeleteSelectsTheLineAboveOrTheNewFirst)
{
    struct Case {
        QStringList lines;
        int index;
        QStringList after;
        int selected;
    };
    // Deleting index 2 of three selects 1, the line above; deleting index 0 selects 0, the line
    // that moved up. When nothing is left, or the index is outside the list, the result is -1, and
    // in the latter case the list is untouched.
    const Case cases[] = {
        { { "a", "b", "c" }, 0, { "b", "c" }, 0 },
        { { "a", "b", "c" }, 1, { "a", "c" }, 0 },
        { { "a", "b", "c" }, 2, { "a", "b" }, 1 },
        { { "a" }, 0, {}, -1 },
        { { "a" }, 3, { "a" }, -1 },
        { {}, -1, {}, -1 },
    };
    // Copied by value because remove() changes the list it is given, while the cases are const.
    for (Case c : cases) {
        EXPECT_EQ(storedlist::remove(c.lines, c.index), c.selected) << c.index;
        EXPECT_EQ(c.lines, c.after);
    }
}

TEST(StoredFormats, MovesWrapAround)
{
    // Wrapping shifts the whole list instead of swapping its two ends: moving "a" up from 0 gives
    // b, c, a and not c, b, a. The return value is the moved line's new index, so the selection
    // can follow it.
    QStringList lines { "a", "b", "c" };
    EXPECT_EQ(storedlist::moveUp(lines, 0), 2);
    EXPECT_EQ(lines, (QStringList { "b", "c", "a" }));
    EXPECT_EQ(storedlist::moveDown(lines, 2), 0);
    EXPECT_EQ(lines, (QStringList { "a", "b", "c" }));
    EXPECT_EQ(storedlist::moveUp(lines, 2), 1);
    EXPECT_EQ(lines, (QStringList { "a", "c", "b" }));
    EXPECT_EQ(storedlist::moveDown(lines, 0), 1);
    EXPECT_EQ(lines, (QStringList { "c", "a", "b" }));
    // An index outside the list gives -1.
    EXPECT_EQ(storedlist::moveDown(lines, 5), -1);
    EXPECT_EQ(storedlist::moveUp(lines, -1), -1);
    // With a single line the wrap lands on the same index, so 0 is a valid result here and not a
    // failure.
    QStringList one { "x" };
    EXPECT_EQ(storedlist::moveUp(one, 0), 0);
    EXPECT_EQ(storedlist::moveDown(one, 0), 0);
}

TEST(FormatExamples, FilenameFitsOrSaysWhyNot)
{
    EXPECT_EQ(FilenameFormatExample("<Artist> - <Title>", "/m/Band - Song.mp3"),
        QString::fromUtf8("<Artist> = \u201cBand\u201d, <Title> = \u201cSong\u201d"));
    // The ignored part is matched but not shown: "Band" is used up by "<Ignore>", and the last
    // token takes the rest, "Song - Live", including its separator.
    EXPECT_EQ(FilenameFormatExample("<Track>. <Ignore> - <Title>", "/m/01. Band - Song - Live.mp3"),
        QString::fromUtf8("<Track> = \u201c01\u201d, <Title> = \u201cSong - Live\u201d"));
    EXPECT_EQ(FilenameFormatExample("<Artist> - <Title>", "/m/Song.mp3"),
        QString::fromUtf8("\u201cSong\u201d does not fit this format: nothing is taken from it"));
    // The parser's messages are joined with " / " in the order they were raised.
    EXPECT_EQ(FilenameFormatExample("<Artist><Title>", "/m/a.mp3"),
        "Not valid: A Null(empty) Separator has been used / Invalid Format");
}

TEST(FormatExamples, DirectoryLevelsOfTheFile)
{
    // Folders are paired with levels from the root "/m/" downwards. The format has two levels, so
    // "CD1" has no partner and is left out of the answer.
    EXPECT_EQ(DirectoryFormatExample("/m/<Artist>/<Year> - <Album>/", "/m/Band/2001 - Album/CD1/s.mp3"),
        QString::fromUtf8("\u201cBand\u201d: <Artist> = \u201cBand\u201d\n"
                          "\u201c2001 - Album\u201d: <Year> = \u201c2001\u201d, <Album> = \u201cAlbum\u201d"));
    // "Band" lies at the right level but lacks the " - " separator, which is reported for that
    // folder alone.
    EXPECT_EQ(DirectoryFormatExample("/m/<Year> - <Album>/", "/m/Band/s.mp3"),
        QString::fromUtf8("\u201cBand\u201d: does not fit its level"));
    EXPECT_EQ(DirectoryFormatExample("/other/<Artist>/", "/m/Band/s.mp3"),
        "No folder of this file lies at a level of this format: nothing is taken");
    // Only the start is compared, so the wording of the directory parser's message may change
    // freely.
    EXPECT_TRUE(DirectoryFormatExample("/m:x/<Artist>/", "/m/Band/s.mp3").startsWith("Not valid: "));
}
