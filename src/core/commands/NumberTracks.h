#pragma once

#include "batch/BatchFrame.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zr {

// Number Tracks: track numbers for the selected rows in the order the list
// shows them.
struct NumberTracksRequest {
    ListKind list = ListKind::V2;
    int start = 1;          // the first number (at least 1)
    bool withTotal = false; // "3/12": the number of files numbered together (ID3v2 only)
    bool perFolder = false; // each folder starts again at `start`
    bool preserveTimes = false;
    // Files (full paths) numbered in this order, before the other rows:
    // the command line's files in the order they were named.
    QStringList order;
};

// The track texts of files in this order (full paths): numbered from
// `start`, within each folder when `perFolder`, with "/total" when
// `withTotal` (the files numbered together).
QStringList trackNumbers(const QStringList& paths, const NumberTracksRequest& request);

// Writes the numbers into the selected rows of the request's list
// ("Numbered Tracks"), journaled like every batch: the ID3v2 track (TRCK)
// as text, the ID3v1.1 track as a number (a file whose number is over 255
// fails: the block cannot hold it). Nothing else of the tags changes.
BatchResult NumberTracks(Workspace& workspace, const NumberTracksRequest& request);

} // namespace zr
