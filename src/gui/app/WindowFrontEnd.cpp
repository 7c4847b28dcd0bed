#include "WindowFrontEnd.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>

namespace zr::gui {

namespace {

const QString& caption()
{
    static const QString c = QStringLiteral("Orvane ZurErudiz");
    return c;
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void MessageBoxPrompter::showMessage(QWidget* parent, const QString& text, MessageIcon icon)
{
    QMessageBox box(boxIcon(icon), caption(), text.trimmed(), QMessageBox::Ok, parent);
    box.exec();
}

bool MessageBoxPrompter::prompt(QWidget* parent, const QString& text, PromptButtons buttons)
{
    const bool yesNo = buttons == PromptButtons::YesNo;
    QMessageBox box(QMessageBox::Question, caption(), text.trimmed(),
        yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok | QMessageBox::Cancel, parent);
    const int answer = box.exec();
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

WindowFrontEnd::WindowFrontEnd(const Widgets& widgets, Prompter& prompter, QObject* parent)
    : QObject(parent)
    , m_w(widgets)
    , m_prompter(&prompter)
{
    m_status = m_w.status->title();
    m_percent = m_w.percent->text();
    m_sinceApply.start();
    m_sincePump.start();
}

void WindowFrontEnd::setStatusLine(const QString& text)
{
    m_status = text;
    changed();
}

void WindowFrontEnd::setProgress(int position, int total)
{
    m_position = position;
    m_total = total;
    changed();
}

void WindowFrontEnd::setPercentLabel(const QString& text)
{
    m_percent = text;
    changed();
}

void WindowFrontEnd::showMessage(const QString& text, MessageIcon icon)
{
    flush();
    m_prompter->showMessage(m_w.window, text, icon);
}

bool WindowFrontEnd::prompt(const QString& text, PromptButtons buttons)
{
    flush();
    return m_prompter->prompt(m_w.window, text, buttons);
}

bool WindowFrontEnd::pumpAndCheckCancel()
{
    // Events are handled every few dozen milliseconds: often enough that
    // the window answers at once, seldom enough to cost nothing per file.
    if (m_interval == 0 || m_sincePump.elapsed() >= 25) {
        if (m_dirty)
            apply(false);
        m_pumping = true;
        // While a batch runs (its journal reads the files first) a click or
        // a key must not sort the lists or change the selection under it:
        // the batch has chosen its rows. Input waits until it is done.
        QApplication::processEvents(m_batch ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
        m_pumping = false;
        m_sincePump.restart();
    }
    return m_cancel;
}

void WindowFrontEnd::flush()
{
    if (m_dirty)
        apply(false);
}

void WindowFrontEnd::changed()
{
    m_dirty = true;
    if (m_batch && !m_pumping && m_sincePump.elapsed() >= 25) {
        apply(false);
        m_pumping = true;
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_pumping = false;
        m_sincePump.restart();
        return;
    }
    if (m_interval == 0 || m_sinceApply.elapsed() >= m_interval)
        apply(!m_pumping);
}

void WindowFrontEnd::apply(bool paintNow)
{
    m_dirty = false;
    m_sinceApply.restart();
    // The group box reads "&" as a mnemonic: "&&" shows one.
    QString title = m_status;
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (m_w.status->title() != title)
        m_w.status->setTitle(title);
    // A total of 0 leaves the bar empty (a busy indicator would run on).
    const int total = std::max(m_total, 1);
    if (m_w.bar->maximum() != total)
        m_w.bar->setRange(0, total);
    m_w.bar->setValue(std::clamp(m_position, 0, total));
    if (m_w.percent->text() != m_percent)
        m_w.percent->setText(m_percent);
    if (paintNow && m_w.window && m_w.window->isVisible()) {
        m_w.status->repaint();
    }
    emit shown();
}

} // namespace zr::gui
