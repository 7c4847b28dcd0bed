// Failures in the middle of a batch: the failing file keeps its bytes and
// shows why; the files before and after it are written.
#include "CmdTagsFixtures.h"

#include "commands/CopyTags.h"
#include "commands/RemoveTags.h"
#include "commands/WriteTags.h"

#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

TEST(TagCommandFailures, AFileRemovedAfterLoadingFailsAlone)
{
    Loaded l;
    const QString a = l.write("a.mp3", mp3With({}, id3v1Titled("a")));
    const QString b = l.write("b.mp3", mp3With({}, id3v1Titled("b")));
    const QString c = l.write("c.mp3", mp3With({}, id3v1Titled("c")));
    l.load();
    ASSERT_TRUE(QFile::remove(b));
    WriteTagsRequest r;
    r.part = TagPart::Id3v1;
    r.v1.fields = FieldSet::none();
    r.v1.fields.set(TagField::Artist, true);
    r.v1[TagField::Artist] = QStringLiteral("Written");
    const BatchResult result = WriteTags(l.ws, r);
    EXPECT_EQ(result.succeeded, 2);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(v1Of(a).artist, "Written");
    EXPECT_EQ(v1Of(c).artist, "Written");
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_EQ(l.status(b), "ERROR: No such file or directory");
    EXPECT_EQ(l.status(a), "OK");
    // The failed file takes no step: 2 of 3.
    EXPECT_EQ(l.fe.lastStatus(), "Status: Mass Tagged 2 of 3 Files");
    // Its rows keep what they showed.
    EXPECT_EQ(l.filesRecords(ListKind::V1, b).v1.title, "b");
}

TEST(TagCommandFailures, AReadOnlyFolderFailsTheFilesThatNeedANewFile)
{
    Loaded l;
    const QByteArray tag = tag23({ { "TIT2", textBody(QStringLiteral("T")) } }, 0);
    const QString a = l.write("1/a.mp3", mp3With(tag));
    const QString b = l.write("2/b.mp3", mp3With(tag));
    const QString c = l.write("3/c.mp3", mp3With(tag));
    const QByteArray before = readAll(b);
    l.load(ListKind::V2);
    ReadOnlyFolder readOnly(l.dir.file("2"));
    if (!readOnly.ok())
        GTEST_SKIP() << "cannot make a folder read-only here";

    // Removing the leading bytes writes a new file beside the original.
    const BatchResult removed = RemoveTags(l.ws, TagPart::Id3v2, false);
    EXPECT_EQ(removed.failed, 1);
    EXPECT_EQ(readAll(b), before);
    EXPECT_TRUE(l.status(b).startsWith(QLatin1String("ERROR: "))) << l.status(b).toStdString();
    EXPECT_FALSE(imageOf(a).hasTag());
    EXPECT_FALSE(imageOf(c).hasTag());
    EXPECT_EQ(l.status(c), "OK");

    // A tag that no longer fits its place needs a new file too; a write that
    // fits is done in place and works in the read-only folder.
    l.ws.list(ListKind::V2).SelectAllItems();
    WriteTagsRequest grow;
    grow.part = TagPart::Id3v2;
    grow.v2.fields = FieldSet::none();
    grow.v2.fields.set(TagField::Comment, true);
    grow.v2[TagField::Comment] = QString(4000, 'c');
    EXPECT_EQ(WriteTags(l.ws, grow).failed, 1);
    EXPECT_EQ(readAll(b), before);
    EXPECT_EQ(v2Of(a).comment, QString(4000, 'c'));

    l.ws.list(ListKind::V1).SelectAllItems();
    EXPECT_EQ(CopyTags(l.ws, ListKind::V1, kCopyV2ToV1, FieldSet(), false).failed, 0);
    EXPECT_EQ(v1Of(b).title, "T");
    readOnly.release();
}
