/*
 * Runs the preferences window on its own copy of the settings. showPage makes and loads a page
 * when it is first reached, then brings the caption, the page area and the tree into line with
 * m_current. On OK one working copy passes through the save of the pages made so far, and it
 * replaces the dialog's settings when none of them refuses. The free functions find the manual on
 * disk and build its address, which openHelp completes with the section of the page on show.
 */
#include "PreferencesDialog.h"

#include "CaptionBar.h"
#include "PageTable.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zr::gui {

std::optional<QColor> pickColourWithDialog(QWidget* parent, const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, parent);
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

QString manualPath()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        appDir + QStringLiteral("/../share/zurerudiz/manual/index.html"),
        appDir + QStringLiteral("/manual/index.html"),
#ifdef ZR_BUILD_MANUAL
        QStringLiteral(ZR_BUILD_MANUAL),
#endif
    };
    // The first candidate that exists wins, so the order of the list is the order of preference.
    // Cleaning the path folds the ".." away: a program in /opt/app/bin gets a path under
    // /opt/app/share.
    for (const QString& c : candidates)
        if (QFileInfo::exists(c))
            return QDir::cleanPath(QFileInfo(c).absoluteFilePath());
    return {};
}

QUrl manualUrl(const QString& anchor)
{
    const QString path = manualPath();
    // An empty address tells openHelp that there is nothing to open.
    if (path.isEmpty())
        return {};
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

PreferencesDialog::PreferencesDialog(
    const settings::Settings& settings, const PreferencesContext& context, int startCode, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_context(context)
    , m_opener([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setWindowTitle(QStringLiteral("Preferences"));
    const auto pages = preferencePages();
    // One slot for each table row. A null slot means the page was never shown, which page(),
    // showPage and accept rely on.
    m_pages.assign(pages.size(), nullptr);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("pageTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setAccessibleName(QStringLiteral("Preference pages"));
    m_tree->setFixedWidth(240);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PageDef& def = pages[i];
        // The parent's item is already in m_items because the table lists groups before their
        // pages.
        QTreeWidgetItem* item = def.parent >= 0 && m_items[std::size_t(def.parent)]
            ? new QTreeWidgetItem(m_items[std::size_t(def.parent)])
            : new QTreeWidgetItem(m_tree);
        item->setText(0, QString::fromLatin1(def.title));
        // The item carries its table index, so a selection in the tree leads back to the page
        // without comparing titles.
        item->setData(0, Qt::UserRole, int(i));
        m_items.push_back(item);
    }
    m_tree->expandAll();

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // A button with autoDefault takes over Enter while it has the focus; switched off here, Enter
    // stays with OK.
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &PreferencesDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &PreferencesDialog::reject);
    auto* buttons = new QGroupBox(this);
    auto* buttonLayout = new QVBoxLayout(buttons);
    buttonLayout->addWidget(m_ok);
    buttonLayout->addWidget(m_cancel);

    m_caption = new CaptionBar(this);
    m_caption->setBannerText(QStringLiteral("Orvane ZurErudiz"));
    m_area = new QStackedWidget(this);
    m_area->addWidget(new QWidget(m_area)); // nothing on show yet

    auto* left = new QVBoxLayout;
    left->addWidget(m_tree, 1);
    left->addWidget(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(m_caption);
    right->addWidget(m_area, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    resize(820, 560);

    // The tree lets its selection change first; the page follows.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        // The queued call runs once control is back in the event loop. Choosing the page already
        // on show queues nothing.
        const int index = item->data(0, Qt::UserRole).toInt();
        if (index != m_current)
            QMetaObject::invokeMethod(
                this, [this, index] { showPage(index); }, Qt::QueuedConnection);
    });

    // This has to come after the tree items, the caption bar and the page area are made, since
    // showPage uses all three.
    showPage(pageForStartCode(startCode));
    m_tree->setFocus();
}

PreferencesPage* PreferencesDialog::page(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[std::size_t(index)] : nullptr;
}

bool PreferencesDialog::showPage(int index)
{
    const auto pages = preferencePages();
    if (index < 0 || index >= int(pages.size()))
        return false;
    if (index == m_current && m_pages[std::size_t(index)])
        return true;
    // A reference to the slot, so that the page made below is stored in m_pages as well.
    PreferencesPage*& page = m_pages[std::size_t(index)];
    if (!page) {
        // Pages are made, and read the settings, when first shown.
        page = createPage(pages[std::size_t(index)], m_context, m_area);
        // These names are not unique: the export pages of both lists are called "export-tags".
        page->setObjectName(QString::fromLatin1(pages[std::size_t(index)].helpAnchor));
        // The page reads the settings the dialog holds, not what other pages have on screen,
        // because those values are written only on OK.
        page->load(m_settings);
        m_area->addWidget(page);
    }
    m_caption->setText(QString::fromLatin1(pages[std::size_t(index)].title));
    m_area->setCurrentWidget(page);
    m_current = index;
    {
        // This change of the current item comes from the program, so the tree's signals are held
        // back until the block ends.
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(m_items[std::size_t(index)]);
    }
    return true;
}

void PreferencesDialog::accept()
{
    // The pages write into a second copy, so a refusal halfway leaves m_settings as it was. If
    // page 2 has saved and page 6 refuses, the copy is dropped, page 6 is shown, and the next OK
    // saves both again.
    settings::Settings edited = m_settings;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i] && !m_pages[i]->save(edited)) {
            showPage(int(i));
            return;
        }
    }
    m_settings = edited;
    QDialog::accept();
}

void PreferencesDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close the preferences: only Cancel does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own handler would reject the dialog on Escape, so the key must not reach it.
        event->accept();
        return;
    }
    // F1 on any page: the manual at the page's section.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        openHelp();
        return;
    }
    // Other keys keep QDialog's handling, which is how Enter presses the default button.
    QDialog::keyPressEvent(event);
}

void PreferencesDialog::openHelp()
{
    const auto pages = preferencePages();
    // Without a page on show the anchor is empty and the manual opens at its start.
    const QString anchor = m_current >= 0 ? QString::fromLatin1(pages[std::size_t(m_current)].helpAnchor) : QString();
    const QUrl url = manualUrl(anchor);
    if (url.isValid() && !url.isEmpty())
        m_opener(url);
}

} // namespace zr::gui
