#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace zr {

// A settings file with the rules of Windows private-profile files, held in
// memory: read once, changed in memory, written once.
//
// Reading: section and key names match without regard to letter case; the
// first section of a name and the first key of a name in it count; blanks
// around a value are dropped, and then one pair of double quotes around the
// whole value; a missing file, section or key gives the caller's default.
//
// Writing keeps every line it does not change byte for byte (comments,
// unknown sections and keys, their order, line ends), replaces a value in
// place, adds a missing key after the last key of its section and a missing
// section at the end. A value with blanks at either end, or one that starts
// and ends with a double quote, is written inside double quotes so that it
// reads back unchanged. The file is UTF-8; a line that is not valid UTF-8
// (a file from the Windows program) is decoded with the legacy code page and
// kept as it is unless its value is replaced.
class IniFile {
public:
    // An empty file that lives only in memory.
    IniFile() = default;

    // Reads the whole file. A missing file reads as empty. A file that exists
    // but cannot be read (or is far too large to be a settings file) also
    // reads as empty, is remembered as unreadable, and is never written, so
    // that what it holds is not lost.
    static IniFile load(const QString& path);
    // Parses the bytes of a file; path() stays empty.
    static IniFile fromBytes(const QByteArray& bytes);

    const QString& path() const { return m_path; }
    // Why an existing file could not be read; empty when it was read or is
    // missing.
    const QString& readError() const { return m_readError; }

    bool contains(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& fallback = {}) const;
    // The leading decimal number of the value (0 when there is none); an
    // absent or empty value gives the fallback.
    int readInt(const QString& section, const QString& key, int fallback) const;
    // The key names of a section, in file order.
    QStringList keys(const QString& section) const;

    // Sets a value, adding the section and the key when missing. A value
    // holding a line break (or a NUL) cannot be stored in one line: it is
    // refused, the file keeps the key as it was, and false is returned.
    bool writeString(const QString& section, const QString& key, const QString& value);
    void writeInt(const QString& section, const QString& key, int value);

    // Whether any write changed the content since it was read.
    bool isModified() const { return m_modified; }
    QByteArray toBytes() const;

    // Writes the content to path() when it changed (or the file is missing),
    // replacing the file atomically: a new file beside it, renamed over it.
    // A symbolic link is followed and its target replaced; missing folders
    // are created. Returns false with a reason when nothing could be written;
    // the old file is then whole and no temporary file is left.
    bool save(QString* error = nullptr);

private:
    struct Line {
        enum Kind : unsigned char { Other, Section, Key };
        QByteArray raw; // the bytes of the line without its line end
        QByteArray end; // "\n", "\r\n" or empty (last line without an end)
        Kind kind = Other;
        QString name;  // section or key name, trimmed
        QString value; // the value as read (keys only)
    };

    static Line parseLine(const QByteArray& raw, QByteArray end);
    // Index range [begin, end) of the lines of the first section of a name
    // (begin is the header line); begin is -1 when there is none.
    std::pair<int, int> findSection(const QString& section) const;
    int findKey(const QString& section, const QString& key) const;
    void insertLine(int index, const QByteArray& raw);
    QByteArray newLineEnd() const;

    QString m_path;
    QString m_readError;
    bool m_existed = false;
    bool m_modified = false;
    bool m_bom = false;
    std::vector<Line> m_lines;
};

} // namespace zr
