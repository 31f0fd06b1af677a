// The table's find and replace dialog: one for the whole program, owned by
// the table that opened it; its texts go to the settings when it closes.
#include <wx/fdrepdlg.h>

#include "views/ViewGlobals.h"
#include "views/grid/GridFind.h"
#include "views/grid/VexoGrid.h"

namespace lumora {

namespace {
struct OpenFind {
    wxFindReplaceDialog* dialog = nullptr;
    wxFindReplaceData data{wxFR_DOWN};
    CVexoGrid* owner = nullptr;
};
OpenFind& TheFind() {
    static OpenFind find;
    return find;
}

CFindRequest RequestOf(const wxFindReplaceData& data) {
    CFindRequest r;
    r.What = data.GetFindString().ToStdWstring();
    r.With = data.GetReplaceString().ToStdWstring();
    const int flags = data.GetFlags();
    r.Down = (flags & wxFR_DOWN) != 0;
    r.WholeCell = (flags & wxFR_WHOLEWORD) != 0;
    r.MatchCase = (flags & wxFR_MATCHCASE) != 0;
    return r;
}

void CloseFind(OpenFind& find) {
    StoreFindTexts(find.data.GetFindString().ToStdWstring(), find.data.GetReplaceString().ToStdWstring());
    if (find.dialog) find.dialog->Destroy();
    find.dialog = nullptr;
    find.owner = nullptr;
}
}  // namespace

void ForgetFindDialog(CVexoGrid* grid) {
    OpenFind& find = TheFind();
    if (find.owner != grid) return;
    // The dialog is the table's child: it goes with the window.
    find.dialog = nullptr;
    find.owner = nullptr;
}

void CVexoGrid::OpenFindDialog(bool replace) {
    OpenFind& find = TheFind();
    if (find.dialog) return;
    std::wstring current;
    GetCellText(CurrentColumn, CurrentRow, current);
    find.data.SetFindString(current);
    find.data.SetReplaceString(wxString());
    find.data.SetFlags(wxFR_DOWN);
    find.owner = this;
    find.dialog = new wxFindReplaceDialog(this, &find.data, replace ? _("Replace") : _("Find"),
                                          replace ? wxFR_REPLACEDIALOG : 0);
    auto act = [this](wxFindDialogEvent& event) {
        OpenFind& f = TheFind();
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_FIND_CLOSE) {
            CloseFind(f);
            return;
        }
        const CFindRequest request = RequestOf(f.data);
        if (type == wxEVT_FIND || type == wxEVT_FIND_NEXT) FindNextCell(*this, request);
        else if (type == wxEVT_FIND_REPLACE) ReplaceCurrentCell(*this, request);
        else if (type == wxEVT_FIND_REPLACE_ALL) ReplaceAllCells(*this, request);
        RepaintNow();
    };
    find.dialog->Bind(wxEVT_FIND, act);
    find.dialog->Bind(wxEVT_FIND_NEXT, act);
    find.dialog->Bind(wxEVT_FIND_REPLACE, act);
    find.dialog->Bind(wxEVT_FIND_REPLACE_ALL, act);
    find.dialog->Bind(wxEVT_FIND_CLOSE, act);
    find.dialog->Show();
}

}  // namespace lumora
