#pragma once

#include "tags/ErrorStatus.h"
#include "tags/Records.h"
#include "tags/SessionHandoff.h"

#include <QString>

namespace zr {

class ByteArena;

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
// The same, the record's path sharing the given text. With `keep`, the file
// is opened for reading and writing (when it may be) and stays open: `keep`
// gets the open file, its status and (with `keepBytes`) the ends of the file
// read, for the session that changes it next. A file that cannot be opened
// for writing is read as usual and `keep` stays empty. `listed`: a folder
// listing just showed the name as a regular file (File::Mode::ReadWriteListed).
// `arena` (optional): where the bytes kept are copied to.
void loadFileRecords(const RowText& fullPath, LoadedFile& out, handoff::Before* keep = nullptr, bool keepBytes = true,
    bool listed = false, ByteArena* arena = nullptr);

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
