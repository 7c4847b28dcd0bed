#pragma once

#include <QByteArray>

// Small images whose structure is whole (the checks of the picture loader
// accept them), built without an image library.
namespace zr::test {

// A JPEG: start, an APP0 segment, a scan holding `scan`, the end marker.
QByteArray structuralJpeg(const QByteArray& scan = QByteArray(64, 'j'));
// A PNG: signature, an IHDR chunk, an IDAT chunk holding `data`, IEND.
// (The CRCs are not checked by the loader and are left zero.)
QByteArray structuralPng(const QByteArray& data = QByteArray(64, 'p'));

} // namespace zr::test
