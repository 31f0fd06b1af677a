// The part's filter conditions written to a filter file, and its whole
// configuration copied to and pasted from the clipboard.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>

#include "model/records/archive/VexoArchive.h"
#include "platform/DelimitedText.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/records/Filter.h"
#include "views/RecentFilters.h"
#include "views/ValueQuestions.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

const char* const kElementFormat = "Orsella element format 1.0.279.0";
// Set once this run put a part on the clipboard: until then no paste is
// offered and the desktop's clipboard is not asked.
bool g_elementFormatUsed = false;
constexpr int kFilterFileFailed = 39620;
constexpr int kFilterCaption = 705, kNameCaption = 57645, kNamedFilterCaption = 34104;

}  // namespace

std::vector<uint8_t> CVexoViewPart::FilterFileBytes() {
    // No header and no revision archives: the count, then the conditions.
    CVexoArchive out;
    Filters.Serialize(out);
    return out.TakeBytes();
}

bool CVexoViewPart::SaveFilterFile(const std::wstring& path) {
    const std::vector<uint8_t> bytes = FilterFileBytes();
    std::wstring error;
    // Written beside the file and renamed over it: a failed write leaves no
    // half file.
    if (WriteFileReplacing(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error))
        return true;
    ShowMessageBox(LoadResText(kFilterFileFailed) + (error.empty() ? L"" : L"\n" + error), Msg::Ok | Msg::IconWarning);
    return false;
}

void CVexoViewPart::OnSaveFilterFile() {
    wxFileDialog dialog(this, wxString(), wxString(), "Orsella.flt", "Filter files|*.flt",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    std::wstring path = dialog.GetPath().ToStdWstring();
    if (path.size() < 4 || path.compare(path.size() - 4, 4, L".flt") != 0) path += L".flt";
    SaveFilterFile(path);
}

bool CVexoViewPart::ShowNamedFilters = false;

std::unique_ptr<CQFilterArray> CVexoViewPart::NamedFilterOfConditions() {
    auto set = std::make_unique<CQFilterArray>();
    CBaseArray* collection = GetDataArray(nullptr, DataType, RegisterIndex);
    std::wstring name;
    for (const auto& c : Filters) {
        auto copy = std::make_unique<CQFilter>(*c);
        copy->DataType = DataType;
        copy->Register = RegisterIndex;
        copy->Collection = collection;
        copy->Name = copy->Text();
        if (!name.empty()) name += L"\n";
        name += copy->Name;
        set->Add(*copy);
    }
    set->Name = name;
    return set;
}

void CVexoViewPart::SaveNamedFilter() {
    CVexoDoc* doc = GetDocument();
    if (!doc) return;
    std::unique_ptr<CQFilterArray> set = NamedFilterOfConditions();
    CValueQuestion question;
    question.Parent = this;
    question.Caption = LoadResText(kFilterCaption);
    question.Prompt = LoadResText(kNameCaption);
    question.Value = set->Name;
    question.HideCheck = true;
    // Cancel keeps nothing.
    if (!AskValue(question)) return;
    set->Name = question.Value;
    // The frame's recent sets take it too, unless they hold it already.
    OfferRecentFilter(*this, *set);
    // Same length and pairwise the same: a set that only begins like a kept
    // one is a set of its own.
    for (const auto& held : doc->NamedFilters)
        if (held->GetSize() == set->GetSize() && held->IsSameAs(*set)) return;
    CEditCommit step(doc);
    step.Document();
    doc->NamedFilters.push_back(std::move(set));
    step.Push(kNamedFilterCaption);
    if (ShowNamedFilters) FillItemTree();
}

void CVexoViewPart::OnCopyElement() {
    if (!View) return;
    const std::vector<uint8_t> record = View->PartRecord(PartIndex);
    if (!wxTheClipboard->Open()) return;
    g_elementFormatUsed = true;
    wxTheClipboard->Clear();
    if (!record.empty()) {
        auto* data = new wxCustomDataObject(wxDataFormat(kElementFormat));
        data->SetData(record.size(), record.data());
        wxTheClipboard->SetData(data);
    }
    wxTheClipboard->Close();
}

bool CVexoViewPart::CanPasteElement() {
    if (!g_elementFormatUsed || !View || !wxTheClipboard->Open()) return false;
    const bool held = wxTheClipboard->IsSupported(wxDataFormat(kElementFormat));
    wxTheClipboard->Close();
    return held;
}

void CVexoViewPart::OnPasteElement() {
    if (!g_elementFormatUsed || !View || !wxTheClipboard->Open()) return;
    std::vector<uint8_t> record;
    bool held = false;
    const wxDataFormat format(kElementFormat);
    if (wxTheClipboard->IsSupported(format)) {
        wxCustomDataObject data(format);
        if (wxTheClipboard->GetData(data)) {
            const auto* bytes = static_cast<const uint8_t*>(data.GetData());
            record.assign(bytes, bytes + data.GetSize());
            held = true;
        }
    }
    wxTheClipboard->Close();
    if (held) View->PastePartRecord(PartIndex, record);
}

}  // namespace lumora
