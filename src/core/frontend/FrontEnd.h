#pragma once

#include <QString>
#include <QStringList>

namespace zr {

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class PromptButtons { YesNo, OkCancel };

// The only way the core reaches a user. The GUI shows windows, the command
// line prints, tests record. Every call comes from the thread that runs the
// core operation.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // The status line ("Status: 10 Files", ...).
    virtual void setStatusLine(const QString& text) = 0;
    // The progress bar: `position` of `total` (total 0 means no range).
    virtual void setProgress(int position, int total) = 0;
    // The label beside the progress bar ("0%", "33%", or empty).
    virtual void setPercentLabel(const QString& text) = 0;
    // A modal message with an OK button.
    virtual void showMessage(const QString& text, MessageIcon icon) = 0;
    // A modal question; true for Yes or OK.
    virtual bool prompt(const QString& text, PromptButtons buttons) = 0;
    // Lets the user interface handle waiting events; true when the user asked
    // to stop the running operation (Escape during a folder load).
    virtual bool pumpAndCheckCancel() = 0;
};

// A front end that shows nothing and answers every question with `answer`.
class SilentFrontEnd : public FrontEnd {
public:
    explicit SilentFrontEnd(bool answer = true)
        : m_answer(answer)
    {
    }
    void setStatusLine(const QString&) override { }
    void setProgress(int, int) override { }
    void setPercentLabel(const QString&) override { }
    void showMessage(const QString&, MessageIcon) override { }
    bool prompt(const QString&, PromptButtons) override { return m_answer; }
    bool pumpAndCheckCancel() override { return false; }

private:
    bool m_answer;
};

// A front end that remembers everything it was shown; used by tests and by
// the command line to collect messages.
class RecordingFrontEnd : public FrontEnd {
public:
    struct Message {
        QString text;
        MessageIcon icon;
    };

    QStringList statusLines;
    QStringList percentLabels;
    QList<QPair<int, int>> progress;
    QList<Message> messages;
    QStringList prompts;
    bool promptAnswer = true;
    // Cancel is reported from the n-th pump on (0: never).
    int cancelAtPump = 0;
    int pumps = 0;

    void setStatusLine(const QString& text) override { statusLines << text; }
    void setProgress(int position, int total) override { progress.append({ position, total }); }
    void setPercentLabel(const QString& text) override { percentLabels << text; }
    void showMessage(const QString& text, MessageIcon icon) override { messages.append({ text, icon }); }
    bool prompt(const QString& text, PromptButtons) override
    {
        prompts << text;
        return promptAnswer;
    }
    bool pumpAndCheckCancel() override
    {
        ++pumps;
        return cancelAtPump > 0 && pumps >= cancelAtPump;
    }

    QStringList messageTexts() const
    {
        QStringList out;
        for (const Message& m : messages)
            out << m.text;
        return out;
    }
    QString lastStatus() const { return statusLines.isEmpty() ? QString() : statusLines.last(); }
    QString lastPercent() const { return percentLabels.isEmpty() ? QString() : percentLabels.last(); }
};

} // namespace zr
