#pragma once

#include "formats/Tokens.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zr {

// The editing rules of the format editors, without widgets: what the edit
// boxes become as the user types, and how the lists of stored formats are
// kept. The editors apply the results to their controls.

// An edit box's text with its caret (a position in the text).
struct EditText {
    QString text;
    qsizetype caret = 0;

    bool operator==(const EditText&) const = default;
};

// Inserts `insert` at the caret; the caret ends after it.
EditText InsertAtCaret(const EditText& edit, const QString& insert);

// Removes the first occurrence of `what` (exact); the caret keeps its place
// in the text around it. Nothing happens when `what` is empty or missing.
EditText RemoveFirst(const EditText& edit, const QString& what);

// The shorthand of the filename format editor: in this order the first
// "*1" to "*6" and then "*0" become their tokens ("<Artist>" ... "<Track>",
// "<Ignore>"). Each replacement is made where the shorthand stood; the
// caret keeps its place in the text around it (a caret right after the
// shorthand ends after the token). `checked` receives the codes of
// the tokens "*1" to "*6" put in, whose check boxes the editor ticks.
EditText ReplaceFilenameShorthand(const EditText& edit, QList<TokenCode>* checked = nullptr);

// The shorthand of the directory format editor: the first "*1", "*3", "*4",
// "*5", "*7" and "*0" become their tokens; then, when "*8" is in the text,
// the first "*8" and the first "<Current Folder>/" go and
// "<Current Folder>/" is put at the very start.
EditText ReplaceDirectoryShorthand(const EditText& edit);

// Puts a new root at the start of a directory format: the first
// "<Current Folder>/" and then the first occurrence of the previous root
// (when there is one) are removed, and `newRoot` is inserted at the start.
// The caret ends after the new root.
EditText PlaceDirectoryRoot(const EditText& edit, const QString& newRoot, const QString& previousRoot);

// A folder chosen as the root of a directory format: its trailing dividers
// replaced by exactly one "/". Empty stays empty.
QString FolderAsRoot(const QString& folder);

// The stored formats of an editor: an ordered list in which no two lines
// differ only in letter case.
namespace storedlist {

// The line equal to `text`, letter case ignored; -1 when there is none.
int find(const QStringList& lines, const QString& text);

// Stores `text`: an existing line equal to it (letter case ignored) stays
// where it is; otherwise the text becomes the first line. Returns the
// line's index.
int store(QStringList& lines, const QString& text);

// Deletes the line at `index`. Returns the line to select afterwards: the
// one above, or the new first line when the first was deleted; -1 when the
// list is now empty or `index` was out of range.
int remove(QStringList& lines, int index);

// Moves the line at `index` up one place; the first line goes to the end.
// Returns its new index (-1 when `index` was out of range).
int moveUp(QStringList& lines, int index);

// Moves the line at `index` down one place; the last line goes to the top.
int moveDown(QStringList& lines, int index);

} // namespace storedlist

} // namespace zr
