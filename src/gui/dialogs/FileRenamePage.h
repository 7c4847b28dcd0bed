#pragma once

#include "StoredFormatPage.h"
#include "formats/RenameOptions.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zr::gui {

// "File Rename": leading zeros for track numbers, and the bitrate and the
// channel mode appended to built names. The example shows the name and the
// folder "Rename Files" would give the current file with the formats being
// written on the other pages.
class FileRenamePage : public QWidget {
    Q_OBJECT
public:
    FileRenamePage(const RenameOptions& options, FormatExampleSource example, QWidget* parent = nullptr);

    RenameOptions options() const;

    // The formats the example uses.
    void setFileFormat(const QString& format);
    void setDirFormat(const QString& format);

    QCheckBox* leadingZerosBox() const { return m_leadingZeros; }
    QLineEdit* leadZero1Edit() const { return m_zero1; }
    QLineEdit* leadZero2Edit() const { return m_zero2; }
    QCheckBox* appendBitrateBox() const { return m_bitrate; }
    QCheckBox* appendModeBox() const { return m_mode; }
    QLabel* exampleLabel() const { return m_example; }

private:
    void updateExample();

    FormatExampleSource m_source;
    QString m_fileFormat;
    QString m_dirFormat;
    QCheckBox* m_leadingZeros;
    QLineEdit* m_zero1;
    QLineEdit* m_zero2;
    QCheckBox* m_bitrate;
    QCheckBox* m_mode;
    QLabel* m_example;
};

} // namespace zr::gui
