// The small controls and the window's anchoring.
#include "ListPanel.h"
#include "MainWindow.h"
#include "SmallControls.h"
#include "settings/ValueEncoding.h"
#include "support/TempDir.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

using namespace zr;
using namespace zr::gui;

class SmallControlsTest : public QObject {
    Q_OBJECT
private slots:
    void swatchRepaintsInItsColour();
    void linkTurnsPurpleOnceOpenedAndPlainWhenNothingOpens();
    void aboutBoxShowsTheVersion();
    void growingTheWindowStretchesAndMovesTheRightParts();
};

void SmallControlsTest::swatchRepaintsInItsColour()
{
    ColorSwatch swatch;
    swatch.resize(20, 20);
    QCOMPARE(swatch.grab().toImage().pixelColor(5, 5), QColor(Qt::white));
    swatch.setSwatchColor(0x005063af); // 0x00BBGGRR: red AF, green 63, blue 50
    QCOMPARE(swatch.grab().toImage().pixelColor(5, 5), QColor(0xaf, 0x63, 0x50));
    // A colour like the dialog's own still shows its edge.
    const QColor background = swatch.palette().color(QPalette::Window);
    swatch.setSwatchColor(settings::colourFromRgb(background.red(), background.green(), background.blue()));
    const QImage image = swatch.grab().toImage();
    QCOMPARE(image.pixelColor(5, 5), background);
    QVERIFY(image.pixelColor(0, 0) != background);
    QVERIFY(image.pixelColor(19, 19) != background);
}

void SmallControlsTest::linkTurnsPurpleOnceOpenedAndPlainWhenNothingOpens()
{
    QList<QUrl> opened;
    bool succeed = true;
    LinkLabel::setOpener([&](const QUrl& url) {
        opened << url;
        return succeed;
    });
    LinkLabel link(QStringLiteral("home"), QStringLiteral("https://example.org/"));
    QVERIFY(link.font().underline());
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&link, Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>({ QUrl(QStringLiteral("https://example.org/")) }));
    QVERIFY(link.visited());
    QVERIFY(link.styleSheet().contains(QStringLiteral("#800080")));

    // Nothing opens: the link text, then the label's text are tried, then
    // it becomes plain text and later clicks do nothing.
    succeed = false;
    opened.clear();
    LinkLabel broken(QStringLiteral("not a place"), QString());
    QTest::mouseClick(&broken, Qt::LeftButton);
    QVERIFY(broken.failed());
    QVERIFY(!broken.font().underline());
    const int tries = int(opened.size());
    QTest::mouseClick(&broken, Qt::LeftButton);
    QCOMPARE(int(opened.size()), tries);
    LinkLabel::setOpener([](const QUrl&) { return false; });
}

void SmallControlsTest::aboutBoxShowsTheVersion()
{
    AboutDialog about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Orvane ZurErudiz"));
    QLabel* text = about.findChild<QLabel*>(QStringLiteral("aboutText"));
    QVERIFY(text);
    QCOMPARE(text->text(), QStringLiteral("Orvane ZurErudiz Version 2.6.0"));
    // The licence, as the package's copyright file and the metainfo state it.
    QLabel* licence = about.findChild<QLabel*>(QStringLiteral("aboutLicence"));
    QVERIFY(licence);
    QVERIFY(licence->text().contains(QStringLiteral("Proprietary software. All rights reserved.")));
    QVERIFY(licence->text().contains(QStringLiteral("id3lib (LGPL-2+)")));
}

void SmallControlsTest::growingTheWindowStretchesAndMovesTheRightParts()
{
    test::TempDir dir;
    StartOptions o;
    o.settingsFile = dir.file(QStringLiteral("qdl.ini"));
    MainWindow w(o);
    w.resize(w.minimumSize());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const auto geometryIn = [&](QWidget* widget) { return QRect(widget->mapTo(&w, QPoint(0, 0)), widget->size()); };
    QWidget* list = w.listPanel(ListKind::V1);
    const QRect list0 = geometryIn(list), tabs0 = geometryIn(w.tabs()), status0 = geometryIn(w.statusGroup());
    const QRect exit0 = geometryIn(w.button(Cmd::Exit)), refresh0 = geometryIn(w.button(Cmd::Refresh));

    w.resize(w.minimumSize() + QSize(200, 100));
    QTRY_COMPARE(w.size(), w.minimumSize() + QSize(200, 100));
    QCoreApplication::processEvents();
    const QRect list1 = geometryIn(list), tabs1 = geometryIn(w.tabs()), status1 = geometryIn(w.statusGroup());
    // The list grows both ways from its corner; the tabs grow wider and
    // move down; the right-hand groups and the last buttons follow the
    // lower-right corner; the first buttons move down only.
    QCOMPARE(list1.topLeft(), list0.topLeft());
    QCOMPARE(list1.size(), list0.size() + QSize(200, 100));
    QCOMPARE(tabs1.topLeft(), tabs0.topLeft() + QPoint(0, 100));
    QCOMPARE(tabs1.size(), tabs0.size() + QSize(200, 0));
    QCOMPARE(status1, status0.translated(200, 100));
    QCOMPARE(geometryIn(w.button(Cmd::Exit)), exit0.translated(200, 100));
    QCOMPARE(geometryIn(w.button(Cmd::Refresh)), refresh0.translated(0, 100));

    // The window cannot be made smaller than its minimum.
    w.resize(300, 200);
    QCOMPARE(w.size(), w.minimumSize());
}

QTEST_MAIN(SmallControlsTest)
#include "tst_smallcontrols.moc"
