#pragma once
// Stand-ins for the window's modal questions, shared by the window tests.
#include "FolderChooser.h"
#include "WindowFrontEnd.h"

#include <QStringList>
#include <optional>

namespace zr::gui::doubles {

// Remembers every message and question; answers questions with `answer`.
class RecordingPrompter : public Prompter {
public:
    QStringList messages;
    bool answer = true;
    void showMessage(QWidget*, const QString& text, MessageIcon) override { messages << text; }
    bool prompt(QWidget*, const QString& text, PromptButtons) override
    {
        messages << text;
        return answer;
    }
};

// A folder choice the user always cancels.
class NoFolderChooser : public FolderChooser {
public:
    std::optional<QString> chooseFolder(QWidget*, const QString&, int&) override { return std::nullopt; }
};

} // namespace zr::gui::doubles
