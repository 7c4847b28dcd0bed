#pragma once

#include "PreferencesPage.h"

#include <QDialog>
#include <QUrl>
#include <functional>
#include <vector>

class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zr::gui {

class CaptionBar;

// The preferences: the tree of the ten pages on the left with OK and
// Cancel under it, the caption bar and the page on show on the right. It
// edits a copy of the settings; OK lets every page that was shown write its
// values into the copy (a page that refuses is shown and the dialog stays
// open), Cancel and the close box drop the copy. Escape does nothing; Enter
// outside a multi-line box is OK; F1 opens the manual at the page's section.
class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    PreferencesDialog(const settings::Settings& settings, const PreferencesContext& context, int startCode,
        QWidget* parent = nullptr);

    // The settings with the changes of the pages (after OK).
    const settings::Settings& settings() const { return m_settings; }

    // How the manual is opened (default: the desktop's open action).
    using Opener = std::function<bool(const QUrl&)>;
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // Shows the page of a table index; false for a bad index.
    bool showPage(int index);
    int currentPage() const { return m_current; }
    // The page of a table index, or null when it was never shown.
    PreferencesPage* page(int index) const;
    template <class Page> Page* pageAs(int index) const { return qobject_cast<Page*>(page(index)); }

    QTreeWidget* tree() const { return m_tree; }
    CaptionBar* captionBar() const { return m_caption; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Opens the manual at the section of the page on show.
    void openHelp();

public slots:
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    settings::Settings m_settings;
    PreferencesContext m_context;
    Opener m_opener;
    QTreeWidget* m_tree = nullptr;
    CaptionBar* m_caption = nullptr;
    QStackedWidget* m_area = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::vector<PreferencesPage*> m_pages;
    std::vector<QTreeWidgetItem*> m_items;
    int m_current = -1;
};

// Where the manual is: the installed copy beside the program
// (../share/zurerudiz/manual/index.html), else the one the build
// made. Empty when there is none.
QString manualPath();
// The manual's address at a section (an anchor of the page table).
QUrl manualUrl(const QString& anchor);

} // namespace zr::gui
