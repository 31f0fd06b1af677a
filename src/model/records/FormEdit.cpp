#include "model/records/FormEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "model/core/SplitText.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace lumora {

namespace {
// The running revision, at which clipboard blocks are written and read.
constexpr int32_t kClipboardRevision = 406;
constexpr int kTypeCount = 47;
// Coordinates read from a text stay within this.
constexpr long kCoordinateLimit = 1000000;

bool OfType(const CVexoFormControl& c, int dataType) { return c.DataType == dataType; }

bool Holds(const FormControlList& list, const CVexoFormControl& c) {
    for (const auto& held : list)
        if (*held == c) return true;
    return false;
}

int Whole(float v) { return static_cast<int>(v); }
}  // namespace

const wchar_t* const kFormClipboardFormat = L"Orsella form format 1.0.279.0";

// --- Drags ---

FormBox BoxOf(const CVexoFormControl& c) {
    const int l = Whole(c.X), t = Whole(c.Y);
    return FormBox{l, t, l + Whole(c.Width), t + Whole(c.Height)};
}

int SnapFormUnit(int v, bool snap, int step) {
    if (!snap || step < 1) return v;
    return v - v % step;
}

int FormHandleAt(const FormBox& b, int x, int y) {
    using namespace FormDrag;
    if (std::abs(x - b.R) <= kGrab && std::abs(y - b.B) <= kGrab) return Corner;
    if (b.T < y && y < b.B && std::abs(x - b.R) <= kGrab) return RightEdge;
    if (b.T < y && y < b.B && std::abs(x - b.L) <= kGrab) return LeftEdge;
    if (b.L < x && x < b.R && std::abs(y - b.B) <= kGrab) return BottomEdge;
    if (b.L < x && x < b.R && std::abs(y - b.T) <= kGrab) return TopEdge;
    if (b.L <= x && x <= b.R && b.T <= y && y <= b.B) return Move;
    return None;
}

void ApplyFormDrag(CVexoFormControl& c, int mode, const FormBox& b, int dx, int dy, bool snap, int step) {
    using namespace FormDrag;
    auto sn = [&](int v) { return SnapFormUnit(v, snap, step); };
    // A control dragged past its other edge keeps one unit: a size of 0 or
    // less could never be grabbed again.
    auto size = [](int v) { return static_cast<float>(std::max(1, v)); };
    // The left or top edge: the far edge stays where it was.
    auto leading = [&](float& pos, float& extent, int from, int far, int d) {
        const int e = sn(far - from - d);
        extent = size(e);
        pos = static_cast<float>(e >= 1 ? sn(from + d) : far - 1);
    };
    switch (mode) {
        case Move:
            c.X = static_cast<float>(sn(b.L + dx));
            c.Y = static_cast<float>(sn(b.T + dy));
            break;
        case LeftEdge: leading(c.X, c.Width, b.L, b.R, dx); break;
        case RightEdge: c.Width = size(sn(b.R - b.L + dx)); break;
        case TopEdge: leading(c.Y, c.Height, b.T, b.B, dy); break;
        case BottomEdge: c.Height = size(sn(b.B - b.T + dy)); break;
        case Corner:
            c.Width = size(sn(b.R - b.L + dx));
            c.Height = size(sn(b.B - b.T + dy));
            break;
        default: break;
    }
}

// --- Controls and pages ---

int DeleteMarkedControls(FormControlList& controls, int current, int page, int dataType) {
    int gone = 0;
    for (int i = static_cast<int>(controls.size()) - 1; i >= 0; --i) {
        const CVexoFormControl& c = *controls[static_cast<size_t>(i)];
        if ((i == current || c.Selected) && c.Page == page && OfType(c, dataType)) {
            controls.erase(controls.begin() + i);
            ++gone;
        }
    }
    return gone;
}

void InsertFormPage(FormControlList& controls, std::vector<std::wstring>& pages, int dataType, int at,
                    const std::wstring& name) {
    at = std::clamp(at, 0, static_cast<int>(pages.size()));
    pages.insert(pages.begin() + at, name);
    for (auto& c : controls)
        if (OfType(*c, dataType) && c->Page >= at) ++c->Page;
}

bool DeleteFormPage(FormControlList& controls, std::vector<std::wstring>& pages, int dataType, int page) {
    if (page < 0 || page >= static_cast<int>(pages.size())) return false;
    pages.erase(pages.begin() + page);
    for (int i = static_cast<int>(controls.size()) - 1; i >= 0; --i) {
        CVexoFormControl& c = *controls[static_cast<size_t>(i)];
        if (!OfType(c, dataType)) continue;
        if (c.Page == page) controls.erase(controls.begin() + i);
        else if (c.Page > page) --c.Page;
    }
    return true;
}

bool DuplicateFormPage(FormControlList& controls, std::vector<std::wstring>& pages, int dataType, int page,
                       const std::wstring& suffix) {
    if (page < 0 || page >= static_cast<int>(pages.size())) return false;
    const size_t before = controls.size();
    for (size_t i = 0; i < before; ++i) {
        CVexoFormControl& c = *controls[i];
        if (!OfType(c, dataType)) continue;
        if (c.Page == page) {
            auto copy = std::make_unique<CVexoFormControl>(c);
            copy->Page = page + 1;
            copy->Selected = 0;
            controls.push_back(std::move(copy));
        } else if (c.Page > page) {
            ++c.Page;
        }
    }
    pages.insert(pages.begin() + page + 1, pages[static_cast<size_t>(page)] + L" " + suffix);
    return true;
}

bool SwapFormPages(FormControlList& controls, std::vector<std::wstring>& pages, int dataType, int a, int b) {
    const int n = static_cast<int>(pages.size());
    if (a < 0 || b < 0 || a >= n || b >= n || a == b) return false;
    std::swap(pages[static_cast<size_t>(a)], pages[static_cast<size_t>(b)]);
    for (auto& c : controls) {
        if (!OfType(*c, dataType)) continue;
        if (c->Page == a) c->Page = b;
        else if (c->Page == b) c->Page = a;
    }
    return true;
}

// --- Clipboard ---

namespace {
void PrepareBlock(CVexoArchive& ar) {
    ar.SetRevision(kClipboardRevision);
    // No side archives: every field of a record lies in line.
    ar.LinkAllToSelf();
}
}  // namespace

std::vector<uint8_t> FormClipboardBytes(const FormControlList& controls) {
    CVexoArchive ar;
    PrepareBlock(ar);
    uint32_t n = 0;
    for (const auto& c : controls)
        if (c->Selected) ++n;
    ar << n;
    for (const auto& c : controls)
        if (c->Selected) c->Serialize(ar);
    return ar.TakeBytes();
}

bool ReadFormClipboard(const std::vector<uint8_t>& bytes, FormControlList& read) {
    try {
        CVexoArchive ar(bytes);
        PrepareBlock(ar);
        ReadFormControlRecords(ar, [&read](std::unique_ptr<CVexoFormControl> c) { read.push_back(std::move(c)); });
        return true;
    } catch (const CException&) {
        return false;
    }
}

size_t TakePastedControls(FormControlList& read, FormControlList& controls, int dataType, int page) {
    size_t taken = 0;
    for (auto& c : read) {
        if (!c || !OfType(*c, dataType) || Holds(controls, *c)) continue;
        c->Page = page;
        c->Selected = 0;
        controls.push_back(std::move(c));
        ++taken;
    }
    read.clear();
    return taken;
}

// --- Text ---

namespace {

// A whole number of a column; what is none reads as 0, what is too large
// stops at the limit.
long NumberOf(const std::wstring& text) {
    wchar_t* end = nullptr;
    const long v = std::wcstol(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

std::wstring TrimmedLine(const std::wstring& line) {
    const size_t first = line.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return {};
    const size_t last = line.find_last_not_of(L" \t\r\n");
    return line.substr(first, last - first + 1);
}
}  // namespace

std::wstring FormControlTextRow(const CVexoFormControl& c, const std::wstring& fieldName) {
    std::wstring row;
    for (long v : {static_cast<long>(c.Page), static_cast<long>(c.Field), static_cast<long>(Whole(c.X)),
                   static_cast<long>(Whole(c.Y)), static_cast<long>(Whole(c.Width)), static_cast<long>(Whole(c.Height)),
                   static_cast<long>(c.ControlKind), static_cast<long>(c.LabelPosition),
                   static_cast<long>(c.DataType)})
        row += std::to_wstring(v) + L"\t";
    row += c.FillStyle.ToString(true) + L"\t" + c.TextStyle.ToString() + L"\t" + c.Text;
    row += L";" + (c.Field >= 0 ? fieldName : std::wstring());
    return row;
}

void FormControlFromTextRow(CVexoFormControl& c, const std::wstring& line) {
    const std::vector<std::wstring> items = SplitAt(line, L'\t');
    if (items.size() <= 10) return;
    c.Page = static_cast<int32_t>(NumberOf(items[0]));
    c.Field = static_cast<int32_t>(NumberOf(items[1]));
    c.X = static_cast<float>(NumberOf(items[2]));
    c.Y = static_cast<float>(NumberOf(items[3]));
    c.Width = static_cast<float>(NumberOf(items[4]));
    c.Height = static_cast<float>(NumberOf(items[5]));
    c.ControlKind = static_cast<int32_t>(NumberOf(items[6]));
    c.LabelPosition = static_cast<int32_t>(NumberOf(items[7]));
    c.DataType = static_cast<int32_t>(NumberOf(items[8]));
    c.FillStyle.FromString(items[9]);
    if (items.size() > 10) c.TextStyle.FromString(items[10]);
    if (items.size() == 12) {
        // The writer puts ";" and the field's name after the text: they are
        // no part of it, or every round trip would add one more.
        const std::wstring& t = items[11];
        const size_t at = t.rfind(L';');
        c.Text = at == std::wstring::npos ? t : t.substr(0, at);
    }
}

std::string FormTextFile(const FormControlList& controls, const std::vector<std::wstring>& pages, int dataType,
                         const std::function<std::wstring(int)>& fieldName) {
    std::wstring text;
    for (const auto& name : pages) text += std::to_wstring(dataType) + L";" + name + L"\r\n";
    for (const auto& c : controls)
        if (OfType(*c, dataType))
            text += FormControlTextRow(*c, c->Field >= 0 && fieldName ? fieldName(c->Field) : std::wstring()) + L"\r\n";
    return ToUtf8(text);
}

bool ReadFormText(const std::string& bytes, FormTextRead& out) {
    size_t start = 0;
    int lineNo = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        ++lineNo;
        const std::string_view raw(bytes.data() + start, end - start);
        start = end + 1;
        const std::wstring wide = FromUtf8(raw);
        if (wide.size() > kFormTextLineLimit) {
            out.BadLine = lineNo;
            return false;
        }
        const std::wstring line = TrimmedLine(wide);
        if (line.empty()) continue;
        if (line.find(L'\t') != std::wstring::npos) {
            auto c = std::make_unique<CVexoFormControl>();
            FormControlFromTextRow(*c, line);
            if (c->DataType < 0 || c->DataType >= kTypeCount) continue;
            out.Controls.push_back(std::move(c));
            continue;
        }
        std::vector<std::wstring> parts;
        size_t from = 0;
        for (;;) {
            const size_t at = line.find(L';', from);
            std::wstring part = line.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from);
            if (!part.empty()) parts.push_back(std::move(part));
            if (at == std::wstring::npos) break;
            from = at + 1;
        }
        if (parts.size() != 2) continue;
        wchar_t* endp = nullptr;
        const long type = std::wcstol(parts[0].c_str(), &endp, 10);
        if (endp == parts[0].c_str() || type < 0 || type >= kTypeCount) continue;
        out.Pages.emplace_back(static_cast<int>(type), parts[1]);
    }
    return true;
}

void ApplyFormText(FormTextRead& read, FormControlList& controls, FormPageLists& pages, int dataType, bool removeAll,
                   bool readAll) {
    if (removeAll) {
        controls.clear();
        for (auto& list : pages) list.clear();
    } else {
        controls.erase(std::remove_if(controls.begin(), controls.end(),
                                      [dataType](const auto& c) { return OfType(*c, dataType); }),
                       controls.end());
    }
    if (dataType >= 0 && dataType < kTypeCount) pages[static_cast<size_t>(dataType)].clear();
    for (auto& c : read.Controls)
        if (readAll || OfType(*c, dataType)) controls.push_back(std::move(c));
    read.Controls.clear();
    for (const auto& [type, name] : read.Pages) pages[static_cast<size_t>(type)].push_back(name);
}

// --- Forms file ---

void ReplaceFormsFromFile(FormControlList& read, const FormPageLists& readPages, FormControlList& controls,
                          FormPageLists& pages, const std::wstring& defaultPage) {
    controls = std::move(read);
    read.clear();
    for (int t = 0; t < kFormsFilePageLists; ++t) {
        auto& list = pages[static_cast<size_t>(t)];
        list = readPages[static_cast<size_t>(t)];
        if (list.empty()) list.push_back(defaultPage);
    }
}

}  // namespace lumora
