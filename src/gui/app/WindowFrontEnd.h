#pragma once

#include "frontend/FrontEnd.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QGroupBox;
class QLabel;
class QProgressBar;
class QWidget;

namespace zr::gui {

// The modal questions and messages of the window. Tests answer them
// without a window.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void showMessage(QWidget* parent, const QString& text, MessageIcon icon) = 0;
    virtual bool prompt(QWidget* parent, const QString& text, PromptButtons buttons) = 0;
};

// Message boxes with the program's caption.
class MessageBoxPrompter : public Prompter {
public:
    void showMessage(QWidget* parent, const QString& text, MessageIcon icon) override;
    bool prompt(QWidget* parent, const QString& text, PromptButtons buttons) override;
};

// The core's way to the user in the window: the status line is the title of
// the status group box, then the progress bar and the percentage label, the
// message boxes and the pump of a folder load.
//
// Texts and progress are applied to the widgets at a sensible rate (every
// `interval` ms, and always by flush()), not once per file: a load of
// 100,000 files would otherwise spend its time laying out the status line.
// Between two pumps, painting is done directly so that the progress of a
// batch command (which pumps nothing) is still seen.
class WindowFrontEnd : public QObject, public FrontEnd {
    Q_OBJECT
public:
    struct Widgets {
        QWidget* window = nullptr;
        QGroupBox* status = nullptr;
        QProgressBar* bar = nullptr;
        QLabel* percent = nullptr;
    };

    WindowFrontEnd(const Widgets& widgets, Prompter& prompter, QObject* parent = nullptr);

    void setStatusLine(const QString& text) override;
    void setProgress(int position, int total) override;
    void setPercentLabel(const QString& text) override;
    void showMessage(const QString& text, MessageIcon icon) override;
    bool prompt(const QString& text, PromptButtons buttons) override;
    bool pumpAndCheckCancel() override;

    // Escape during a load.
    void requestCancel() { m_cancel = true; }
    void clearCancel() { m_cancel = false; }
    bool cancelRequested() const { return m_cancel; }

    // Shows what is pending now.
    void flush();
    // 0 applies every change at once (tests watch each text).
    void setInterval(int ms) { m_interval = ms; }
    void setPrompter(Prompter& prompter) { m_prompter = &prompter; }
    // While a batch command runs: between files the window repaints and
    // runs its timers every few dozen milliseconds, so it never looks hung;
    // keys and clicks wait until the batch is over.
    void setBatchRunning(bool on) { m_batch = on; }

signals:
    // After texts were applied to the widgets.
    void shown();

private:
    void changed();
    void apply(bool paintNow);

    Widgets m_w;
    Prompter* m_prompter;
    QString m_status;
    QString m_percent;
    int m_position = 0;
    int m_total = 0;
    bool m_dirty = false;
    bool m_cancel = false;
    bool m_pumping = false;
    bool m_batch = false;
    int m_interval = 40;
    QElapsedTimer m_sinceApply;
    QElapsedTimer m_sincePump;
};

} // namespace zr::gui
