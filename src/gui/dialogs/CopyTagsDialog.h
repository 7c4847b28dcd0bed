#pragma once

#include <QDialog>
#include <array>

class QCheckBox;

namespace zr::gui {

// The copy options: which of the seven fields Copy Tags copies, and whether
// it asks every time. Shown before each copy while the prompt option is on,
// and from the Options menu.
class CopyTagsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFieldCount = 7;
    using Fields = std::array<bool, kFieldCount>;

    CopyTagsDialog(const Fields& fields, bool prompt, QWidget* parent = nullptr);

    Fields fields() const;
    bool prompt() const;

    // The check box of a field (Title, Artist, Album, Year, Comment, Genre,
    // Track) and of the prompt option; for tests.
    QCheckBox* fieldBox(int field) const { return m_fields[std::size_t(field)]; }
    QCheckBox* promptBox() const { return m_prompt; }

private:
    std::array<QCheckBox*, kFieldCount> m_fields {};
    QCheckBox* m_prompt = nullptr;
};

} // namespace zr::gui
