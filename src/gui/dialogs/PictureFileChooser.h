#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace zr::gui {

// How the picture page asks for an image file to load and for the file to
// save a picture to. Tests answer without a window.
class PictureFileChooser {
public:
    virtual ~PictureFileChooser() = default;
    // The image file to load, starting in `folder`; none when cancelled.
    virtual std::optional<QString> chooseOpen(QWidget* parent, const QString& folder) = 0;
    // Where to save a picture, suggesting `suggestedPath` and showing the
    // files that `filter` names (pictureSaveFilter); none when cancelled.
    virtual std::optional<QString> chooseSave(QWidget* parent, const QString& suggestedPath, const QString& filter) = 0;
};

// The platform's open and save dialogs.
class DialogPictureFileChooser : public PictureFileChooser {
public:
    std::optional<QString> chooseOpen(QWidget* parent, const QString& folder) override;
    std::optional<QString> chooseSave(QWidget* parent, const QString& suggestedPath, const QString& filter) override;
};

// The save dialog's filter for a picture of a MIME type: "JPEG image
// (*.jpg *.jpeg)", "PNG image (*.png)", ..., then "All Files (*)".
QString pictureSaveFilter(const QString& mimeType);

} // namespace zr::gui
