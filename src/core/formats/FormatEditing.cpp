/*
 * Computes what a format editor's text, caret and stored list become after an edit. The text
 * functions take an EditText by value or const reference and return a new one; nearly all changes
 * pass through replaceAt, which holds the caret rule, while plain insertion has its own. The list
 * functions change the caller's list in place and return the index to select, or -1 when there is
 * none.
 */
#include "formats/FormatEditing.h"

#include <algorithm>

namespace zr {

namespace {

// Replaces `length` characters at `pos` by `insert`. A caret before the
// change stays, one after it moves with the text, one inside it ends after
// the new text.
EditText replaceAt(const EditText& edit, qsizetype pos, qsizetype length, const QString& insert)
{
    // The caret is clamped first, so a stale position beyond the text cannot be carried into the
    // result.
    EditText out { edit.text, std::clamp<qsizetype>(edit.caret, 0, edit.text.size()) };
    out.text.replace(pos, length, insert);
    // In "a*1b", replacing 2 characters at 1 by the 8 of "<Artist>" takes a caret at 3 to 9. With
    // a length of 0, a caret exactly at `pos` counts as after the change and moves behind the
    // inserted text.
    if (out.caret >= pos + length)
        out.caret += insert.size() - length;
    else if (out.caret > pos)
        out.caret = pos + insert.size();
    return out;
}

QString shorthandOf(char digit)
{
    return QStringLiteral("*") + QLatin1Char(digit);
}

// Replaces the first shorthand of each token the editor offers, in the
// order of the codes given.
EditText replaceTokens(EditText edit, std::initializer_list<TokenCode> order, QList<TokenCode>* replaced)
{
    // Each code is looked up once, in the text as already changed by the codes before it, so a
    // second "*1" stays as typed.
    for (TokenCode code : order) {
        const TokenInfo& info = tokenInfo(code);
        const qsizetype at = edit.text.indexOf(shorthandOf(info.shorthand));
        if (at < 0)
            continue;
        // The 2 is the length of a shorthand, the star and its digit.
        edit = replaceAt(edit, at, 2, QString::fromUtf16(info.text));
        if (replaced)
            replaced->append(code);
    }
    return edit;
}

// The first "<Current Folder>/" (or, as written on Windows, with a
// backslash) in a text; -1 when there is none.
qsizetype findCurrentFolder(const QString& text)
{
    const QString slash = QString::fromUtf16(kCurrentFolderText);
    QString backslash = slash;
    // Only the closing divider differs between the two spellings, so both have the same length and
    // removeCurrentFolder can use one length for either.
    backslash.back() = QChar(kAlternateDirSeparator);
    const qsizetype a = text.indexOf(slash);
    const qsizetype b = text.indexOf(backslash);
    if (a < 0)
        return b;
    return b < 0 ? a : std::min(a, b);
}

EditText removeCurrentFolder(const EditText& edit)
{
    const qsizetype at = findCurrentFolder(edit.text);
    if (at < 0)
        return edit;
    return replaceAt(edit, at, qsizetype(std::char_traits<char16_t>::length(kCurrentFolderText)), {});
}

} // namespace

EditText InsertAtCaret(const EditText& edit, const QString& insert)
{
    const qsizetype at = std::clamp<qsizetype>(edit.caret, 0, edit.text.size());
    EditText out { edit.text, at };
    out.text.insert(at, insert);
    out.caret = at + insert.size();
    return out;
}

EditText RemoveFirst(const EditText& edit, const QString& what)
{
    // indexOf would report an empty text as found at 0, hence the separate test.
    const qsizetype at = what.isEmpty() ? -1 : edit.text.indexOf(what);
    if (at < 0)
        return edit;
    return replaceAt(edit, at, what.size(), {});
}

EditText ReplaceFilenameShorthand(const EditText& edit, QList<TokenCode>* checked)
{
    QList<TokenCode> replaced;
    EditText out = replaceTokens(edit,
        { TokenCode::Artist, TokenCode::Title, TokenCode::Album, TokenCode::Year, TokenCode::Comment, TokenCode::Track,
            TokenCode::Ignore },
        &replaced);
    // The codes are appended; what the caller's list already holds is kept. "<Ignore>" is left out
    // because it has no check box to tick.
    if (checked)
        for (TokenCode code : replaced)
            if (code != TokenCode::Ignore)
                checked->append(code);
    return out;
}

EditText ReplaceDirectoryShorthand(const EditText& edit)
{
    EditText out = replaceTokens(edit,
        { TokenCode::Artist, TokenCode::Album, TokenCode::Year, TokenCode::Comment, TokenCode::Genre,
            TokenCode::Ignore },
        nullptr);
    // Looked up only after the other shorthands have been replaced, so the position fits the
    // current text.
    const qsizetype star = out.text.indexOf(shorthandOf(kCurrentFolderShorthand));
    if (star < 0)
        return out;
    out = replaceAt(out, star, 2, {});
    // The old root has to go before the new one is put in front; otherwise this search would find
    // and remove the new one.
    out = removeCurrentFolder(out);
    return replaceAt(out, 0, 0, QString::fromUtf16(kCurrentFolderText));
}

EditText PlaceDirectoryRoot(const EditText& edit, const QString& newRoot, const QString& previousRoot)
{
    // Both removals come before the insertion, so neither can hit the new root. With the previous
    // root "/old/" and the new root "/music/", "/old/<Artist>" becomes "/music/<Artist>" with the
    // caret at 7.
    EditText out = removeCurrentFolder(edit);
    out = RemoveFirst(out, previousRoot);
    out.caret = 0;
    return InsertAtCaret(out, newRoot);
}

QString FolderAsRoot(const QString& folder)
{
    QString root = folder;
    while (!root.isEmpty() && (root.back() == QChar(kDirSeparator) || root.back() == QChar(kAlternateDirSeparator)))
        root.chop(1);
    // Tests the argument and not the stripped text: "/" is stripped to nothing too, but must come
    // back as "/".
    if (folder.isEmpty())
        return {};
    return root + QChar(kDirSeparator);
}

namespace storedlist {

int find(const QStringList& lines, const QString& text)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int store(QStringList& lines, const QString& text)
{
    // Looking before adding is what keeps lines that differ only in letter case out of the list;
    // the other functions only reorder or delete.
    const int at = find(lines, text);
    if (at >= 0)
        return at;
    lines.prepend(text);
    return 0;
}

int remove(QStringList& lines, int index)
{
    if (index < 0 || index >= lines.size())
        return -1;
    lines.removeAt(index);
    if (lines.isEmpty())
        return -1;
    // After a deletion at 2 the selection goes to 1; after one at 0 it stays at 0, where the next
    // line has moved up.
    return index > 0 ? index - 1 : 0;
}

int moveUp(QStringList& lines, int index)
{
    if (index < 0 || index >= lines.size())
        return -1;
    // A rotation, not a swap with the last line: A, B, C becomes B, C, A and the others keep their
    // order.
    if (index == 0) {
        lines.append(lines.takeFirst());
        return int(lines.size()) - 1;
    }
    lines.swapItemsAt(index, index - 1);
    return index - 1;
}

int moveDown(QStringList& lines, int index)
{
    if (index < 0 || index >= lines.size())
        return -1;
    // The reverse rotation: moving C down in A, B, C gives C, A, B.
    if (index == lines.size() - 1) {
        lines.prepend(lines.takeLast());
        return 0;
    }
    lines.swapItemsAt(index, index + 1);
    return index + 1;
}

} // namespace storedlist

} // namespace zr
