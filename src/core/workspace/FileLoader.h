#pragma once

#include "tags/ErrorStatus.h"
#include "tags/Records.h"

#include <QString>

namespace zr {

// Everything the folder load learns about one MP3 file. The references of
// the two row records are left unset: the workspace links them.
struct LoadedFile {
    structFilePathData path;
    structID3v11 v1;
    structID3v2x v2;
    structszMpgHeader mpeg;
    CErrorStatus status;
};

// Reads one file as the folder load does: the status starts "OK"; the MPEG
// texts are built; a failure to read the ID3v1 block gives the default
// ID3v1.1 record and the failure in the status; a failure to read the ID3v2
// tag gives the empty ID3v2.x record and the failure in the status. Opens the
// file once and reads it in a few large reads. Thread-safe (id3lib calls are
// serialised inside).
void loadFileRecords(const QString& fullPath, LoadedFile& out);
// The same, the record's path sharing the given text.
void loadFileRecords(const RowText& fullPath, LoadedFile& out);

// The records of a name a folder listing showed as a pipe, socket or device:
// the default ID3v1.1 record, the empty ID3v2.x record, no MPEG facts, and
// the status "This is not a regular file ...; it was not read." Nothing is
// opened.
void notRegularFileRecords(const RowText& fullPath, LoadedFile& out);

// Lets the texts of a file share memory: the texts of the two rows that
// repeat over many files (artist, album, year, comment, track, genre) with
// equal texts met before (`pool`), the title of the ID3v2.x row with the
// ID3v1.1 row's when they are equal. Only the memory changes.
void shareTexts(LoadedFile& file, RowTextPool& pool);

// Re-reads both rows of a loaded file after an operation changed it: the
// seven texts and flags of each tag, and the new file size and header
// position (RefreshItem of both lists, with one opening of the file).
// Failures are passed on (FileException); the status is not touched.
void refreshFileRecords(LoadedFile& file);

} // namespace zr
