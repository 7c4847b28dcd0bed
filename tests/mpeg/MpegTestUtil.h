/*
 * Turns the texts of an MPEG header record into one string, so a test can compare a record with
 * its expected texts in a single check and see both in full on failure.
 */
#pragma once

#include "mpeg/MpegHeader.h"
#include "tags/Records.h"

#include <QString>
#include <QStringList>
#include <array>
#include <string>

namespace zr::test {

using Texts = std::array<const char*, structszMpgHeader::TextCount>;

// The thirteen texts joined for readable comparisons.
inline std::string joined(const structszMpgHeader& record)
{
    QStringList texts;
    for (int i = 0; i < structszMpgHeader::TextCount; ++i)
        texts << record.text(i);
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// Must use the same separator as the record overload, or equal texts would compare as different.
inline std::string joined(const Texts& texts)
{
    QStringList list;
    for (const char* t : texts)
        list << QString::fromUtf8(t);
    return list.join(QStringLiteral(" | ")).toStdString();
}

// The texts of a file without audio, with its size text.
inline std::string invalidTexts(const char* sizeText)
{
    // The order follows the record's text indexes. A shorter list would still compile and leave
    // null pointers, which become empty texts.
    return joined(Texts { sizeText, "0 bytes", "0 bytes", "MPEG 0 Layer 0", "0 kbps", "0", "0 Hz", "Invalid", "No",
        "No", "No", "Invalid", "Yes" });
}

inline structszMpgHeader analysePath(const QString& path)
{
    CMpgHeader header;
    header.Analyse(path);
    structszMpgHeader record;
    header.BuildTexts(record);
    return record;
}

} // namespace zr::test
