#pragma once

#include "settings/SettingsTable.h"

#include <QList>
#include "formats/RenameOptions.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zr {
class IniFile;
}

namespace zr::settings {

inline constexpr const char* kDefaultFileFormat = "<Artist> - <Title>";
inline constexpr const char* kDefaultDirFormat = "<Current Folder>/<Artist>/<Album>/";

// Checks a stored format: true when it parses; otherwise false with the
// parser's messages appended. An empty validator accepts every format.
using FormatValidator = std::function<bool(const QString& text, QStringList& messages)>;

struct FormatValidators {
    FormatValidator fileFormat;
    FormatValidator dirFormat;
};

// A stored format that was not taken at load time, with the reasons.
struct DroppedFormat {
    QString key;
    QString text;
    QStringList messages;
};

// One side of the custom formats: the "Use ... Format" check box, the
// active format's text and the stored formats of the combo box.
struct FormatChoice {
    bool use = false;
    QString current;
    QStringList stored;

    // The combo box's selection: the first stored format equal to the active
    // one, letter case ignored; -1 when there is none.
    int selectedIndex() const;
    // What is saved as the selected format: the selected entry's text, or,
    // with nothing selected, the active format itself, so that it survives.
    QString textToSave() const;

    bool operator==(const FormatChoice&) const = default;
};

struct CustomFormatSettings {
    FormatChoice file { defaultFlag(Key::UseFileFormat), QString::fromLatin1(kDefaultFileFormat),
        { QString::fromLatin1(kDefaultFileFormat) } };
    FormatChoice dir { defaultFlag(Key::UseDirFormat), QString::fromLatin1(kDefaultDirFormat),
        { QString::fromLatin1(kDefaultDirFormat) } };
    RenameOptions rename;

    bool operator==(const CustomFormatSettings&) const = default;
};

// Reads section "CustomFormat". The active format falls back to the default
// when it is empty or invalid; a count of -1 gives the default list alone;
// stored formats that do not validate are left out (and reported in
// `dropped`, in key order, when given).
CustomFormatSettings LoadCustomFormatSettings(
    const IniFile& ini, const FormatValidators& validators, QList<DroppedFormat>* dropped = nullptr);
void SaveCustomFormatSettings(IniFile& ini, const CustomFormatSettings& formats);

} // namespace zr::settings
