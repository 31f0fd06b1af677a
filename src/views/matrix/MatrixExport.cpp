// The matrix as text: the painters run in their text mode on a scratch
// surface, so the texts are those the cells and headers show. The CSV file
// puts the table's texts in front of each line; the copy does not.
#include <wx/dcmemory.h>

#include <algorithm>
#include <filesystem>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "platform/AppFolders.h"
#include "platform/DelimitedText.h"
#include "platform/Messages.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridClipboard.h"
#include "views/grid/GridTable.h"
#include "views/matrix/Matrix.h"

namespace lumora {

namespace {

std::wstring JoinFields(const std::vector<std::wstring>& fields, wchar_t separator, bool csv) {
    std::wstring line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += separator;
        if (csv) AppendDelimitedCell(line, fields[i], separator);
        else line += fields[i];
    }
    return line;
}

// A name that every file system takes.
std::wstring SafeFileName(std::wstring name) {
    for (wchar_t& c : name)
        if (c < 32 || c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
            c == L'>' || c == L'|')
            c = L'_';
    name = Trim(name);
    while (!name.empty() && name.front() == L'.') name.erase(name.begin());
    return name.empty() ? std::wstring(L"Matrix") : name;
}

}  // namespace

CMatrix::TextLines CMatrix::CollectLines(bool withTable) {
    TextLines out;
    CVexoDoc* doc = Doc();
    if (Columns.empty() && AllColumns.empty()) {
        DecideLevelCount();
        if (LevelCount >= 1 || DataSet != 0) BuildColumns();
    }
    AllRowsScope scope(*this);
    wxBitmap bitmap(100, 100, 32);
    wxMemoryDC dc(bitmap);
    BaseGraphics g(dc);
    const int rows = Table ? Table->GetRowCount() : 0;
    std::vector<TextLines> store(static_cast<size_t>(std::max(0, rows)));
    for (int r = 0; r < rows; ++r)
        DrawRowCells(g, r, Table->IsDataRow(r) ? Table->GetRowObject(r) : nullptr, &store[static_cast<size_t>(r)]);
    const int shown = CountShownFields();
    if (shown == 0) return out;
    TextLines headers;
    RectF zero{};
    DrawColumnHeaders(g, zero, false, &headers);
    auto* grid = withTable ? dynamic_cast<CGridTable*>(Table) : nullptr;
    const int tableColumns = grid ? grid->GetColumnCount() : 0;
    // The header block: an empty field above the field names.
    for (size_t L = 0; L < headers.size(); ++L) {
        std::vector<std::wstring> line;
        for (int c = 0; c < tableColumns; ++c) {
            std::wstring caption;
            if (L == 0) {
                if (c == 0) caption = LoadResString(537);
                else grid->GetColumnHeaderText(c, caption);
            }
            line.push_back(caption);
        }
        line.emplace_back();
        line.insert(line.end(), headers[L].begin(), headers[L].end());
        line.emplace_back();
        out.push_back(std::move(line));
    }
    (void)doc;
    for (int r = 0; r < rows; ++r) {
        const TextLines& record = store[static_cast<size_t>(r)];
        for (int k = 0; k < shown && static_cast<size_t>(k) < record.size(); ++k) {
            std::vector<std::wstring> line;
            for (int c = 0; c < tableColumns; ++c) {
                std::wstring text;
                if (k == 0) grid->GetCellText(c, r, text, nullptr, -1);
                line.push_back(text);
            }
            line.push_back(FieldName(GraphData.Fields[static_cast<size_t>(GetShownField(k))]->FieldNo));
            line.insert(line.end(), record[static_cast<size_t>(k)].begin(), record[static_cast<size_t>(k)].end());
            out.push_back(std::move(line));
        }
    }
    return out;
}

std::wstring CMatrix::CsvText() {
    std::wstring text;
    for (const auto& line : CollectLines(true)) text += JoinFields(line, L';', true) + L"\n";
    return text;
}

std::wstring CMatrix::CopyText() {
    std::wstring text;
    for (const auto& line : CollectLines(false)) text += JoinFields(line, L'\t', false) + L"\n";
    return text;
}

bool CMatrix::ExportCsv(const std::wstring& path, std::wstring& error) {
    return WriteFileReplacing(path, EncodeTextFile(CsvText(), true), &error);
}

std::wstring CMatrix::CsvPath() {
    CVexoDoc* doc = Doc();
    std::wstring name = doc && !doc->PathName.empty() ? std::filesystem::path(doc->PathName).stem().wstring() : L"";
    name = SafeFileName(name.empty() ? std::wstring(L"Matrix") : name + L" matrix");
    const std::wstring folder = AppFolders::FromEnvironment().DataRoot + L"Exports/";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder), ec);
    return folder + name + L".csv";
}

void CMatrix::OnExportCsv() {
    const std::wstring path = CsvPath();
    std::wstring error;
    if (!ExportCsv(path, error)) {
        ShowMessage(error, Msg::Ok | Msg::IconWarning);
        return;
    }
    OpenTarget(path);
}

void CMatrix::OnCopy() {
    IGridClipboard* clipboard = GetGridClipboard();
    if (!clipboard || !clipboard->Open()) return;
    clipboard->SetText(CopyText());
    clipboard->Close();
}

}  // namespace lumora
