#include "settings/SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zr::settings {

namespace {

QString absolute(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

} // namespace

QString resolveSettingsPath(const SettingsPlaces& places)
{
    if (!places.explicitFile.isEmpty())
        return absolute(places.explicitFile);
    if (!places.environment.isEmpty())
        return absolute(places.environment);
    const QString fileName = QString::fromLatin1(kSettingsFileName);
    if (!places.programFolder.isEmpty()) {
        const QString beside = QDir(places.programFolder).absoluteFilePath(fileName);
        // Only a file that is already there makes a portable copy: the
        // program never creates one beside itself (that would be /usr/bin
        // once installed, shared by every user).
        if (QFileInfo(beside).isFile())
            return QDir::cleanPath(beside);
    }
    QString configHome = places.configHome;
    if (!QDir::isAbsolutePath(configHome))
        configHome = (places.home.isEmpty() ? QDir::homePath() : places.home) + QStringLiteral("/.config");
    return QDir::cleanPath(configHome + QStringLiteral("/orvane-zurerudiz/") + fileName);
}

QString resolveSettingsPath(const QString& explicitFile)
{
    SettingsPlaces places;
    places.explicitFile = explicitFile;
    places.environment = qEnvironmentVariable(kSettingsEnvironment);
    if (QCoreApplication::instance())
        places.programFolder = QCoreApplication::applicationDirPath();
    places.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    places.home = qEnvironmentVariable("HOME");
    return resolveSettingsPath(places);
}

} // namespace zr::settings
