// The controls of the user's forms and the forms file that carries them.
//
// A form shows one element of a data type on named pages; its controls are
// texts, fields bound to one field of the element, and boxes. Documents keep
// their own controls; the element dialogs lay themselves out from a forms
// file ("Link.forms", "Base_3_5.forms"): a version record, a control count,
// the control records at the file's revision and the page names of data
// types 0 to 21.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/records/BaseData.h"
#include "model/records/Styles.h"

namespace lumora {

class CVexoArchive;

class CVexoFormControl : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CVexoFormControl)
public:
    enum Kind : int32_t { TextControl = 0, FieldControl = 1, BoxControl = 2 };

    // A text control with the defaults (Arial 8).
    CVexoFormControl();
    // A control on a page bound to a field (Arial 11).
    CVexoFormControl(int32_t page, int32_t field);
    CVexoFormControl(const CVexoFormControl& other);
    // Copies what defines the control; the child window, the value text
    // and the flags drawn from the field definition stay.
    CVexoFormControl& operator=(const CVexoFormControl& other);
    // Kind, page, field, rectangle, label position, text and data type;
    // the caption is not compared.
    bool operator==(const CVexoFormControl& other) const;
    bool operator!=(const CVexoFormControl& other) const { return !(*this == other); }

    // The stored record at the archive's revision; the caption and the two
    // reserved values go to the revision-200 archive from revision 205 on.
    void Serialize(CVexoArchive& ar) override;

    // --- Settings, as the properties pane shows and edits them ---
    // 24 settings; 9 to 17 act on the bound field in the bound collection
    // (nothing while either is missing), except 11 to 14, the position and
    // size: 9 the bound field by its name (a choice of the collection's
    // fields), 10 the field's own name, 15 its decimals, 16 its per-field
    // switch, 17 its formula (a formula the collection's check rejects is
    // rolled back and its error shown), 18 an empty text, 20 and 21 the
    // field's source field (cleared by an empty text) and per-field text.
    enum : int { kSettingCount = 24 };
    int GetFieldCount() override { return kSettingCount; }
    void GetFieldDef(int setting, CFieldDef* def) override;
    int GetFieldText(int setting, std::wstring& text) override;
    bool SetFieldText(int setting, std::wstring& text) override;
    int GetValueCount(int setting) override;
    bool GetValueText(int setting, int index, std::wstring& text) override;

    int32_t DataType = 0;
    int32_t ControlKind = TextControl;
    int32_t Page = 0;
    void* ChildWindow = nullptr;  // not owned, not stored
    int32_t Field = -1;
    float X = 0, Y = 0, Width = 0, Height = 0;
    float DragX = 0, DragY = 0;  // not stored
    CFill FillStyle;
    CText TextStyle{8.0f, L"Arial"};
    // 0 above, 1 left, 2 right, any other inside the control.
    int32_t LabelPosition = 0;
    std::wstring Text;
    std::wstring ValueText;  // not stored
    int32_t RightAligned = 0;
    int32_t Editable = 1;
    uint8_t Selected = 0;  // not stored
    int32_t StyleButton = 0;
    TimeValue Reserved1 = 0, Reserved2 = 0;
    // Replaces the field's name as the label when not empty.
    std::wstring Caption;
    CBaseArray* BoundCollection = nullptr;  // not owned, not stored
};

using FormControlList = std::vector<std::unique_ptr<CVexoFormControl>>;
// The page names of data types 0 to 46.
using FormPageLists = std::array<std::vector<std::wstring>, 47>;

// A project control's field number read from a record of revision R: the
// project's field numbers moved between revisions.
int32_t RenumberProjectFormField(int32_t field, int32_t revision);

// The forms file's own revision and page-list count.
constexpr int32_t kFormsFileRevision = 406;
constexpr int kFormsFilePageLists = 22;

// The class library's string-list form: a count, then the strings; the
// count is checked against the bytes left before anything is read.
void SerializeStringList(CVexoArchive& ar, std::vector<std::wstring>& list);

// A u32 count and that many control records, each handed to `take`; the
// count is checked against the bytes left first.
void ReadFormControlRecords(CVexoArchive& ar, const std::function<void(std::unique_ptr<CVexoFormControl>)>& take);

// Writes a forms file: the version record (revision 406), every control of
// the list and the page lists of data types 0 to 21.
void WriteFormsFile(CVexoArchive& ar, const FormControlList& controls, const FormPageLists& pages);
std::vector<uint8_t> FormsFileBytes(const FormControlList& controls, const FormPageLists& pages);

// Reads a forms file into given lists: the controls of `dataType` that the
// list does not hold yet are appended, and the page names of that type
// replace `pages`. A damaged or short file ends the read quietly with what
// came before its fault; the count is checked against the bytes left first.
// Answers how many controls were appended.
size_t ReadFormsInto(CVexoArchive& ar, FormControlList& controls, std::vector<std::wstring>& pages, int dataType);
// Reads a whole forms file: every control (duplicates dropped) and the
// page lists of data types 0 to 21. False for a damaged or short file.
bool ReadFormsFile(CVexoArchive& ar, FormControlList& controls, FormPageLists& pages);
// The same from a file; a file that cannot be opened raises CFileException
// (fileNotFound when it is not there).
size_t LoadFormsFile(const std::wstring& path, FormControlList& controls, std::vector<std::wstring>& pages,
                     int dataType);

// The text table of a form, from which the shipped forms files are made:
// one line a setting, fields separated by ";", "#" starting a comment.
//   type;CODE                              the data type of what follows
//   page;NAME                              the next page name of that type
//   field;PAGE;FIELD;X;Y;W;H[;nocaption]   a field control
//   text;PAGE;X;Y;W;H;TEXT                 a free text
//   box;PAGE;X;Y;W;H                       a frame
// Controls and page names are appended. A line that does not read raises
// std::invalid_argument naming its number.
void ParseFormTable(const std::wstring& text, FormControlList& controls, FormPageLists& pages);

}  // namespace lumora
