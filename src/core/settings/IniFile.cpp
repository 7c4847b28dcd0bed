/*
 * Keeps a settings file as a list of lines, each with its original bytes beside the parsed name
 * and value. Lookups search the parsed parts, and toBytes joins the raw parts, so untouched lines
 * come out exactly as they were read. Edits go through parseLine again, which keeps both views of
 * a line in step. The flags for existing, modified and unreadable decide in save whether anything
 * is written. Line indices hold only until the next insertion.
 */
#include "settings/IniFile.h"

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Strings.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>

namespace zr {

namespace {

// A settings file is a few kilobytes; anything this large was picked by
// mistake and is neither read nor overwritten.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

QString decodeLine(const QByteArray& raw)
{
    // Each line is decoded on its own, so one file may mix UTF-8 and legacy lines. Stateless makes
    // a sequence cut off at the end of the line count as an error instead of being held back for
    // more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result becomes a QString, so hasError must be asked after this
    // line.
    QString text = utf8(raw);
    if (!utf8.hasError())
        return text;
    return LegacyCodec::decode(raw);
}

bool needsQuotes(const QString& value)
{
    if (value.isEmpty())
        return false;
    // parseLine trims blanks around a value, so these survive only inside quotes.
    if (text::isSpace(value.front()) || text::isSpace(value.back()))
        return true;
    // The reader strips one pair of quotes, so a value that has its own pair needs a second one
    // around it. A single quote character is no pair and is written bare.
    return value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"');
}

QByteArray encodeValue(const QString& value)
{
    if (needsQuotes(value))
        return '"' + value.toUtf8() + '"';
    return value.toUtf8();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Starts from kind Other and changes it only when the line fully parses. Blank lines, comments and
// malformed lines therefore stay out of every lookup but keep their bytes for toBytes.
IniFile::Line IniFile::parseLine(const QByteArray& raw, QByteArray end)
{
    Line line;
    line.raw = raw;
    line.end = std::move(end);
    const QString text = text::trimBoth(decodeLine(raw));
    if (text.isEmpty() || text.front() == QLatin1Char(';') || text.front() == QLatin1Char('#'))
        return line;
    if (text.front() == QLatin1Char('[')) {
        // The last bracket closes the name, so "[a]b]" is the section "a]b", and text after that
        // bracket is ignored.
        const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = Line::Section;
            line.name = text::trimBoth(text.mid(1, close - 1));
        }
        return line;
    }
    // The first "=" separates, so "a=b=c" is key "a" with value "b=c". A line that starts with "="
    // has no name and stays Other.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return line;
    line.name = text::trimBoth(text.left(eq));
    if (line.name.isEmpty())
        return line;
    line.kind = Line::Key;
    QString value = text::trimBoth(text.mid(eq + 1));
    // The quotes go after the trimming and the inside is not trimmed again, which keeps the blanks
    // they protect.
    if (value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"'))
        value = value.mid(1, value.size() - 2);
    line.value = value;
    return line;
}

IniFile IniFile::fromBytes(const QByteArray& input)
{
    IniFile ini;
    QByteArrayView bytes(input);
    // The mark is taken off so that it does not become part of the first line, where it would hide
    // a section header. toBytes puts it back.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        ini.m_bom = true;
        bytes = bytes.sliced(3);
    }
    // "a\r\nb" gives the line "a" ending in "\r\n" and the line "b" with no end. A final line
    // break does not produce an extra empty line, and a "\r" without "\n" stays in the line.
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', pos);
        QByteArray raw, end;
        if (nl < 0) {
            raw = bytes.sliced(pos).toByteArray();
            pos = bytes.size();
        } else {
            raw = bytes.sliced(pos, nl - pos).toByteArray();
            end = "\n";
            if (raw.endsWith('\r')) {
                raw.chop(1);
                end = "\r\n";
            }
            pos = nl + 1;
        }
        ini.m_lines.push_back(parseLine(raw, end));
    }
    return ini;
}

IniFile IniFile::load(const QString& path)
{
    IniFile ini;
    try {
        File file(path, File::Mode::Read);
        const std::int64_t size = file.size();
        // Thrown inside the try block, so an oversized file takes the same path as an unreadable
        // one.
        if (size > kMaxFileSize)
            throw FileException(FileCause::InvalidFile, EFBIG, path);
        ini = fromBytes(file.readAt(0, std::size_t(size)));
        ini.m_existed = true;
    } catch (const FileException& e) {
        // Only a missing file leaves m_existed false, which later lets save create it. Any other
        // error sets m_readError, which makes save refuse.
        ini = IniFile();
        if (e.osError() != ENOENT) {
            // Something is there that we cannot read: keep our hands off it.
            ini.m_existed = true;
            ini.m_readError = QString::fromUtf8(e.what());
        }
    }
    // Set last, because both the parsed result and the reset above replace the whole object.
    ini.m_path = path;
    return ini;
}

std::pair<int, int> IniFile::findSection(const QString& section) const
{
    const int count = int(m_lines.size());
    for (int i = 0; i < count; ++i) {
        if (m_lines[i].kind != Line::Section || !sameName(m_lines[i].name, section))
            continue;
        int end = i + 1;
        // The section runs to the next header or to the end of the file. A later section with the
        // same name is not merged into it.
        while (end < count && m_lines[end].kind != Line::Section)
            ++end;
        return { i, end };
    }
    return { -1, -1 };
}

int IniFile::findKey(const QString& section, const QString& key) const
{
    const auto [begin, end] = findSection(section);
    if (begin < 0)
        return -1;
    for (int i = begin + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key && sameName(m_lines[i].name, key))
            return i;
    return -1;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return findKey(section, key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    const int i = findKey(section, key);
    return i < 0 ? fallback : m_lines[i].value;
}

int IniFile::readInt(const QString& section, const QString& key, int fallback) const
{
    const int i = findKey(section, key);
    if (i < 0 || m_lines[i].value.isEmpty())
        return fallback;
    return text::leadingInt(m_lines[i].value);
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    const auto [begin, end] = findSection(section);
    for (int i = begin + 1; begin >= 0 && i < end; ++i)
        if (m_lines[i].kind == Line::Key)
            names << m_lines[i].name;
    return names;
}

QByteArray IniFile::newLineEnd() const
{
    // The first line end found is used for new lines, so additions to a "\r\n" file match it.
    for (const Line& line : m_lines)
        if (!line.end.isEmpty())
            return line.end;
    return "\n";
}

void IniFile::insertLine(int index, const QByteArray& raw)
{
    // Taken by value before the insertion, which may move the lines in memory.
    const QByteArray end = newLineEnd();
    // The line before the new one needs an end of its own.
    if (index > 0 && m_lines[index - 1].end.isEmpty())
        m_lines[index - 1].end = end;
    m_lines.insert(m_lines.begin() + index, parseLine(raw, end));
    m_modified = true;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || value.contains(QChar(0)))
        return false;
    const QByteArray encoded = encodeValue(value);
    const int existing = findKey(section, key);
    if (existing >= 0) {
        Line& line = m_lines[existing];
        // An equal value leaves the bytes and m_modified alone, so saving unchanged settings does
        // not rewrite the file.
        if (line.value == value)
            return true;
        // Keep the key as it is spelt and spaced; replace what follows "=".
        const qsizetype eq = line.raw.indexOf('=');
        // Blanks after "=" are kept too: "Key = old" becomes "Key = new". Everything behind them,
        // old quotes included, is replaced.
        qsizetype keep = eq + 1;
        while (keep < line.raw.size() && (line.raw[keep] == ' ' || line.raw[keep] == '\t'))
            ++keep;
        line = parseLine(line.raw.left(keep) + encoded, line.end);
        m_modified = true;
        return true;
    }
    const QByteArray keyLine = key.toUtf8() + '=' + encoded;
    auto [begin, end] = findSection(section);
    if (begin < 0) {
        // A blank line sets the new section apart unless the file is empty or already ends with
        // one. After five lines with text at the end, the blank line goes to index 5, the header
        // to 6 and the key to 7.
        int at = int(m_lines.size());
        const bool blankBefore = at > 0 && !text::trimBoth(decodeLine(m_lines[at - 1].raw)).isEmpty();
        if (blankBefore)
            insertLine(at++, QByteArray());
        insertLine(at++, '[' + section.toUtf8() + ']');
        insertLine(at, keyLine);
        return true;
    }
    // After the last key of the section, so that comments and blank lines
    // that lead into the next section stay with it.
    int at = begin + 1;
    // Without any key in the section, the new line goes directly below the header.
    for (int i = begin + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key)
            at = i + 1;
    insertLine(at, keyLine);
    return true;
}

void IniFile::writeInt(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

QByteArray IniFile::toBytes() const
{
    QByteArray bytes;
    if (m_bom)
        bytes += "\xEF\xBB\xBF";
    for (const Line& line : m_lines)
        bytes += line.raw + line.end;
    return bytes;
}

bool IniFile::save(QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_path.isEmpty())
        return fail(QStringLiteral("no settings file"));
    if (!m_readError.isEmpty())
        return fail(QStringLiteral("%1 could not be read (%2); it is left as it is").arg(m_path, m_readError));
    // A missing file is written even when nothing was changed, so a first save creates it.
    if (m_existed && !m_modified)
        return true;

    // Replace the file a link points to, not the link.
    QString target = m_path;
    const QFileInfo info(m_path);
    // canonicalFilePath is empty for a link whose target does not exist, so the target's name is
    // then read from the link itself.
    if (info.isSymLink())
        target = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create the folder %1").arg(folder));
    try {
        ReplacementFile replacement(target);
        replacement.file().writeAt(0, toBytes());
        replacement.commit();
    } catch (const FileException& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // The flags change only after the commit, so a failed save can be repeated and will try to
    // write again.
    m_existed = true;
    m_modified = false;
    return true;
}

} // namespace zr
