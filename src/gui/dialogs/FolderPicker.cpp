/*
 * Turns Qt's own open-file dialog into one that answers with the folder on display. The
 * constructor adds a panel under Qt's widgets, and each directoryEntered signal runs showFolder,
 * which refreshes the path line and the name field. Open lands in accept, which either walks into
 * another folder named in the field and stays open, or records the shown folder in m_chosen and
 * closes.
 */
#include "FolderPicker.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zr::gui {

FolderPickerDialog::FolderPickerDialog(QWidget* parent, const QString& initialFolder, bool recurse, bool hideRecurse)
    : QFileDialog(parent, QStringLiteral("Select Working Directory"), initialFolder)
    , m_path(new QLineEdit)
    , m_recurse(new QCheckBox(QStringLiteral("Recurse Subdirectories")))
{
    // The panel goes into the dialog's grid layout, which exists only in Qt's widget dialog, so
    // this comes before layout() is used.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::AnyFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::Accept, QStringLiteral("&Open"));
    setNameFilters({ QStringLiteral("All Files (*)"), QStringLiteral("Mp3 Files (*.mp3 *.MP3 *.Mp3 *.mP3)") });
    selectFile(QStringLiteral("Open This Folder"));

    auto* panel = new QWidget(this);
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* pathRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Folder &Path:"), panel);
    label->setBuddy(m_path);
    m_path->setParent(panel);
    m_path->setReadOnly(true);
    m_path->setAccessibleName(QStringLiteral("Folder Path"));
    pathRow->addWidget(label);
    pathRow->addWidget(m_path, 1);
    rows->addLayout(pathRow);
    m_recurse->setParent(panel);
    m_recurse->setChecked(recurse);
    m_recurse->setVisible(!hideRecurse);
    rows->addWidget(m_recurse);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());

    connect(this, &QFileDialog::directoryEntered, this, &FolderPickerDialog::showFolder);
    // The starting folder was set before the connection existed, so its path is shown by hand.
    showFolder(directory().absolutePath());
}

bool FolderPickerDialog::recurse() const
{
    return m_recurse->isChecked();
}

void FolderPickerDialog::showFolder(const QString& folder)
{
    m_path->setText(QDir::toNativeSeparators(QDir(folder).absolutePath()));
    // The name field is not read; keeping text in it keeps Open available
    // in every folder.
    selectFile(QStringLiteral("Open This Folder"));
}

void FolderPickerDialog::accept()
{
    // A folder picked or typed in the name field is walked into first.
    const QStringList picked = selectedFiles();
    // With nothing selected the path is empty, isDir() is false and the shown folder is taken.
    const QFileInfo info(picked.isEmpty() ? QString() : picked.first());
    const QString shown = directory().absolutePath();
    // Cleaned paths are compared, so with /music shown, "/music/" closes the dialog while
    // "/music/a" is entered.
    if (info.isDir() && QDir::cleanPath(info.absoluteFilePath()) != QDir::cleanPath(shown)) {
        setDirectory(info.absoluteFilePath());
        showFolder(directory().absolutePath());
        return;
    }
    // Otherwise the folder shown, whatever the name field holds.
    m_chosen = shown;
    // QFileDialog::accept would interpret the name field itself, so it is bypassed.
    QDialog::accept();
}

} // namespace zr::gui
