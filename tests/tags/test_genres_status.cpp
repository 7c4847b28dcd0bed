/*
 * Checks the genre table, the sorted list made from it, and how error records turn into texts and
 * causes. The genre lookups are tested in both directions, and the errno mapping is tested alone
 * and through a FileException.
 */
#include "platform/FileException.h"
#include "tags/ErrorStatus.h"
#include "tags/Genres.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace zr;

TEST(Genres, LookupsFollowTheTable)
{
    EXPECT_EQ(GenreIndex(QStringLiteral("Rock")), 17);
    // Names must match in case; a name that is not in the table gives -1.
    EXPECT_EQ(GenreIndex(QStringLiteral("rock")), -1);
    EXPECT_EQ(GenreIndex(QStringLiteral("Other")), 12);
    EXPECT_EQ(GenreIndex(QString()), -1);
    EXPECT_EQ(GenreIndex(QStringLiteral("Alt. Rock")), 40);
    EXPECT_EQ(GenreIndex(QStringLiteral("Synthpop")), 147);
    // Indexes on both sides of the table fall back to "Other", the name of genre 12.
    for (int i : { 148, 255, -1, 100000 })
        EXPECT_EQ(GenreName(i), "Other") << i;
    EXPECT_EQ(GenreName(0), "Blues");
    EXPECT_EQ(GenreName(147), "Synthpop");
    // The round trip also proves that no two genres share a name, as a duplicate would return the
    // first or the other index.
    for (int i = 0; i < kGenreCount; ++i)
        EXPECT_EQ(GenreIndex(GenreName(i)), i);
}

TEST(Genres, BoxListsEveryNameSorted)
{
    const QStringList& box = GenreBoxEntries();
    ASSERT_EQ(box.size(), kGenreCount);
    EXPECT_EQ(box.first(), "A Cappella");
    EXPECT_EQ(box.at(kGenreBoxDefaultPosition), "Oldies");
}

TEST(ErrorStatus, TextsForEachKindOfRecord)
{
    EXPECT_EQ(CErrorStatus().GetStatusText(), "OK");
    // The errno supplies the text when it is set; the cause supplies it only when the errno is 0,
    // as in the next check.
    EXPECT_EQ(CErrorStatus(ENOENT, int(FileCause::FileNotFound)).GetStatusText(), "ERROR: No such file or directory");
    EXPECT_EQ(CErrorStatus(0, int(FileCause::BadSeek)).GetStatusText(),
        "ERROR: There was an error trying to set the file pointer.");
    EXPECT_EQ(CErrorStatus(ENOSPC, 0).GetStatusText(), "ERROR: No space left on device");
    const CErrorStatus fromException
        = CErrorStatus::fromException(FileException::fromErrno(QStringLiteral("/x"), EACCES));
    EXPECT_EQ(fromException.cause, int(FileCause::AccessDenied));
    EXPECT_TRUE(fromException.GetStatusText().startsWith("ERROR: Permission denied"));
}

TEST(ErrorStatus, ErrnoMapsToCauses)
{
    const struct {
        int err;
        FileCause cause;
    } cases[] = {
        { ENOENT, FileCause::FileNotFound },
        { ENOTDIR, FileCause::BadPath },
        { EMFILE, FileCause::TooManyOpenFiles },
        { EACCES, FileCause::AccessDenied },
        { EROFS, FileCause::AccessDenied },
        { EBUSY, FileCause::SharingViolation },
        { ENOSPC, FileCause::DiskFull },
        { EIO, FileCause::HardIO },
        { EINTR, FileCause::Generic },
    };
    for (const auto& c : cases)
        EXPECT_EQ(causeFromErrno(c.err), c.cause) << c.err;
}
