/*
 * Edits a filename format with one check box per token, keeping the ticks and the text in step in
 * both directions. A click on a box changes the text, while typed text, shorthand or a chosen line
 * sets the ticks. This does not go round in circles because the boxes are connected through
 * clicked, which setChecked() does not emit. The last parse result is kept for the caller.
 */
#include "FilenameFormatPage.h"

#include "commands/FormatExamples.h"
#include "formats/FormatParse.h"
#include "workspace/FileLoader.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace zr::gui {

namespace {

// The check boxes' tokens, in the order they are shown.
constexpr TokenCode kBoxTokens[]
    = { TokenCode::Artist, TokenCode::Title, TokenCode::Album, TokenCode::Year, TokenCode::Comment, TokenCode::Track };

QString caption(TokenCode code)
{
    const TokenInfo& info = tokenInfo(code);
    return QString::fromUtf16(info.text) + QStringLiteral(" = *") + QLatin1Char(info.shorthand);
}

} // namespace

FilenameFormatPage::FilenameFormatPage(const QString& text, const CParsedFormat& parsed, const QStringList& stored,
    Prompter& prompter, FormatExampleSource example, QWidget* parent)
    : StoredFormatPage(QStringLiteral("Stored &Filename Formats"), prompter, example, parent)
    , m_parsed(parsed)
    , m_ignore(new QPushButton(caption(TokenCode::Ignore), this))
{
    m_ignore->setAutoDefault(false);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const TokenCode code = kBoxTokens[i];
        auto* box = new QCheckBox(caption(code), this);
        m_boxes[i] = box;
        // Three boxes go in a row, so the six fill rows 0 and 1 and leave row 2 for the Ignore
        // button.
        tokenGrid()->addWidget(box, int(i) / 3, int(i) % 3);
        const QString token = tokenText(code);
        // Using toggled here would insert a token each time code ticks a box, doubling tokens that
        // are already in the text.
        connect(box, &QCheckBox::clicked, this, [this, token](bool checked) {
            if (checked)
                insertAtCaret(token);
            else
                applyEdit(RemoveFirst(editText(), token));
            formatEdit()->setFocus();
        });
    }
    tokenGrid()->addWidget(m_ignore, 2, 0);
    connect(m_ignore, &QPushButton::clicked, this, [this] { insertAtCaret(tokenText(TokenCode::Ignore)); });

    initialise(text, stored);
    showTokenChecks();
    formatEdit()->setFocus();
}

// Gives null for a token without a box, such as Ignore, so callers test the result.
QCheckBox* FilenameFormatPage::tokenBox(TokenCode code) const
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (kBoxTokens[i] == code)
            return m_boxes[i];
    return nullptr;
}

bool FilenameFormatPage::parse(const QString& text, QStringList& messages)
{
    CFormatParse parse(text);
    const bool ok = parse.Parse() != 0;
    // Kept whether or not it parsed; only a valid one is ever stored.
    m_parsed = parse.result();
    messages = parse.messages();
    return ok;
}

EditText FilenameFormatPage::replaceShorthand(const EditText& edit)
{
    QList<TokenCode> ticked;
    const EditText out = ReplaceFilenameShorthand(edit, &ticked);
    // The shorthand has already become a token in the returned text; ticking the box only shows
    // that and inserts nothing.
    for (TokenCode code : ticked)
        if (QCheckBox* box = tokenBox(code))
            box->setChecked(true);
    return out;
}

QString FilenameFormatPage::example(const QString& text, const LoadedFile& file) const
{
    return FilenameFormatExample(text, file.path.fullPath);
}

void FilenameFormatPage::lineChosen(const QString& text)
{
    QStringList messages;
    // An empty line is not parsed; it resets the result, which also clears the boxes below. For
    // other lines the messages are dropped.
    if (text.isEmpty())
        m_parsed = CParsedFormat();
    else
        parse(text, messages);
    showTokenChecks();
    setFormatText(text);
}

void FilenameFormatPage::textShown(const QString& text)
{
    // The boxes follow the tokens the format holds, however it was typed.
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(text.contains(tokenText(kBoxTokens[i]), Qt::CaseInsensitive));
}

void FilenameFormatPage::emptied()
{
    for (QCheckBox* box : m_boxes)
        box->setChecked(false);
}

void FilenameFormatPage::showTokenChecks()
{
    // Clears first, since the loop only adds ticks and those of the former format would remain.
    // Unknown tokens and tokens without a box are passed over.
    emptied();
    for (const QString& token : m_parsed.tokenList)
        if (const TokenInfo* info = findToken(token))
            if (QCheckBox* box = tokenBox(info->code))
                box->setChecked(true);
}

} // namespace zr::gui
