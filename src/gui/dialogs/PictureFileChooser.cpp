/*
 * Asks for picture files through Qt's static file dialogs and builds the filter text for saving.
 * Qt reports a cancelled dialog as an empty path; both choosers turn that into an empty optional,
 * so a returned path is never empty.
 */
#include "PictureFileChooser.h"

#include "tags/Pictures.h"

#include <QFileDialog>

namespace zr::gui {

namespace {

// ";;" separates the entries, and the first is the one the dialog starts with.
const QString kOpenFilter
    = QStringLiteral("Pictures (*.jpg *.jpeg *.png *.gif *.bmp *.webp *.tif *.tiff *.ico *.JPG *.JPEG *.PNG);;"
                     "JPG/JPEG Files - JPEG Files (*.jpg *.jpeg *.JPG *.JPEG);;"
                     "PNG - Portable Network Graphics (*.png *.PNG);;"
                     "All Files (*)");

} // namespace

std::optional<QString> DialogPictureFileChooser::chooseOpen(QWidget* parent, const QString& folder)
{
    const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Load Picture"), folder, kOpenFilter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> DialogPictureFileChooser::chooseSave(
    QWidget* parent, const QString& suggestedPath, const QString& filter)
{
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save Picture As"), suggestedPath, filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QString pictureSaveFilter(const QString& mimeType)
{
    const QString suffix = suffixForImageMime(mimeType);
    const QString all = QStringLiteral("All Files (*)");
    // A "bin" suffix names no image format to filter by, so only the catch-all entry is offered.
    if (suffix == QLatin1String("bin"))
        return all;
    QString name = suffix.toUpper();
    QString patterns = QStringLiteral("*.") + suffix;
    if (suffix == QLatin1String("jpg")) {
        name = QStringLiteral("JPEG");
        patterns += QStringLiteral(" *.jpeg");
    } else if (suffix == QLatin1String("tif")) {
        name = QStringLiteral("TIFF");
        patterns += QStringLiteral(" *.tiff");
    }
    // A "tif" suffix gives "TIFF image (*.tif *.tiff);;All Files (*)"; one without a special case,
    // such as "png", uses its upper-case form as the name.
    return QStringLiteral("%1 image (%2);;%3").arg(name, patterns, all);
}

} // namespace zr::gui
