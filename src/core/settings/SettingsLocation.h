#pragma once

#include <QString>

namespace zr::settings {

inline constexpr const char* kSettingsFileName = "qdl.ini";
inline constexpr const char* kSettingsEnvironment = "ZURERUDIZ_SETTINGS";

// What decides where the settings file lives.
struct SettingsPlaces {
    QString explicitFile;  // --settings FILE
    QString environment;   // $ZURERUDIZ_SETTINGS
    QString programFolder; // the folder of the executable
    QString configHome;    // $XDG_CONFIG_HOME
    QString home;          // $HOME
};

// The settings file: the explicit file, else the environment's, else qdl.ini
// beside the program when that folder already holds one (a portable copy;
// none is ever created there), else $XDG_CONFIG_HOME/orvane-zurerudiz/qdl.ini (~/.config when the
// variable is unset or not absolute). Relative paths are made absolute.
QString resolveSettingsPath(const SettingsPlaces& places);

// The same for this process (environment and executable's folder).
QString resolveSettingsPath(const QString& explicitFile = {});

} // namespace zr::settings
