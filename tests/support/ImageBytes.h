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

// A TIFF of 16 x 16 grey pixels in one uncompressed strip, little- or
// big-endian; its directory after the pixels (as most writers put it) or
// before them. A baseline TIFF.
QByteArray tiny16x16Tiff(bool bigEndian = false, bool directoryFirst = false);
// A lossless WebP of one pixel (34 bytes), a common sample image.
QByteArray tinyWebp();
// An icon of one 32-bit pixel (a BMP without its file header, as icons
// hold them).
QByteArray tinyIco();

} // namespace zr::test
