/*
 * Draws and drives a few small parts of the interface: a colour swatch, a clickable link, the
 * About box and the program's icon. The link label holds its state in two flags, visited and
 * failed; a left click tries to open the address, and updateLook turns the flags into font, colour
 * and pointer. The function that opens addresses is shared by the labels, while the About box is
 * put together from the icon and two static texts.
 */
#include "SmallControls.h"

#include "settings/ValueEncoding.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>

namespace zr::gui {

ColorSwatch::ColorSwatch(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(16, 16);
}

void ColorSwatch::setSwatchColor(std::uint32_t colour)
{
    // Drops the top byte, so 0xFF0000FF is kept as 0x000000FF, which is pure red in this byte
    // order.
    m_colour = colour & 0x00FFFFFF;
    repaint();
}

void ColorSwatch::paintEvent(QPaintEvent*)
{
    using namespace settings;
    QPainter p(this);
    p.fillRect(rect(), QColor(colourRed(m_colour), colourGreen(m_colour), colourBlue(m_colour)));
    // A thin edge, so that a colour close to the dialog's own (the light
    // grey of untagged rows) still shows as a swatch.
    p.setPen(palette().color(QPalette::Dark));
    // An outline one pixel wide is drawn one pixel beyond the rectangle's width and height, so the
    // rectangle is made smaller to keep the right and bottom edges visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace {

// Made on first use and held for the whole program, so setOpener also changes labels that already
// exist.
LinkLabel::Opener& opener()
{
    static LinkLabel::Opener o = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return o;
}

} // namespace

LinkLabel::LinkLabel(const QString& text, const QString& link, QWidget* parent)
    : QLabel(text, parent)
    , m_link(link)
{
    updateLook();
}

void LinkLabel::setOpener(Opener o)
{
    opener() = std::move(o);
}

bool LinkLabel::OpenLink()
{
    if (m_link.trimmed().isEmpty())
        return false;
    // fromUserInput also accepts an address typed without a scheme, such as a bare host name, and
    // completes it.
    const QUrl url = QUrl::fromUserInput(m_link.trimmed());
    if (!url.isValid() || !opener()(url))
        return false;
    // Set only after the opener has reported success, so a failed try leaves the link's colour as
    // it was.
    m_visited = true;
    updateLook();
    return true;
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (m_failed || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    if (OpenLink())
        return;
    // The second try uses the label's own text. This replaces the stored link, even when the
    // second try fails as well.
    m_link = text();
    if (OpenLink())
        return;
    QApplication::beep();
    m_failed = true;
    updateLook();
}

void LinkLabel::updateLook()
{
    QFont f = font();
    f.setUnderline(!m_failed);
    setFont(f);
    if (m_failed) {
        // Clearing the style sheet takes the link colour away, and the pointer goes back to the
        // inherited one.
        setStyleSheet(QString());
        unsetCursor();
        return;
    }
    setStyleSheet(m_visited ? QStringLiteral("color: #800080;") : QStringLiteral("color: #0000ff;"));
    setCursor(Qt::PointingHandCursor);
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Orvane ZurErudiz"));
    auto* icon = new QLabel(this);
    icon->setPixmap(applicationIcon().pixmap(32, 32));
    auto* text = new QLabel(versionText(), this);
    text->setObjectName(QStringLiteral("aboutText"));
    // What data/copyright says of the program, in short.
    auto* licence = new QLabel(licenceText(), this);
    licence->setObjectName(QStringLiteral("aboutLicence"));
    licence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* texts = new QVBoxLayout;
    texts->addWidget(text);
    texts->addWidget(licence);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addLayout(texts, 1);
    row->addWidget(buttons, 0, Qt::AlignTop);
    setLayout(row);
}

QString AboutDialog::versionText()
{
    // The version is joined to the text by the compiler, so ZR_VERSION must be defined as a string
    // literal.
    return QStringLiteral("Orvane ZurErudiz Version " ZR_VERSION);
}

QString AboutDialog::licenceText()
{
    return QStringLiteral("Copyright 2026 Orvane. Proprietary software. All rights reserved.\n"
                          "Uses id3lib (LGPL-2+), Qt 6 (LGPL-3), zlib (Zlib) and xxHash (BSD-2-Clause).");
}

QIcon applicationIcon()
{
    // A note on a blue disc.
    QIcon icon;
    // Drawing each size separately keeps the shapes sharp where one scaled picture would blur.
    for (int size : { 16, 32, 48, 64 }) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x2a, 0x5d, 0xb0));
        p.setPen(Qt::NoPen);
        // The inset of half a pixel keeps the smoothed edge inside the pixmap: at size 16 the disc
        // runs from 0.5 to 15.5.
        p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
        p.setBrush(Qt::white);
        // The note is laid out on a grid of 16 units. At size 32 the scale is 2, so its stem
        // starts at x 13.2 and y 7.
        const qreal s = size / 16.0;
        p.drawEllipse(QRectF(4 * s, 9.5 * s, 3.5 * s, 2.8 * s));
        p.drawRect(QRectF(6.6 * s, 3.5 * s, 0.9 * s, 7.5 * s));
        QPainterPath flag;
        flag.moveTo(7.5 * s, 3.5 * s);
        flag.cubicTo(9.5 * s, 4.2 * s, 11.5 * s, 5 * s, 10.8 * s, 8 * s);
        flag.cubicTo(10.5 * s, 6.5 * s, 9 * s, 6 * s, 7.5 * s, 5.8 * s);
        p.drawPath(flag);
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace zr::gui
