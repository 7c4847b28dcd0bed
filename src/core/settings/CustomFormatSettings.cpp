/*
 * Loads and saves two format choices, for file names and for folders, together with the rename
 * options. Both sides run through the same loadSide and saveSide; a SideKeys table supplies the
 * keys, the default text and the validator that differ. Loading checks each non-empty text with
 * that validator and hands rejected ones to the caller's list, if there is one. Saving writes what
 * it is given without validating it.
 */
#include "settings/CustomFormatSettings.h"

#include "settings/IniFile.h"

#include <algorithm>

namespace zr::settings {

namespace {

struct SideKeys {
    Key use, current, count, item;
    const char* fallback;
    // A pointer to member, because the validators arrive with each load call while these tables
    // are constant.
    FormatValidator FormatValidators::*validator;
};

const SideKeys kFileSide { Key::UseFileFormat, Key::FileFormat, Key::FileFormatCount, Key::FileFormatItem,
    kDefaultFileFormat, &FormatValidators::fileFormat };
const SideKeys kDirSide { Key::UseDirFormat, Key::DirFormat, Key::DirFormatCount, Key::DirFormatItem, kDefaultDirFormat,
    &FormatValidators::dirFormat };

bool validates(const FormatValidator& validator, const QString& text, QStringList& messages)
{
    return !validator || validator(text, messages);
}

// The indices below `count` whose element keys exist, ascending. Reading
// only the keys that exist keeps a huge stored count from taking forever; a
// missing element reads as empty, which is never a valid format.
QList<int> presentIndices(const IniFile& ini, Key item, int count)
{
    // The name for index 0 without its last digit is the common prefix: "FF0" gives "FF".
    const QString prefix = keyName(item, 0).chopped(1);
    QList<int> indices;
    for (const QString& name : ini.keys(sectionOf(item))) {
        if (name.size() <= prefix.size() || !name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const QStringView digits = QStringView(name).mid(prefix.size());
        const int index = digits.toInt(&ok);
        // Only the spelling the writer produces ("FF7", not "FF07" or "FF+7").
        if (ok && index >= 0 && index < count && digits == QString::number(index))
            indices.append(index);
    }
    // Keys come in file order and a section may hold the same key twice, so the indices are sorted
    // as numbers, 2 before 10, and repeats are removed. Otherwise a format would be loaded twice.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

FormatChoice loadSide(
    const IniFile& ini, const SideKeys& keys, const FormatValidators& validators, QList<DroppedFormat>* dropped)
{
    const FormatValidator& validator = validators.*keys.validator;
    const QString fallback = QString::fromLatin1(keys.fallback);
    auto drop = [&](Key key, int index, const QString& text, const QStringList& messages) {
        if (dropped)
            dropped->append({ keyName(key, index), text, messages });
    };

    FormatChoice side;
    side.use = readFlag(ini, keys.use);

    const QString current = readString(ini, keys.current);
    // The default stays in place unless a stored text passes. An empty text is not reported, a
    // rejected one is.
    side.current = fallback;
    if (!current.isEmpty()) {
        QStringList messages;
        if (validates(validator, current, messages))
            side.current = current;
        else
            drop(keys.current, 0, current, messages);
    }

    const int count = readInt(ini, keys.count);
    // Only -1 brings in the default list. A count of 0 is a list that was emptied on purpose and
    // stays empty, as no index is below it.
    if (count == -1) {
        side.stored = { fallback };
    } else {
        for (int i : presentIndices(ini, keys.item, count)) {
            const QString text = readElement(ini, keys.item, i);
            QStringList messages;
            // The empty test is separate because a missing validator accepts everything, an empty
            // text included.
            if (!text.isEmpty() && validates(validator, text, messages))
                side.stored.append(text);
            else
                drop(keys.item, i, text, messages);
        }
    }
    return side;
}

// Writes the elements from 0 without gaps, so if entry 1 of three was dropped at load, entry 2 is
// saved as 1. Elements left in the file from a longer list are not removed here; the new count
// makes loadSide pass over them.
void saveSide(IniFile& ini, const SideKeys& keys, const FormatChoice& side)
{
    writeFlag(ini, keys.use, side.use);
    writeString(ini, keys.current, side.textToSave());
    writeInt(ini, keys.count, int(side.stored.size()));
    for (int i = 0; i < side.stored.size(); ++i)
        writeElement(ini, keys.item, i, side.stored[i]);
}

} // namespace

int FormatChoice::selectedIndex() const
{
    for (int i = 0; i < stored.size(); ++i)
        if (stored[i].compare(current, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The stored spelling wins: with "<Artist>" in the list and "<artist>" active, "<Artist>" is
// saved.
QString FormatChoice::textToSave() const
{
    const int selected = selectedIndex();
    return selected >= 0 ? stored[selected] : current;
}

CustomFormatSettings LoadCustomFormatSettings(
    const IniFile& ini, const FormatValidators& validators, QList<DroppedFormat>* dropped)
{
    CustomFormatSettings formats;
    // The file side is loaded before the folder side, which fixes the order of the entries in the
    // dropped list.
    formats.file = loadSide(ini, kFileSide, validators, dropped);
    formats.rename.useLeadingZeros = readFlag(ini, Key::UseLeadingZeros);
    formats.rename.leadZero1 = readString(ini, Key::LeadZero1);
    formats.rename.leadZero2 = readString(ini, Key::LeadZero2);
    formats.rename.appendBitrate = readFlag(ini, Key::AppendBitrate);
    formats.rename.appendMode = readFlag(ini, Key::AppendMode);
    formats.dir = loadSide(ini, kDirSide, validators, dropped);
    return formats;
}

void SaveCustomFormatSettings(IniFile& ini, const CustomFormatSettings& formats)
{
    saveSide(ini, kFileSide, formats.file);
    writeFlag(ini, Key::UseLeadingZeros, formats.rename.useLeadingZeros);
    writeString(ini, Key::LeadZero1, formats.rename.leadZero1);
    writeString(ini, Key::LeadZero2, formats.rename.leadZero2);
    writeFlag(ini, Key::AppendBitrate, formats.rename.appendBitrate);
    writeFlag(ini, Key::AppendMode, formats.rename.appendMode);
    saveSide(ini, kDirSide, formats.dir);
}

} // namespace zr::settings
