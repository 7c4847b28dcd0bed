/*
 * Finds a setting by its "Section/Key" name, reports its value in effect, checks a new text for it
 * and stores that text. A caller turns the name into a Key with findSetting, passes the text to
 * checkSettingValue, and calls storeSettingValue only when the answer is empty, because storing
 * does no checks of its own. The check goes from general to particular: one line, keys that may
 * not be set alone, the encoding, then the single key for plain strings.
 */
#include "settings/SettingCheck.h"

#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/StoredFormatValidators.h"
#include "settings/ValueEncoding.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace zr::settings {

namespace {

// Both ends are allowed. An integer key without a row, such as X1, takes any int.
struct Range {
    Key key;
    int low;
    int high;
};

// The numbers the window's controls can hold.
constexpr Range kRanges[] = {
    { Key::CurrentTab, 0, 3 },
    { Key::FilterIndex, 1, 2 },
    { Key::ShowCmd, -1, 3 },
    { Key::Id3v2Version, 0, 4 },
    { Key::UndoLimitMB, 0, 1024 * 1024 },
    { Key::ExportFormat, 0, 1 },
    { Key::PreviewWidth, -1, 32767 },
    { Key::PreviewHeight, -1, 32767 },
};

// Spaces around the number are ignored; a text that is no number, or too large for an int, gives
// false and leaves out at 0.
bool parseInt(const QString& text, int& out)
{
    bool ok = false;
    out = text.trimmed().toInt(&ok);
    return ok;
}

// Numbers each followed by a comma ("3,1,"), or an empty list.
bool parseList(const QString& text, QList<int>& out)
{
    out.clear();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    if (!t.endsWith(QLatin1Char(',')))
        return false;
    // The last comma is cut off so that split does not return an empty last piece: "3,1," becomes
    // "3,1" and gives 3 and 1. An empty piece elsewhere fails in parseInt, so "," and "3,,1," are
    // refused.
    for (const QString& part : t.chopped(1).split(QLatin1Char(','))) {
        int n = 0;
        if (!parseInt(part, n))
            return false;
        out << n;
    }
    return true;
}

// The result points into the static table behind listKeys, so it stays valid; a key that belongs
// to no list gives nullptr.
const ListKeys* listOf(Key key)
{
    for (FileList l : { FileList::Id3v1, FileList::Id3v2 }) {
        const ListKeys& k = listKeys(l);
        if (key == k.columnOrder || key == k.columnWidths || key == k.exportColumns || key == k.exportCount)
            return &k;
    }
    return nullptr;
}

bool isHostName(const QString& text)
{
    // Each part between dots starts with a letter or digit and has at most 63 characters, one plus
    // up to 62 more. The 253 below limits the whole name.
    static const QRegularExpression host(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,62})(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}))*$"));
    return text.size() <= 253 && host.match(text).hasMatch();
}

} // namespace

bool findSetting(const QString& name, Key& key, QString& error)
{
    // Only the first slash splits the name, and it may not come first: "Preferences/codepage" has
    // it at 11, giving "Preferences" and "codepage".
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash <= 0) {
        error = QStringLiteral("\"%1\" is not Section/Key (e.g. Preferences/codepage)").arg(name);
        return false;
    }
    const QString section = name.left(slash).trimmed();
    const QString keyText = name.mid(slash + 1).trimmed();
    for (const SettingDef& def : settingsTable()) {
        // Such a row is a pattern for many entries, not one key, so it cannot be addressed by
        // name.
        if (def.encoding == Encoding::NumberedList)
            continue;
        if (section.compare(QLatin1String(def.section), Qt::CaseInsensitive) == 0
            && keyText.compare(QLatin1String(def.name), Qt::CaseInsensitive) == 0) {
            key = def.key;
            return true;
        }
    }
    error = QStringLiteral("no setting %1 (zurerudiz-cli settings lists them all)").arg(name);
    return false;
}

QString effectiveValue(const IniFile& ini, Key key)
{
    // The values in effect are what the program would write at exit.
    IniFile effective;
    // Loading and then saving into an empty file puts the value through the same rules as a
    // program run: a stored nTab of 7 comes out as 0, a missing entry as its default.
    SaveAllSettings(effective, LoadAllSettings(ini, storedFormatValidators()));
    return effective.readString(sectionOf(key), keyName(key));
}

QString checkSettingValue(Key key, const QString& value)
{
    const SettingDef& def = settingDef(key);
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || value.contains(QChar(0)))
        return QStringLiteral("a setting holds one line");
    if (key == Key::FileFormatCount || key == Key::DirFormatCount || def.encoding == Encoding::NumberedList)
        return QStringLiteral("the stored formats are kept by the window's format lists");
    // A count set alone would disagree with its list, and LoadExportColumns needs the two to
    // match.
    if (key == Key::Id3v1ExportCount || key == Key::Id3v2ExportCount)
        return QStringLiteral("the count follows the list: set %1 instead")
            .arg(keyName(key == Key::Id3v1ExportCount ? Key::Id3v1Export : Key::Id3v2Export));
    switch (def.encoding) {
    case Encoding::Flag:
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            return QStringLiteral("takes 0 or 1");
        return {};
    case Encoding::Integer: {
        int n = 0;
        if (!parseInt(value, n))
            return QStringLiteral("takes a whole number");
        // Narrower than the 0 to 4 of kRanges, which would let 1 and 2 through.
        if (key == Key::Id3v2Version && n != 0 && n != 3 && n != 4)
            return QStringLiteral("takes 0 (keep the file's version), 3 or 4");
        for (const Range& r : kRanges)
            if (r.key == key && (n < r.low || n > r.high))
                return QStringLiteral("takes a number from %1 to %2").arg(r.low).arg(r.high);
        return {};
    }
    case Encoding::Colour: {
        static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,6}$"));
        if (!hex.match(value).hasMatch())
            return QStringLiteral("takes a colour as hexadecimal BBGGRR (e.g. e8e8e8)");
        return {};
    }
    case Encoding::BitString: {
        static const QRegularExpression bits(QStringLiteral("^[01]{7}$"));
        if (!bits.match(value).hasMatch())
            return QStringLiteral("takes seven 0 or 1 (Title, Artist, Album, Year, Comment, Genre, Track)");
        return {};
    }
    case Encoding::CommaList: {
        QList<int> numbers;
        if (!parseList(value, numbers))
            return QStringLiteral("takes numbers each followed by a comma (e.g. 0,1,2,)");
        const ListKeys* list = listOf(key);
        if (!list)
            return {};
        // Widths may repeat and may be fewer than the columns; order and export lists go on to the
        // stricter test below.
        if (key == list->columnWidths) {
            for (int n : numbers)
                if (n < 0 || n > 10000)
                    return QStringLiteral("takes widths from 0 to 10000 pixels");
            return numbers.size() <= list->columnCount
                ? QString()
                : QStringLiteral("takes at most %1 widths").arg(list->columnCount);
        }
        QList<int> seen;
        for (int n : numbers) {
            if (n < 0 || n >= list->columnCount)
                return QStringLiteral("takes column numbers from 0 to %1").arg(list->columnCount - 1);
            if (seen.contains(n))
                return QStringLiteral("names column %1 twice").arg(n);
            seen << n;
        }
        // No number is out of range or repeated by now, so a matching count makes the order a
        // permutation: for 25 columns, 0 to 24 once each.
        if (key == list->columnOrder && !numbers.isEmpty() && numbers.size() != list->columnCount)
            return QStringLiteral("takes all %1 columns in display order (or nothing)").arg(list->columnCount);
        if (key == list->exportColumns && numbers.isEmpty())
            return QStringLiteral("takes at least one column");
        return {};
    }
    case Encoding::String:
        break;
    case Encoding::NumberedList:
        return {};
    }
    QStringList messages;
    const FormatValidators validators = storedFormatValidators();
    switch (key) {
    case Key::CodePage: {
        const QString name = value.trimmed();
        // These two names are accepted before Qt is asked, as Qt's converter does not offer
        // windows-1252 in every build.
        const bool builtIn = name.compare(QLatin1String("windows-1252"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0;
        if (!builtIn && !QStringDecoder(name.toLatin1().constData()).isValid())
            return QStringLiteral("\"%1\" is not a code page the program can convert").arg(name);
        return {};
    }
    case Key::FileFormat:
        // Empty is allowed without calling the validator, because it selects the default format.
        if (!value.isEmpty() && !validators.fileFormat(value, messages))
            return QStringLiteral("not a valid filename format: ") + messages.join(QStringLiteral("; ")).trimmed();
        return {};
    case Key::DirFormat:
        if (!value.isEmpty() && !validators.dirFormat(value, messages))
            return QStringLiteral("not a valid directory format: ") + messages.join(QStringLiteral("; ")).trimmed();
        return {};
    case Key::LookupHost:
    case Key::UpdateDomain:
        if (!isHostName(value.trimmed()))
            return QStringLiteral("takes a host name (e.g. www.allmusic.com)");
        return {};
    case Key::HomePage: {
        // The host test is needed because a text such as "https:page" can parse as a URL without a
        // host.
        const QUrl url(value.trimmed(), QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
            || url.host().isEmpty())
            return QStringLiteral("takes an http or https address");
        return {};
    }
    default:
        return {};
    }
}

void storeSettingValue(IniFile& ini, Key key, const QString& value)
{
    ini.writeString(sectionOf(key), keyName(key), value);
    for (FileList l : { FileList::Id3v1, FileList::Id3v2 }) {
        const ListKeys& k = listKeys(l);
        if (key == k.exportColumns) {
            QList<int> numbers;
            // The result is not tested, so value must have passed checkSettingValue. The count
            // goes with the list: "0,1,2," is stored with 3, where an old count left behind might
            // no longer match.
            parseList(value, numbers);
            writeInt(ini, k.exportCount, int(numbers.size()));
        }
    }
}

} // namespace zr::settings
