/*
 * Checks the helpers that prepare a file action: a web address for an artist, album or title, a
 * program with its arguments, and the folder part of a path. Each test passes literal strings and
 * compares the returned value, so no browser or player is started. Input that gives nothing to act
 * on is expected to come back as an empty result.
 */
#include "commands/FileActions.h"

#include <gtest/gtest.h>

using namespace zr;

TEST(WebLookup, AddressOfEachKind)
{
    const CaseWords words = defaultCaseWords();
    struct Case {
        const char* host;
        LookupKind kind;
        const char* text;
        const char* address;
    } cases[] = {
        // Case-corrected, kind number and colon, blanks as "|" (sent as %7C).
        { "www.allmusic.com", LookupKind::Artist, "aurora lane",
            "https://www.allmusic.com/cg/amg.dll?p=amg&sql=1:Aurora%7CLane" },
        { "www.allmusic.com", LookupKind::Album, "POLAR NIGHTS",
            "https://www.allmusic.com/cg/amg.dll?p=amg&sql=2:Polar%7CNights" },
        { "www.allmusic.com", LookupKind::Title, "glass harbour",
            "https://www.allmusic.com/cg/amg.dll?p=amg&sql=3:Glass%7CHarbour" },
        // A tag cannot add query parameters or a fragment.
        { "www.allmusic.com", LookupKind::Artist, "Kestrel & Finch#x=1",
            "https://www.allmusic.com/cg/amg.dll?p=amg&sql=1:Kestrel%7C%26%7CFinch%23X%3D1" },
        // A host given with its scheme (and a slash) is used as it is.
        { "http://music.example/", LookupKind::Title, "x", "http://music.example/cg/amg.dll?p=amg&sql=3:X" },
        { "www.allmusic.com", LookupKind::Title, "", "" },
    };
    for (const Case& c : cases) {
        const QUrl url = webLookupAddress(QString::fromUtf8(c.host), c.kind, QString::fromUtf8(c.text), words);
        // Compared fully encoded, because other forms of a QUrl can show an escape decoded and
        // hide a wrong one.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), c.address) << c.text;
    }
}

TEST(Enqueue, CommandWordsThenEachPathAsOneArgument)
{
    // The second path holds blanks, a semicolon and a shell substitution, and must still arrive as
    // one unchanged argument.
    const QStringList paths = { QStringLiteral("/music/a b.mp3"), QStringLiteral("/music/$(rm -rf x);.mp3") };
    auto call = enqueueCall(QStringLiteral("audacious --enqueue"), paths);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->program, QStringLiteral("audacious"));
    EXPECT_EQ(call->arguments, QStringList({ QStringLiteral("--enqueue") }) + paths);

    // The quotes keep the blank inside the program's path; only the blank after them separates -q.
    call = enqueueCall(QStringLiteral("\"/opt/my player/play\" -q"), paths.mid(0, 1));
    ASSERT_TRUE(call);
    EXPECT_EQ(call->program, QStringLiteral("/opt/my player/play"));
    EXPECT_EQ(call->arguments, QStringList({ QStringLiteral("-q"), paths[0] }));

    EXPECT_FALSE(enqueueCall(QString(), paths));
    EXPECT_FALSE(enqueueCall(QStringLiteral("   "), paths));
    EXPECT_FALSE(enqueueCall(QStringLiteral("audacious"), {}));
}

TEST(OpenLocation, FolderOfAPath)
{
    // The slash stays on the folder, so a file in the root gives "/" and a bare name gives an
    // empty string.
    EXPECT_EQ(containingFolder(QStringLiteral("/music/Band/a.mp3")), QStringLiteral("/music/Band/"));
    EXPECT_EQ(containingFolder(QStringLiteral("/a.mp3")), QStringLiteral("/"));
    EXPECT_EQ(containingFolder(QStringLiteral("a.mp3")), QString());
}
