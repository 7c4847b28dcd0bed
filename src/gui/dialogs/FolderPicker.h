#pragma once

#include <QFileDialog>

class QCheckBox;
class QLineEdit;

namespace zr::gui {

// "Select Working Directory": an open-file dialog that chooses the folder
// it shows. The user walks to a folder and presses Open; the name field
// ("Open This Folder" at first) is not read. A panel below shows the folder
// path as the user moves ("Folder Path:", for display only) and, unless
// hidden, a "Recurse Subdirectories" box.
class FolderPickerDialog : public QFileDialog {
    Q_OBJECT
public:
    FolderPickerDialog(QWidget* parent, const QString& initialFolder, bool recurse, bool hideRecurse);

    // The folder shown when Open was pressed (empty before).
    const QString& chosenFolder() const { return m_chosen; }
    bool recurse() const;

    QLineEdit* pathEdit() const { return m_path; }
    QCheckBox* recurseBox() const { return m_recurse; }

    void accept() override;

private:
    void showFolder(const QString& folder);

    QLineEdit* m_path;
    QCheckBox* m_recurse;
    QString m_chosen;
};

} // namespace zr::gui
