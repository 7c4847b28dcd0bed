#pragma once

#include "commands/TagPart.h"

#include <array>
#include <functional>

namespace zr {
class FrontEnd;
class Workspace;
struct WriteTagsRequest;
} // namespace zr

namespace zr::settings {
struct PreferenceSettings;
}

namespace zr::gui {

class CustomFormatGroup;
class TagEditorPage;

// What the two field editors write: Write Tags on the ID3v1.1 and ID3v2.x
// tabs (the values of the tab's editor and the formats in use, for the
// core's write command), and the write of a changed editor into the shown
// file when the selection leaves its row. It also gives the editors' "Case"
// the case word lists of the preferences.
class EditorWrites {
public:
    EditorWrites(Workspace& workspace, FrontEnd& frontEnd, std::array<TagEditorPage*, 2> pages,
        CustomFormatGroup& formats, const settings::PreferenceSettings& prefs);

    // The field editor of a part (nullptr for the lyrics and pictures).
    TagEditorPage* editor(TagPart part) const;

    // The request of Write Tags on a field part. False when a value breaks
    // its limit or a format in use does not parse (the user was told).
    bool request(TagPart part, WriteTagsRequest& request);
    // After Write Tags on a part: moving the selection right after it does
    // not write the shown file again.
    void written(TagPart part);
    // Write Tags on a field part: the request, the core's write command run
    // by `runBatch` (the window's wait cursor and repaint), and the
    // first-check flag. False when nothing ran.
    bool writeTags(TagPart part, const std::function<void(const std::function<void()>&)>& runBatch);
    // The Edit menu's editor commands: presses button `index` (Case, Empty,
    // All, None, Invert) of the part's editor; nothing for the others.
    void editorButton(TagPart part, int index);

    // The selection of a list has left `row` (the shown file): when the
    // editor of that list, shown for `part`, was changed since it was filled,
    // its ticked fields go into that file. With no row selected any more,
    // the changes of both editors are forgotten. True when a file was
    // written or failed (its rows need repainting).
    bool leaveRow(ListKind list, int row, TagPart part);

private:
    Workspace& m_workspace;
    FrontEnd& m_frontEnd;
    std::array<TagEditorPage*, 2> m_pages;
    CustomFormatGroup& m_formats;
    // Read at each write: the preferences may change meanwhile.
    const settings::PreferenceSettings& m_prefs;
};

} // namespace zr::gui
