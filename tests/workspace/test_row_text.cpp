/*
 * Checks that RowText keeps a text unchanged and compares it correctly whether or not it fits
 * Latin-1, and that equal texts can end up sharing one block. The first tests work on single
 * values, then on a RowTextPool. The last one writes tagged MP3 files to a temporary folder, loads
 * them through a Workspace and looks for the same sharing in the loaded records.
 */
#include "WorkspaceFixtures.h"

#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "tags/RowText.h"

#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

TEST(RowText, EveryTextComesBackAsItWasStored)
{
    // The 70000 characters go past 65535, so a length held in 16 bits would come back as 4464.
    const QString cases[] = {
        QString(),
        QStringLiteral("Song"),
        QString::fromUtf8("Caf\xc3\xa9 \xc3\xbf"),            // Latin-1, above ASCII
        QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"),        // beyond Latin-1
        QString::fromUtf8("\xf0\x9f\x8e\xb5 note"),           // a surrogate pair
        QString(QChar(0xDC80)) + QStringLiteral("raw.mp3"),   // a lone surrogate (a name's stray byte)
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"), // an embedded NUL
        QString(70000, QChar(u'x')),
    };
    for (const QString& text : cases) {
        const RowText t(text);
        EXPECT_EQ(t.toQString(), text);
        EXPECT_EQ(t.size(), text.size());
        EXPECT_EQ(t.isEmpty(), text.isEmpty());
        EXPECT_TRUE(t == text);
        EXPECT_TRUE(text == t);
        EXPECT_FALSE(t == QString(text + QStringLiteral("!")));
    }
}

TEST(RowText, EqualityAndPrefixesDoNotDependOnTheStorage)
{
    const RowText latin(QStringLiteral("Beyonc\u00e9"));
    // One character above U+00FF is enough to make the whole text non-Latin-1, although its first
    // seven characters equal those of the other text.
    const RowText wide(QStringLiteral("Beyonc\u00e9 \u65e5"));
    EXPECT_TRUE(latin.isLatin1());
    EXPECT_FALSE(wide.isLatin1());
    EXPECT_FALSE(latin == wide);
    EXPECT_TRUE(latin == RowText(QStringLiteral("Beyonc\u00e9")));
    EXPECT_TRUE(latin == QLatin1String("Beyonc\xe9"));
    // Case folding has to reach beyond ASCII here: U+00C9 in the prefix must match U+00E9 in the
    // text.
    EXPECT_TRUE(wide.startsWith(QStringLiteral("beyonc\u00c9"), Qt::CaseInsensitive));
    EXPECT_TRUE(latin.startsWith(QStringLiteral("BEY"), Qt::CaseInsensitive));
    EXPECT_FALSE(latin.startsWith(QStringLiteral("BEY")));
    EXPECT_FALSE(latin.startsWith(QStringLiteral("Beyonc\u00e9 and more")));
    EXPECT_TRUE(RowText().startsWith(QString()));
}

TEST(RowText, CopiesAndPooledTextsShareOneBlock)
{
    RowText a(QStringLiteral("Artist"));
    RowText b(QStringLiteral("Artist"));
    EXPECT_FALSE(a.sharesWith(b));
    RowTextPool pool;
    // The pool meets "Artist" first through a; sharing b afterwards finds the equal text and moves
    // b onto the same block.
    pool.share(a);
    pool.share(b);
    EXPECT_TRUE(a.sharesWith(b));
    a = QStringLiteral("Another");
    // Replacing one text leaves the other untouched.
    EXPECT_EQ(b.toQString(), QStringLiteral("Artist"));
    // The copy must keep the text alive after b, the text it was copied from, is cleared.
    RowText c = b;
    b.clear();
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(c.toQString(), QStringLiteral("Artist"));
}

TEST(RowText, ALoadSharesTheTextsThatRepeat)
{
    TempDir dir;
    for (int i = 0; i < 4; ++i) {
        Id3v2Layout tag;
        tag.frames = { { "TIT2", textBody(QStringLiteral("Title %1").arg(i)) },
            { "TPE1", textBody(QStringLiteral("Band")) }, { "TALB", textBody(QStringLiteral("Album")) } };
        Id3v1Layout v1;
        // Matches the TIT2 text of the same file, so a title repeats between the two tags of one
        // file but not between files.
        v1.title = "Title " + QByteArray::number(i);
        v1.artist = "Band";
        v1.album = "Album";
        Mp3Layout file;
        file.leading = id3v2Tag(tag);
        file.id3v1 = id3v1Block(v1);
        dir.write(QStringLiteral("f%1.mp3").arg(i), mp3File(file));
    }
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setCurrentFolder(dir.path());
    ws.LoadFolder();
    ASSERT_EQ(ws.files().size(), 4);
    const LoadedFile& first = ws.files()[0];
    for (int i = 0; i < ws.files().size(); ++i) {
        const LoadedFile& f = ws.files()[i];
        // Compares across tag versions as well as files, so separate pools for v1 and v2, or one
        // pool per file, would fail here.
        EXPECT_TRUE(f.v2.artist.sharesWith(first.v1.artist));
        EXPECT_TRUE(f.v1.album.sharesWith(first.v2.album));
        EXPECT_TRUE(f.v2.title.sharesWith(f.v1.title));
        EXPECT_EQ(f.v2.title, f.v1.title);
        EXPECT_EQ(f.v2.artist, QStringLiteral("Band"));
    }
}
