#include "settings/SettingsLocation.h"

#include "platform/File.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace zr::settings {

namespace {

QString absolute(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

bool writableFolder(const QString& folder)
{
    return !folder.isEmpty() && isDirectory(folder) && ::access(nativePath(folder).constData(), W_OK | X_OK) == 0;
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
        if (QFileInfo::exists(beside) || writableFolder(places.programFolder))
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
