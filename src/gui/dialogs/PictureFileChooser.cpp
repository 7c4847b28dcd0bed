#include "PictureFileChooser.h"

#include <QFileDialog>

namespace zr::gui {

namespace {

const QString kOpenFilter = QStringLiteral(
    "Pictures (*.jpg *.jpeg *.png *.gif *.bmp *.webp *.tif *.tiff *.ico *.JPG *.JPEG *.PNG);;"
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

std::optional<QString> DialogPictureFileChooser::chooseSave(QWidget* parent, const QString& suggestedPath)
{
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save Picture As"), suggestedPath);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace zr::gui
