// The form's clipboard (its own format with a picture of the form) and its
// files: forms files, the forms of another document and the tab-separated
// text. Everything read is checked whole in scratch lists first; only what
// reads whole replaces the forms, as one step; what does not gives a message
// and leaves the forms as they were.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <fstream>
#include <iterator>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "model/records/FormEdit.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/PopupMenus.h"
#include "views/controls/VexoBmpBtn.h"
#include "views/form/Form.h"
#include "views/grid/GridHosts.h"

namespace lumora {

namespace {
constexpr int kDefaultPageName = 714;
constexpr int kFormsFilter = 34109, kDocumentFilter = 745;
constexpr int kBadFormsFile = 39650, kBadFormText = 39651, kBadDocument = 39652, kRemoveAll = 39653,
              kReadAll = 39654, kFileFailed = 39655;
// A form text file larger than this is no form.
constexpr uintmax_t kTextFileLimit = 64u * 1024u * 1024u;

std::wstring TextOr(int id, const wchar_t* fallback) {
    std::wstring t = LoadResText(id);
    return t.empty() ? std::wstring(fallback) : t;
}

bool ReadWhole(const std::wstring& path, std::vector<uint8_t>& bytes, uintmax_t limit) {
    std::error_code ec;
    const auto p = PathOf(path);
    const uintmax_t size = std::filesystem::file_size(p, ec);
    if (ec || size > limit) return false;
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWhole(const std::wstring& path, const void* data, size_t size) {
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

std::wstring AskPath(wxWindow* parent, bool save, const std::wstring& pattern, const std::wstring& filter) {
    wxFileDialog dialog(parent, wxString(), wxString(), wxString(pattern.c_str()), wxString(filter.c_str()),
                        save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST));
    if (dialog.ShowModal() != wxID_OK) return {};
    return dialog.GetPath().ToStdWstring();
}
}  // namespace

// --- Clipboard ---

wxBitmap CVexoForm::FormPicture() {
    wxBitmap full = Snapshot();
    if (!full.IsOk()) return full;
    wxImage image = full.ConvertToImage();
    image.Rescale(std::max(1, image.GetWidth() / 2), std::max(1, image.GetHeight() / 2), wxIMAGE_QUALITY_HIGH);
    wxBitmap half(image);
    wxMemoryDC dc(half);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.DrawRectangle(0, 0, half.GetWidth(), half.GetHeight());
    dc.SelectObject(wxNullBitmap);
    return half;
}

void CVexoForm::CopyControls() {
    FormControlList* list = GetControls();
    if (!list || !DesignMode) return;
    const std::vector<uint8_t> block = FormClipboardBytes(*list);
    std::vector<uint8_t> png;
    {
        // The marks of the selection stay out of the picture.
        std::vector<uint8_t> marks;
        for (auto& c : *list) {
            marks.push_back(c->Selected);
            c->Selected = 0;
        }
        wxBitmap picture = FormPicture();
        for (size_t i = 0; i < list->size(); ++i) (*list)[i]->Selected = marks[i];
        if (picture.IsOk()) {
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
            wxMemoryOutputStream out;
            if (picture.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG)) {
                png.resize(out.GetSize());
                out.CopyTo(png.data(), png.size());
            }
        }
    }
    if (!wxTheClipboard->Open()) return;
    auto* all = new wxDataObjectComposite;
    auto* data = new wxCustomDataObject(wxDataFormat(wxString(kFormClipboardFormat)));
    data->SetData(block.size(), block.data());
    all->Add(data, true);
    if (!png.empty()) {
        auto* picture = new wxCustomDataObject(wxDataFormat("image/png"));
        picture->SetData(png.size(), png.data());
        all->Add(picture);
    }
    wxTheClipboard->SetData(all);
    wxTheClipboard->Close();
}

void CVexoForm::CutControls() {
    if (!DesignMode) return;
    CopyControls();
    DeleteControls();
}

void CVexoForm::PasteControls() {
    FormControlList* list = GetControls();
    if (!list || !DesignMode) return;
    std::vector<uint8_t> block;
    if (!wxTheClipboard->Open()) return;
    const wxDataFormat format{wxString(kFormClipboardFormat)};
    if (wxTheClipboard->IsSupported(format)) {
        wxCustomDataObject data(format);
        if (wxTheClipboard->GetData(data)) {
            const auto* bytes = static_cast<const uint8_t*>(data.GetData());
            block.assign(bytes, bytes + data.GetSize());
        }
    }
    wxTheClipboard->Close();
    if (block.empty()) return;
    FormControlList read;
    if (!ReadFormClipboard(block, read)) {
        ShowMessageBox(LoadResText(39601), Msg::Ok | Msg::IconWarning);
        return;
    }
    FormStep([&] { TakePastedControls(read, *list, ShownType(), ActivePage); });
}

// --- Forms files ---

namespace {

// A refused file is named first: the planner may have picked another.
void RefuseFile(const std::wstring& path, const std::wstring& why) {
    ShowMessageBox(path + L"\n" + why, Msg::Ok | Msg::IconWarning);
}

}  // namespace

bool CVexoForm::SaveFormsFile(const std::wstring& path) {
    FormControlList* list = GetControls();
    CVexoDoc* doc = GetDocument();
    if (!list || !doc) return false;
    const std::vector<uint8_t> bytes = FormsFileBytes(*list, doc->FormTabNames);
    if (WriteWhole(path, bytes.data(), bytes.size())) return true;
    RefuseFile(path, TextOr(kFileFailed, L"The file cannot be opened or written."));
    return false;
}

bool CVexoForm::LoadFormsFile(const std::wstring& path) {
    FormControlList* list = GetControls();
    FormPageLists* pages = GetPageLists();
    if (!list || !pages) return false;
    std::vector<uint8_t> bytes;
    FormControlList read;
    FormPageLists readPages;
    if (!ReadWhole(path, bytes, kTextFileLimit)) {
        RefuseFile(path, TextOr(kFileFailed, L"The file cannot be opened or written."));
        return false;
    }
    CVexoArchive ar(std::move(bytes));
    if (!ReadFormsFile(ar, read, readPages)) {
        RefuseFile(path, TextOr(kBadFormsFile, L"The forms file cannot be read."));
        return false;
    }
    const std::wstring general = TextOr(kDefaultPageName, L"General");
    FormStep([&] { ReplaceFormsFromFile(read, readPages, *list, *pages, general); });
    return true;
}

bool CVexoForm::TakeFormsFromDocument(const std::wstring& path) {
    FormControlList* list = GetControls();
    FormPageLists* pages = GetPageLists();
    if (!list || !pages) return false;
    // Opened first, aside: a file that does not open leaves the forms.
    auto other = std::make_unique<CVexoDoc>();
    other->FormsImport = true;
    other->InternalDocument = true;
    other->ReadOnly = true;
    if (!other->OnOpenDocument(path)) {
        RefuseFile(path, TextOr(kBadDocument, L"The forms of the document cannot be read."));
        return false;
    }
    const int type = ShownType();
    FormStep([&] {
        list->erase(std::remove_if(list->begin(), list->end(), [type](const auto& c) { return c->DataType == type; }),
                    list->end());
        for (auto& c : other->FormControls)
            if (c->DataType == type) AddControl(std::move(c));
        other->FormControls.clear();
        if (type >= 0 && type < static_cast<int>(pages->size()))
            (*pages)[static_cast<size_t>(type)] = other->FormTabNames[static_cast<size_t>(type)];
    });
    other->OnCloseDocument();
    return true;
}

// --- Text ---

bool CVexoForm::ExportText(const std::wstring& path) {
    FormControlList* list = GetControls();
    std::vector<std::wstring>* pages = GetPages();
    if (!list || !pages) return false;
    CBaseArray* a = GetDataArray();
    const std::string text = FormTextFile(*list, *pages, ShownType(), [a](int field) {
        return a && field < a->GetFieldCount() ? a->FieldName(field) : std::wstring();
    });
    if (WriteWhole(path, text.data(), text.size())) return true;
    RefuseFile(path, TextOr(kFileFailed, L"The file cannot be opened or written."));
    return false;
}

bool CVexoForm::ImportText(const std::wstring& path, bool removeAll, bool readAll) {
    FormControlList* list = GetControls();
    FormPageLists* pages = GetPageLists();
    if (!list || !pages) return false;
    std::vector<uint8_t> bytes;
    if (!ReadWhole(path, bytes, kTextFileLimit)) {
        RefuseFile(path, TextOr(kFileFailed, L"The file cannot be opened or written."));
        return false;
    }
    FormTextRead read;
    if (!ReadFormText(std::string(bytes.begin(), bytes.end()), read)) {
        RefuseFile(path, Format(TextOr(kBadFormText, L"Line %d is too long."), read.BadLine));
        return false;
    }
    FormStep([&] { ApplyFormText(read, *list, *pages, ShownType(), removeAll, readAll); });
    return true;
}

// --- The commands ---

bool CVexoForm::OnFormCommand(int id) {
    // A form showing a set of its own changes none of it.
    if (HasOwnFormSet() && ChangesFormSet(id)) return true;
    switch (id) {
        case IdFirstRecord:
        case IdPreviousRecord:
        case IdNextRecord:
        case IdLastRecord: GoToRecord(id); return true;
        case IdMultiEdit: ToggleMultiEdit(); return true;
        case IdToolMenu: {
            const CMenuNode menu = BuildToolMenu();
            wxPoint at = ScreenToClient(wxGetMousePosition());
            if (ToolMenuButton && ToolMenuButton->IsShown()) at = ToolMenuButton->GetPosition();
            RunToolMenuCommand(ShowPopupMenu(*this, menu, at));
            return true;
        }
        case IdZoom100: SetZoom(1.0f); return true;
        case IdDesignMode: SetDesignMode(!DesignMode); return true;
        case IdSnap:
            Snap = !Snap;
            LayoutToolStrip();
            return true;
        case IdInsertText:
        case IdInsertTextMenu: InsertText(); return true;
        case IdInsertBox:
        case IdInsertBoxMenu: InsertBox(); return true;
        case IdInsertFieldButton:
            // The frame's field palette; without a frame the field menu.
            if (IGridFrame* frame = GetGridFrame()) {
                frame->ToggleFormFieldPalette(this);
                return true;
            }
            [[fallthrough]];
        case IdInsertFieldMenu: {
            wxPoint at = ScreenToClient(wxGetMousePosition());
            if (!DesignButtons.empty() && DesignButtons[0]->IsShown()) at = DesignButtons[0]->GetPosition();
            ShowFieldMenu(false, at);
            return true;
        }
        case IdFormFromTable: FormFromTable(); return true;
        case IdEditCaption: EditCaption(); return true;
        case IdDeleteControls: DeleteControls(); return true;
        case IdBringToFront:
        case IdSendToBack:
            if (CurrentIndex >= 0) {
                const int index = CurrentIndex;
                FormStep([&] { id == IdBringToFront ? BringToFrontAt(index) : SendToBackAt(index); });
                CurrentIndex = index;
            }
            return true;
        case IdLabelAbove: SetLabelPosition(0); return true;
        case IdLabelLeft: SetLabelPosition(1); return true;
        case IdLabelRight: SetLabelPosition(2); return true;
        case IdLabelInside: SetLabelPosition(4); return true;
        case IdControlStyle:
        case IdControlStyle2: EditControlStyle(); return true;
        case IdFormBackground: EditFormBackground(false); return true;
        case IdFormAreaStyle: EditAreaStyle(); return true;
        case IdTakeDefaultStyle: TakeDefaultStyle(); return true;
        case IdSaveDefaultStyle: SaveDefaultStyle(); return true;
        case IdInsertPage: InsertPage(); return true;
        case IdDeletePage: DeletePage(); return true;
        case IdDuplicatePage: DuplicatePage(); return true;
        case IdRenamePage: RenamePageAsked(); return true;
        case IdMovePageLeft: MovePage(-1); return true;
        case IdMovePageRight: MovePage(1); return true;
        case IdCopy: CopyControls(); return true;
        case IdCut: CutControls(); return true;
        case IdPaste: PasteControls(); return true;
        case IdSaveFormsFile:
        case IdLoadFormsFile: {
            const bool save = id == IdSaveFormsFile;
            std::wstring path =
                AskPath(this, save, L"*.forms", TextOr(kFormsFilter, L"Forms files (*.forms)|*.forms|All files (*)|*"));
            if (path.empty()) return true;
            if (save && PathOf(path).extension().empty()) path += L".forms";
            if (save) SaveFormsFile(path);
            else LoadFormsFile(path);
            return true;
        }
        case IdFormsFromDocument: {
            const std::wstring path = AskPath(this, false, L"*.vxd;*.vxk;*.vxm", TextOr(kDocumentFilter, L"*.vxd"));
            if (!path.empty()) TakeFormsFromDocument(path);
            return true;
        }
        case IdExportText:
        case IdImportText: {
            const bool save = id == IdExportText;
            const std::wstring path =
                AskPath(this, save, L"*.csv;*.txt", L"Textfiles (*.csv;*.txt)|*.csv;*.txt|All files(*.*)|*.*");
            if (path.empty()) return true;
            if (save) {
                ExportText(path);
                return true;
            }
            const bool removeAll =
                ShowMessageBox(TextOr(kRemoveAll, L"Remove all form fields?"), Msg::YesNo | Msg::IconQuestion) == Msg::IdYes;
            const bool readAll =
                ShowMessageBox(TextOr(kReadAll, L"Read all form fields?"), Msg::YesNo | Msg::IconQuestion) == Msg::IdYes;
            ImportText(path, removeAll, readAll);
            return true;
        }
        default: break;
    }
    if (id >= IdInsertFieldFirst && id <= IdInsertFieldLast) {
        InsertField(id - 10000);
        return true;
    }
    if (id >= IdBindFieldFirst && id <= IdBindFieldLast) {
        BindField(id - 10600);
        return true;
    }
    return false;
}

}  // namespace lumora
