// Every control a keyboard reaches has a name a screen reader can say: its
// own text, an accessible name, or a label whose buddy it is. The check
// walks every focusable widget of the main window and of each dialog.
#include "FolderChooser.h"
#include "FolderPicker.h"
#include "FormatOptionsSheet.h"
#include "PreferencesDialog.h"
#include "RenamePreviewDialog.h"
#include "GuiFixtures.h"
#include "MainWindow.h"
#include "WindowFrontEnd.h"
#include "support/TempDir.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

using namespace zr;
using namespace zr::gui;
using namespace zr::test;

namespace {

// A label that names `w` as its buddy.
bool hasBuddyLabel(const QWidget* w)
{
    const QWidget* top = w->window();
    for (const QLabel* label : top->findChildren<QLabel*>())
        if (label->buddy() == w && !label->text().isEmpty())
            return true;
    return false;
}

QString describe(const QWidget* w)
{
    QStringList chain;
    for (const QWidget* p = w; p; p = p->parentWidget())
        chain << QString::fromLatin1(p->metaObject()->className())
                + (p->objectName().isEmpty() ? QString() : QLatin1Char('#') + p->objectName());
    return chain.join(QStringLiteral(" < "));
}

// The focusable controls of `top` (and its children) that a screen reader
// could not name. The line edit inside a combo or spin box is named by its
// box.
QStringList unnamedControls(QWidget* top)
{
    QStringList unnamed;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        // Popups (a combo box's list) are named by their owner; a widget
        // that hands its focus to another (a tab widget to its tab bar) is
        // named by that one.
        if (w->focusPolicy() == Qt::NoFocus || w->isWindow() || w->window() != top->window() || w->focusProxy())
            continue;
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        QString name = w->accessibleName();
        if (name.isEmpty())
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w))
                name = iface->text(QAccessible::Name);
        if (name.trimmed().isEmpty() && !hasBuddyLabel(w))
            unnamed << describe(w);
    }
    return unnamed;
}

class SilentPrompter : public Prompter {
public:
    void showMessage(QWidget*, const QString&, MessageIcon) override { }
    bool prompt(QWidget*, const QString&, PromptButtons) override { return false; }
};

class NoChooser : public FolderChooser {
public:
    std::optional<QString> chooseFolder(QWidget*, const QString&, int&) override { return std::nullopt; }
};

SilentPrompter& prompter()
{
    static SilentPrompter p;
    return p;
}

NoChooser& chooser()
{
    static NoChooser c;
    return c;
}

// Every dialog of the program, built as the window builds it. A new dialog
// is one more line here.
const QList<QPair<const char*, std::function<std::unique_ptr<QWidget>()>>>& dialogs()
{
    static const QList<QPair<const char*, std::function<std::unique_ptr<QWidget>()>>> list = [] {
        QList<QPair<const char*, std::function<std::unique_ptr<QWidget>()>>> l = {
            { "FormatOptionsSheet",
                [] {
                    return std::make_unique<FormatOptionsSheet>(
                        settings::CustomFormatSettings {}, prompter(), chooser(), FormatExampleSource {});
                } },
            { "FolderPickerDialog",
                [] { return std::make_unique<FolderPickerDialog>(nullptr, QDir::homePath(), false, false); } },
            { "RenamePreviewDialog",
                [] {
                    PlannedMove move;
                    move.row = 0;
                    move.oldPath = QStringLiteral("/music/a.mp3");
                    move.newPath = QStringLiteral("/music/Artist - Title.mp3");
                    return std::make_unique<RenamePreviewDialog>(QList<PlannedMove> { move });
                } },
        };
        // The preferences build a page when it is first shown: one row per start code.
        static const char* const kPreferencePages[] = { "PreferencesDialog 1", "PreferencesDialog 2",
            "PreferencesDialog 3", "PreferencesDialog 4", "PreferencesDialog 5", "PreferencesDialog 6",
            "PreferencesDialog 7", "PreferencesDialog 8", "PreferencesDialog 9", "PreferencesDialog 10" };
        for (int code = 1; code <= 10; ++code)
            l.append({ kPreferencePages[code - 1], [code] {
                          return std::make_unique<PreferencesDialog>(
                              settings::Settings {}, PreferencesContext {}, code);
                      } });
        return l;
    }();
    return list;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void checkFindsAControlWithoutAName();
    void mainWindowControlsHaveNames();
    void dialogControlsHaveNames_data();
    void dialogControlsHaveNames();
};

void AccessibilityTest::checkFindsAControlWithoutAName()
{
    // The check itself: a bare edit is reported; a label buddy, an
    // accessible name or a button text names a control.
    QWidget top;
    auto* bare = new QLineEdit(&top);
    auto* labelled = new QLineEdit(&top);
    auto* label = new QLabel(QStringLiteral("&Title:"), &top);
    label->setBuddy(labelled);
    auto* named = new QLineEdit(&top);
    named->setAccessibleName(QStringLiteral("Artist"));
    new QPushButton(QStringLiteral("Write Tags"), &top);
    auto* iconButton = new QPushButton(&top);
    const QStringList unnamed = unnamedControls(&top);
    QCOMPARE(unnamed.size(), 2);
    QVERIFY(unnamed[0].startsWith(QStringLiteral("QLineEdit")));
    QVERIFY(unnamed[1].startsWith(QStringLiteral("QPushButton")));
    Q_UNUSED(bare);
    Q_UNUSED(iconButton);
}

void AccessibilityTest::mainWindowControlsHaveNames()
{
    TempDir dir;
    SilentPrompter prompter;
    StartOptions o;
    o.settingsFile = dir.file(QStringLiteral("qdl.ini"));
    o.services.prompter = &prompter;
    const std::unique_ptr<MainWindow> w = startWindow(o);
    const QStringList unnamed = unnamedControls(w.get());
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
}

void AccessibilityTest::dialogControlsHaveNames_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < dialogs().size(); ++i)
        QTest::newRow(dialogs()[i].first) << i;
}

void AccessibilityTest::dialogControlsHaveNames()
{
    QFETCH(int, index);
    const std::unique_ptr<QWidget> dialog = dialogs()[index].second();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QStringList unnamed = unnamedControls(dialog.get());
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
