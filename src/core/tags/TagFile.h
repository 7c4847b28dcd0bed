#pragma once

#include "platform/File.h"
#include "platform/FileIdentity.h"
#include "tags/Id3v1.h"
#include "tags/Id3v2Tag.h"
#include "tags/ShownFrames.h"
#include "tags/TailTags.h"

#include <QString>
#include <optional>

namespace zr {

// What a caller knows a file to be, from its own reading a moment ago (the
// undo journal's image): any write, rename or chmod since moves the
// status-change time, which no program can set.
struct FileExpectation {
    std::int64_t size = 0;
    timespec modified {};
    timespec statusChanged {};
    // False once a session of the caller's changed the file itself.
    bool checksStatus = true;
    // Frames the caller keeps by their digest only (the journal): a write
    // must leave each of them byte for byte in the tag.
    struct Frame {
        std::int64_t length = 0;
        QByteArray digest;
    };
    QList<Frame> keptFrames;
};

// One MP3 file opened to read or change its tags in one go: the leading tag
// is read with one or two reads, the end of the file with one; all changes
// are written by commit() with as few writes as possible:
// - in place when the new ID3v2 tag fits the old one and its padding (and
//   for every ID3v1 change), undoing what was written if a later write fails;
// - otherwise into a new file beside the original, flushed and renamed over
//   it only when complete.
// Either way the file is wholly old or wholly new when commit() raises, and
// whenever the program stops: changes in more than one place of the file go
// through a new file too.
// Just before anything becomes visible, commit() checks that the file is
// still the one read (FileIdentity); when another program changed it since,
// it raises ChangedWhileWritten and leaves the newer file alone.
class TagFile {
public:
    enum class Access { Read, Write };

    // Write access first grants the owner write permission (makeWritable);
    // a file that is not a regular file raises NotRegularFile. When the
    // change fails (or is never committed), the permission is taken back.
    // `expected` (write access, optional): when it holds a status and the
    // file no longer has it, commit() raises ChangedWhileWritten; a commit
    // drops the status, so that later sessions take the file as this one
    // left it. A commit that would not keep its kept frames byte for byte
    // raises FramesWouldBeLost.
    // `writtenVersion`: the ID3v2 version a changed tag is written in
    // (Id3v2Tag::versionToWrite). Opened to read, only the frames the lists
    // show are read (ShownFrames).
    TagFile(
        const QString& path, Access access, std::optional<FileExpectation>* expected = nullptr, int writtenVersion = 0);
    // Reads the tags of a file the caller opened for reading; its leading
    // tag is read whole.
    explicit TagFile(File opened);
    ~TagFile();
    TagFile(TagFile&&) = default;

    const QString& path() const { return m_path; }
    const File& file() const { return m_file; }
    // The first bytes of the file, as read when it was opened.
    const QByteArray& head() const { return m_head; }
    std::int64_t size() const { return m_size; }

    // --- ID3v1 -----------------------------------------------------------
    // The block at the end of the file. A file shorter than 128 bytes raises
    // FileException (BadSeek), as a seek to 128 bytes before its start would.
    Id3v1Block& v1();
    bool hasV1() const { return m_tail.hasId3v1; }
    // AddEmptyID3v1: gives a file without a block an empty one.
    void ensureV1();
    // StripID3v1: removes the block (when there is one).
    void stripV1();

    // --- ID3v2 -----------------------------------------------------------
    Id3v2Tag& v2()
    {
        parseV2();
        return m_v2;
    }
    const Id3v2Tag& v2() const
    {
        parseV2();
        return m_v2;
    }
    // The ID3v2.x row (Id3v2Tag::readRow, with the Lyrics3 lyrics of the
    // tail); returns whether the tag has problems (a damaged tag). A plain
    // ID3v2.3 tag opened to read is read straight from its bytes, without
    // building its frame list (Id3v2Tag::readPlainRow). A tag opened to read
    // that is larger than the first read is read only as far as the row
    // needs (ShownFrames); v2() then reads it whole.
    bool readV2Row(structID3v2x& out) const;
    // Bytes of the leading tag in the file (0 without one).
    std::int64_t leadingTagSize() const { return m_leadingSize; }
    // The size the leading tag's header declares, whatever its version and
    // even when it reaches past the end of the file (0 without a header).
    std::int64_t declaredLeadingTagSize() const { return m_declaredLeadingSize; }

    // --- the end of the file --------------------------------------------
    const TailTags& tail() const { return m_tail; }
    // Removes the Lyrics3, APE and MusicMatch tags before the ID3v1 block;
    // the block stays. Raises FileException (DamagedAppendedTag), changing
    // nothing, when an appended tag does not check out.
    void cutAppendedTags();

    // Removes the first n bytes of the file (everything before the first
    // audio frame); other changes are not combined with this one.
    void removeLeadingBytes(std::int64_t n);

    bool hasChanges() const;
    // Writes every change; raises FileException (or std::bad_alloc) with the
    // file left as it was. A rewrite of a file with other names (hard links)
    // is refused (HardLinked), and one whose new file could not keep the
    // owner and group (OwnerNotKept). An ID3v2 change is refused (TagPastEnd) when the
    // tag's header claims more bytes than the file has or reaches into the
    // ID3v1 block, and (TagTooLarge)
    // when the new tag would not fit a tag header's size field, and
    // (FramesWouldBeLost) when it would lose a frame no change removed.
    void commit();

    // The size a new tag gets when the file has to be rewritten: the tag and
    // at least 1 KiB of padding, rounded up to a multiple of 2 KiB.
    static std::int64_t paddedSize(std::int64_t tagBytes);

private:
    void readTags();
    struct Patch {
        std::int64_t offset;
        QByteArray bytes;
        QByteArray previous; // what was there (empty past the old end)
    };
    void commitChanges();
    void commitInPlace(const std::optional<QByteArray>& newTag);
    // `region`: the new leading part of the file (tag and padding; empty
    // for none); without one the file is copied from its start.
    void commitRewrite(const std::optional<QByteArray>& region);
    void checkUnchanged() const;
    // Builds the frame list of a tag whose parsing was put off.
    void parseV2() const
    {
        if (m_v2Deferred) {
            m_v2 = Id3v2Tag::fromRegion(m_shown ? wholeLeadingTag() : m_leadingBytes);
            m_v2Deferred = false;
        }
    }
    // The whole leading tag, read now (only its first bytes were read).
    QByteArray wholeLeadingTag() const;
    QByteArray leadingRegion() const;

    QString m_path;
    Access m_access;
    File m_file;
    FileIdentity m_identity;
    timespec m_statusChanged {};
    std::optional<std::uint32_t> m_grantedFrom;
    bool m_committed = false;
    std::int64_t m_size = 0;
    std::int64_t m_leadingSize = 0;
    std::int64_t m_declaredLeadingSize = 0;
    QByteArray m_head; // the first bytes of the file
    std::optional<FileExpectation>* m_expected = nullptr;
    int m_writtenVersion = 0;
    bool m_stale = false;          // not what `expected` says: never written
    bool m_leadingPastEnd = false; // the tag's header claims more than the file holds for it
    QByteArray m_leadingBytes;     // the whole leading tag as read
    // A plain 2.3 tag opened to read is parsed only when its frames are
    // asked for (the row alone does not need them).
    mutable Id3v2Tag m_v2;
    mutable bool m_v2Deferred = false;
    // A tag opened to read that the first read did not hold: the frames
    // the row shows (m_leadingBytes holds only the first bytes then). Only
    // for a file opened by its path to read: a file the caller opened may
    // be handed over for a change, with the whole tag read.
    std::optional<ShownFrames> m_shown;
    bool m_readsShownFrames = false;
    TailTags m_tail;
    std::optional<Id3v1Block> m_v1;
    Id3v1Block m_v1Original;
    bool m_v1Strip = false;
    bool m_cutAppended = false;
    std::int64_t m_removeLeading = 0;
};

} // namespace zr
