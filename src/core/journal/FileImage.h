#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace zr {
class File;
}

namespace zr::journal {

// A frame of a tag kept by its digest: where it was in the head, its bytes
// (header included) and their XXH3-128.
struct FrameRef {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    QByteArray digest;
};

// What a file was before a batch changed it: the bytes a command may change
// (the leading ID3v2 tag region, with any bytes between it and the first
// audio frame, and the tail tags: ID3v1, Lyrics3, APE, MusicMatch) and a
// digest of a few bytes at both ends of the audio between them, which no
// command changes. Restoring the file is these head and tail bytes around
// the audio as it is.
struct FileImage {
    QString path;
    bool present = false; // the file could be read when it was captured
    bool content = true;  // head and tail bytes are kept (false: names only)
    std::int64_t size = 0;
    std::int64_t mtimeSec = 0, mtimeNsec = 0;
    std::int64_t atimeSec = 0, atimeNsec = 0;
    std::int64_t ctimeSec = 0, ctimeNsec = 0; // status change: any write, rename or chmod moves it
    std::uint32_t mode = 0;
    std::int64_t headLength = 0; // bytes [0, headLength)
    std::int64_t tailLength = 0; // bytes [size - tailLength, size)
    std::int64_t junk = 0;       // bytes of the head after the ID3v2 tag
    // The bytes (content images only). The run of zero bytes that pads
    // the ID3v2 tag is left out of `head`: `zeros` of them belong at
    // `zerosAt` (headBytes() puts them back).
    QByteArray head, tail;
    std::int64_t zerosAt = 0, zeros = 0;
    // XXH3-64 of the audio's first and last bytes (audioSample() of each):
    // where the audio lies in the file later is told by it.
    std::uint64_t audioDigest = 0;
    // Frames of the ID3v2 tag that the batch leaves alone, kept by their
    // digest instead of their bytes (a cover of 2 MB costs 40 bytes): bytes
    // [offset, offset + length) of the head are not in `head`, and an undo
    // takes them back from the file, where the batch left them.
    QList<FrameRef> frameRefs;
    std::int64_t audioLength() const { return size - headLength - tailLength; }
    // How many bytes at each end of the audio the digest is of.
    std::int64_t audioSample() const;
    std::int64_t journalBytes() const { return headLength - zeros + tailLength + 256; }
    // The head's bytes as they were in the file, the frames kept by their
    // digest taken from `source` (the head of the file as it is now, where
    // the batch left them): false when one of them is not there.
    bool headBytes(const QByteArray& source, QByteArray& out) const;
};

// What a file is after the batch finished with it: where it is, its size,
// modification time and status-change time (which no program can set: any
// later write, chmod or rename of the file moves it, so an equal one proves
// that neither its tag bytes nor anything else changed). At undo time also
// the lengths of its head and tail (the audio between them being the one
// captured before).
struct FileState {
    QString path;
    std::int64_t size = 0;
    std::int64_t mtimeSec = 0, mtimeNsec = 0;
    std::int64_t ctimeSec = 0, ctimeNsec = 0;
    std::uint32_t mode = 0;
    std::int64_t headLength = 0, tailLength = 0;
    bool located = false; // the head and tail were told from the audio
    // A digest of the head and tail bytes (when located): XXH3-128.
    QByteArray digest;
    QStringList createdFolders; // folders made for the file, outermost first
};

// Which frames of a file's tag the journal may keep by their digest: frames
// the batch leaves alone, large enough to be worth it.
struct FrameKeeping {
    // The batch changes only text frames, comments and lyrics: frames of
    // any other kind (pictures, objects, private data) stay as they are.
    bool otherKinds = false;
    // Frames with these digests stay as they are (an undo keeps the frames
    // the batch it reverses left alone).
    QList<QByteArray> digests;
    // The ID3v2 version the batch writes tags in (Id3v2Tag::versionToWrite):
    // a tag written in another one has every frame written anew.
    int writtenVersion = 0;

    bool any() const { return otherKinds || !digests.isEmpty(); }
};

// Reads the before-image of a file. `framePosition` is where the first audio
// frame was found when the file was loaded (-1: unknown); bytes between the
// ID3v2 tag and that frame belong to the head. Without `content` only the
// status is read. Raises FileException when the file cannot be read.
FileImage captureImage(
    const QString& path, bool content, std::int64_t framePosition = -1, const FrameKeeping& keeping = {});
// The same of a file that is open.
FileImage captureImage(
    const File& file, bool content, std::int64_t framePosition = -1, const FrameKeeping& keeping = {});

// The digest of the audio's first and last bytes (`start`, `end`): of an
// image's, or of the samples journals of the first versions kept.
std::uint64_t audioDigestOf(const QByteArray& start, const QByteArray& end);

// Reads what a file is now, telling its head and tail from the audio by the
// digest of `before` (a content image). Raises FileException.
FileState captureState(const QString& path, const FileImage& before);
// The same of a file that is open.
FileState captureState(const File& file, const FileImage& before);

// The status of a file only (one system call). Raises FileException.
FileState statState(const QString& path);

// Whether the file at `path` is still exactly `state`: size and modification
// time, and either the status-change time or (a later batch renamed it, say,
// and was undone) the digest of its head and tail; the reason in words when
// it is not.
bool stillSame(const QString& path, const FileImage& before, const FileState& state, QString* reason);
// Whether the file at `path` is still `before` (size, head and tail bytes).
bool equalsImage(const QString& path, const FileImage& before);

// Puts the head and tail of `before` back around the audio of the file at
// `path`, whose head and tail are as `now` tells: in place when the lengths
// are the same, otherwise through a new file renamed over it. `file` is the
// file open for reading and writing (when it is not open, it is opened
// here). In place, `file` stays open for restoreStatus; after a new file
// replaced it, it is closed. Raises FileException with the file as it was.
// Mode and times are not touched.
void restoreImage(const QString& path, const FileImage& before, const FileState& now, File& file);

// Puts back the mode and times of `before`: through `file` when it is open
// (the mode only when it differs from the one the file had when it was
// opened), else by path. Raises FileException.
void restoreStatus(const QString& path, const FileImage& before, File* file = nullptr);

} // namespace zr::journal
