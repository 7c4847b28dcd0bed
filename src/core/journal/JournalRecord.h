#pragma once

#include "journal/FileImage.h"

#include <QByteArray>

// The journal's records: what a file was before a batch (FileImage) and
// what it is after (FileState), each one payload followed by an XXH3-64
// checksum of it. The journal's database keeps each record with its length;
// these two functions are the only writer and the only reader of the bytes.
// A record that does not check out (damaged, cut short, of another format)
// is refused as a whole.
namespace zr::journal {

QByteArray encodeImage(const FileImage& image);
bool decodeImage(const QByteArray& record, FileImage& image);

QByteArray encodeState(const FileState& state);
bool decodeState(const QByteArray& record, FileState& state);

} // namespace zr::journal
