#pragma once

#include <QByteArray>
#include <QString>

namespace zr {

// The legacy single-byte (or multi-byte) code page of ID3v1 blocks; ID3v2
// texts never use it. One code page serves the whole program
// (setting "codepage", default windows-1252). All functions are thread-safe.
namespace LegacyCodec {

inline constexpr const char* kDefaultCodePage = "windows-1252";

// Selects the code page by name. An unknown name keeps the current one and
// returns false.
bool setCodePage(const QString& name);
QString codePage();

QString decode(const char* data, qsizetype size);
inline QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

// Encodes a text; a character the code page cannot hold becomes '?'.
QByteArray encode(const QString& text);

// Encodes at most `maxBytes` bytes, never splitting a character.
QByteArray encodeLimited(const QString& text, int maxBytes);

// Whether every character of the text survives the code page unchanged.
bool canEncode(const QString& text);

} // namespace LegacyCodec

} // namespace zr
