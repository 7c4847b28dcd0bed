#include "MpegInfoPanel.h"

#include "tags/Records.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace zr::gui {

namespace {

struct PanelEntry {
    MpegInfoPanel::Value value;
    const char* caption; // nullptr: the value stands alone
    int mpegText;        // index of the MPEG record's text
    int row;
    int band; // three bands across the panel
};

// Three lines in three bands, as the panel has always shown them; the first
// band of the last line holds two pairs.
constexpr PanelEntry kEntries[] = {
    { MpegInfoPanel::Size, "Size:", structszMpgHeader::FileSize, 0, 0 },
    { MpegInfoPanel::Length, "Length:", structszMpgHeader::Length, 0, 1 },
    { MpegInfoPanel::Version, nullptr, structszMpgHeader::VersionLayer, 0, 2 },
    { MpegInfoPanel::Bitrate, "Bitrate:", structszMpgHeader::Bitrate, 1, 0 },
    { MpegInfoPanel::Frequency, "Frequency:", structszMpgHeader::SampleRate, 1, 1 },
    { MpegInfoPanel::Mode, "Mode:", structszMpgHeader::Mode, 1, 2 },
    { MpegInfoPanel::Original, "Original:", structszMpgHeader::Original, 2, 0 },
    { MpegInfoPanel::Crc, "CRCs:", structszMpgHeader::Crc, 2, 0 },
    { MpegInfoPanel::Emphasis, "Emphasis:", structszMpgHeader::Emphasis, 2, 1 },
    { MpegInfoPanel::Copyright, "Copyrighted:", structszMpgHeader::Copyright, 2, 2 },
};

// Records that between them show every text a value takes on common files
// (all modes, versions, layers and emphases, both answers of the flags,
// no audio at all), with sizes, lengths and rates at their widest for a
// song; a file of 100 MB or more widens its value when it is shown.
QList<structszMpgHeader> widestRecords()
{
    QList<structszMpgHeader> records(1); // no audio found
    for (std::uint8_t i = 0; i < 4; ++i) {
        structszMpgHeader r;
        r.fileSize = 99'999'999;
        r.headerPosition = 0;
        r.lengthSeconds = 99 * 3600 + 59 * 60 + 59;
        r.bitrate = 320;
        r.vbr = true;
        r.sampleRate = 48000;
        r.versionBits = i;
        r.layerBits = i;
        r.channelMode = i;
        r.emphasis = i;
        r.crc = r.copyright = r.original = (i & 1) != 0;
        records << r;
    }
    return records;
}

} // namespace

MpegInfoPanel::MpegInfoPanel(QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    QHBoxLayout* cells[3][3] = {};
    for (int r = 0; r < 3; ++r) {
        for (int b = 0; b < 3; ++b) {
            cells[r][b] = new QHBoxLayout;
            cells[r][b]->setSpacing(3);
            grid->addLayout(cells[r][b], r, b);
        }
    }
    for (const PanelEntry& e : kEntries) {
        auto* value = new QLabel(this);
        value->setObjectName(QStringLiteral("mpegValue%1").arg(int(e.value)));
        m_values[std::size_t(e.value)] = value;
        QHBoxLayout* cell = cells[e.row][e.band];
        if (cell->count() > 0)
            cell->addSpacing(8);
        if (e.caption)
            cell->addWidget(new QLabel(QString::fromLatin1(e.caption), this));
        cell->addWidget(value);
    }
    for (auto& row : cells)
        for (QHBoxLayout* cell : row)
            cell->addStretch(1);
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 3);
    reserveRoom();
    showMpeg(nullptr);
}

void MpegInfoPanel::reserveRoom()
{
    // Each value keeps the room of its widest common text in the font of
    // the moment, so the panel (and the column it sits in) is as wide as
    // its texts need and does not change width from file to file.
    static const QList<structszMpgHeader> records = widestRecords();
    const QFontMetrics metrics = fontMetrics(); // the values' font
    for (const PanelEntry& e : kEntries) {
        QLabel* value = m_values[std::size_t(e.value)];
        int widest = e.value == Version ? metrics.horizontalAdvance(emptyVersionText()) : 0;
        for (const structszMpgHeader& r : records)
            widest = std::max(widest, metrics.horizontalAdvance(r.text(e.mpegText)));
        value->setMinimumWidth(widest + 2 * value->margin());
    }
}

void MpegInfoPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        reserveRoom();
    QWidget::changeEvent(event);
}

void MpegInfoPanel::showMpeg(const structszMpgHeader* mpeg)
{
    for (const PanelEntry& e : kEntries) {
        QString text;
        if (mpeg)
            text = mpeg->text(e.mpegText);
        else if (e.value == Version)
            text = emptyVersionText();
        m_values[std::size_t(e.value)]->setText(text);
    }
}

QString MpegInfoPanel::valueText(Value value) const
{
    return m_values[std::size_t(value)]->text();
}

} // namespace zr::gui
