#pragma once

#include <QString>
#include <array>

namespace zr {

// The names the tag commands give their batches in the status line
// ("Status: Mass Tagged 3 of 10 Files"). The texts are kept as the status
// control takes them: a doubled "&" stands for one "&", and the status line
// shows it once (status::step does that, in one place).
enum class TagOperation {
    MassTagged,
    TaggedFilenameAndDirectory,
    TaggedFilename,
    TaggedDirectory,
    TaggedLyrics,
    TaggedPicture,
    RemovedAllTags,
    RemovedAllLyrics,
    RemovedAllPictures,
    RemovedAllNonId3Tags,
    CleanedId3v1Tags,
    CopiedTags,
    SynchronizedTags,
    RemovedPicture,
    NumberedTracks,
    Count
};

inline constexpr std::array<const char*, std::size_t(TagOperation::Count)> kTagOperationTexts = {
    "Mass Tagged",
    "Tagged using Filename && Directory Format",
    "Tagged using Filename Format",
    "Tagged using Directory Format",
    "Tagged Lyrics",
    "Tagged Picture",
    "Removed All Tags",
    "Removed All Lyrics",
    "Removed All Pictures",
    "Removed All Non-ID3 Tags",
    "Cleaned ID3v1.1 Tags",
    "Copied Tags",
    "Synchronized Tags",
    // Removing one picture type had no status text of its own; it runs in
    // the batch frame now, so that failures show in the rows.
    "Removed Picture",
    "Numbered Tracks",
};

// Whether the operation changes nothing of the ID3v2 tag but text frames,
// comments and lyrics (BatchCommand::keepsOtherFrames).
inline constexpr std::array<bool, std::size_t(TagOperation::Count)> kKeepsOtherFrames = {
    true,  // Mass Tagged
    true,  // Tagged using Filename && Directory Format
    true,  // Tagged using Filename Format
    true,  // Tagged using Directory Format
    true,  // Tagged Lyrics
    false, // Tagged Picture
    false, // Removed All Tags
    true,  // Removed All Lyrics
    false, // Removed All Pictures
    true,  // Removed All Non-ID3 Tags
    true,  // Cleaned ID3v1.1 Tags
    true,  // Copied Tags
    true,  // Synchronized Tags
    false, // Removed Picture
    true,  // Numbered Tracks
};

inline QString operationText(TagOperation op)
{
    return QString::fromLatin1(kTagOperationTexts[std::size_t(op)]);
}

// The batch name of Write Tags with format tagging, by the ticked boxes.
inline TagOperation formatTagOperation(bool useFilenameFormat, bool useDirectoryFormat)
{
    if (useFilenameFormat && useDirectoryFormat)
        return TagOperation::TaggedFilenameAndDirectory;
    return useFilenameFormat ? TagOperation::TaggedFilename : TagOperation::TaggedDirectory;
}

} // namespace zr
