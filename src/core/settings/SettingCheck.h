#pragma once

#include "settings/SettingsTable.h"

#include <QString>

namespace zr {
class IniFile;
}

// One setting read or changed by name ("Section/Key"), with the checks the
// preferences dialog makes before it stores a value: a flag is 0 or 1, a
// colour six hexadecimal digits at most, a number a number within its
// range, a code page one the program can convert, a format one that parses,
// a column list the columns of its list.
namespace zr::settings {

// The setting named "Section/Key" (both without regard to case). False with
// a message when there is none.
bool findSetting(const QString& name, Key& key, QString& error);

// The value in effect of a setting as the file would hold it (the default
// when the file has none).
QString effectiveValue(const IniFile& ini, Key key);

// Why `value` cannot be stored in the setting; empty when it can. Lists
// kept by the window (the stored formats and their counts) are refused.
QString checkSettingValue(Key key, const QString& value);

// Stores a checked value; a list of export columns also gets its count.
void storeSettingValue(IniFile& ini, Key key, const QString& value);

} // namespace zr::settings
