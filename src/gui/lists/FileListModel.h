#pragma once

#include "settings/Preferences.h"
#include "workspace/FileList.h"

#include <QAbstractTableModel>

namespace zr::gui {

// The table model of one list view: reads the core list's cells on demand
// (nothing is copied per row) and gives rows their colours. The core list
// tells the model before and after its rows change, and the model resets.
class FileListModel : public QAbstractTableModel, private FileList::Observer {
    Q_OBJECT
public:
    FileListModel(FileList& list, QObject* parent = nullptr);
    ~FileListModel() override;

    FileList& list() const { return m_list; }
    void setColours(const settings::ListColours& colours);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Whether the file name may be edited in place, and what does it.
    using Renamer = std::function<bool(int row, const QString& newName)>;
    void setRenamer(Renamer renamer) { m_renamer = std::move(renamer); }

    // The records changed without a change of rows (a batch command, a
    // refresh): repaint every visible cell.
    void recordsChanged();

signals:
    // Emitted after the rows were reset (load, sort, removal).
    void rowsReset();

private:
    void rowsAboutToChange() override;
    void rowsChanged() override;

    FileList& m_list;
    settings::ListColours m_colours;
    Renamer m_renamer;
    int m_resetDepth = 0;
};

// A colour of the settings (0x00BBGGRR).
QColor toQColor(std::uint32_t colour);
// Black on a light background, white on a dark one.
QColor readableTextOn(const QColor& background);

} // namespace zr::gui
