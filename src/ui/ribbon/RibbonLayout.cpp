#include "ui/ribbon/RibbonLayout.h"
#include "ui/ribbon/StyleGallery.h"

#include <algorithm>
#include <map>

#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "views/MenuModel.h"

namespace lumora {

namespace {

using Kind = RibbonItem::Kind;

RibbonItem Button(int id, std::wstring label, int small = -1, int large = -1) {
    RibbonItem item;
    item.Id = id;
    item.Label = std::move(label);
    item.Small = small;
    item.Large = large;
    return item;
}

RibbonItem Check(int id, std::wstring label) {
    RibbonItem item = Button(id, std::move(label));
    item.Type = Kind::Check;
    return item;
}

RibbonItem Combo(int id, std::wstring label, std::vector<std::wstring> choices, int selected = -1) {
    RibbonItem item = Button(id, std::move(label));
    item.Type = Kind::Combo;
    item.Choices = std::move(choices);
    item.Selected = selected;
    return item;
}

// A button whose drop-down list the frame fills at run time.
RibbonItem ListButton(int id, std::wstring label, int small = -1, int large = -1) {
    RibbonItem item = Button(id, std::move(label), small, large);
    item.Hybrid = true;
    return item;
}

RibbonItem Sep() {
    RibbonItem item;
    item.Type = Kind::Separator;
    return item;
}

RibbonItem LabelItem(std::wstring text) {
    RibbonItem item;
    item.Type = Kind::Label;
    item.Label = std::move(text);
    return item;
}

RibbonItem WithMenu(RibbonItem item, std::vector<RibbonItem> menu) {
    item.Menu = std::move(menu);
    return item;
}

}  // namespace

std::vector<RibbonItem> RibbonMenuItems(const CMenuNode& node) {
    std::vector<RibbonItem> out;
    for (const CMenuNode& n : node.Items) {
        if (n.Separator) {
            out.push_back(Sep());
        } else if (n.Submenu) {
            RibbonItem sub = Button(-1, n.Text);
            sub.Menu = RibbonMenuItems(n);
            out.push_back(std::move(sub));
        } else {
            out.push_back(Button(n.Id, n.Text));
        }
    }
    return out;
}

namespace {

// The text after the first line break of a string, when it has one.
std::wstring SecondLine(int id, const wchar_t* english) {
    std::wstring text = RibbonText(id, english);
    size_t at = text.find(L'\n');
    if (at == std::wstring::npos) return text;
    std::wstring rest = text.substr(at + 1);
    while (!rest.empty() && rest.front() == L'\n') rest.erase(0, 1);
    at = rest.find(L'\n');
    return at == std::wstring::npos ? rest : rest.substr(0, at);
}

std::wstring NoAmpersand(std::wstring text) {
    text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
    return text;
}

#define S(id, text) RibbonText(id, L##text)

// The view-menu button: only a drop-down, whose items the frame puts in
// from the active view window.
RibbonItem ViewMenuButton(std::wstring label) {
    RibbonItem item = Button(kViewMenuButton, std::move(label));
    item.DropDownOnly = true;
    return item;
}

// The period button: its drop-down is the print period menu's first
// submenu, the fit lock a check item in it.
RibbonItem PeriodButton(std::wstring label) {
    RibbonItem item = WithMenu(Button(34528, std::move(label)), RibbonMenuItems(LoadResMenu(524)));
    item.DropDownOnly = true;
    std::vector<RibbonItem*> open{&item};
    while (!open.empty()) {
        RibbonItem* at = open.back();
        open.pop_back();
        for (RibbonItem& sub : at->Menu) {
            if (sub.Id == 34735) sub.Type = Kind::Check;
            open.push_back(&sub);
        }
    }
    return item;
}

RibbonItem EditBox(int id, std::wstring label, int width) {
    RibbonItem item = Button(id, std::move(label));
    item.Type = Kind::Edit;
    item.Width = width;
    item.Text = L"1";
    item.Min = 1;
    item.Max = 1000;
    return item;
}

// --- Application menu ---

void AddAppMenu(const RibbonInputs& in, RibbonLayout& out) {
    auto descr = [](int id, std::wstring label, int image) { return Button(id, std::move(label), image, image); };
    std::vector<RibbonItem>& m = out.AppMenu;
    m.push_back(WithMenu(Button(Cmd::MirvoButton, S(34964, "Mirvo"), -1, 16),
                         {descr(Cmd::MirvoLoad, S(34965, "Load from Mirvo"), 1), descr(34966, S(34966, "Export to Mirvo"), 2),
                          descr(34967, S(34967, "Synchronise with Mirvo"), 2)}));
    std::vector<RibbonItem> models{descr(Cmd::ChooseModelFolder, S(747, "Choose model folder") + L"...", 1), Sep()};
    for (size_t k = 0; k < in.Models.size(); ++k) models.push_back(descr(49153 + static_cast<int>(k), in.Models[k], 0));
    models.push_back(Sep());
    models.push_back(descr(57613, S(57613, "New Window"), 0));
    m.push_back(WithMenu(Button(Cmd::FileNew, S(1262, "New"), 0, 0), std::move(models)));
    std::vector<RibbonItem> open;
    for (auto [id, text] : std::initializer_list<std::pair<int, const wchar_t*>>{
             {34025, L"Karvo Stovra"}, {57601, L"Karvo Lumora/Orsella Project"}, {33744, L"Brinta"},
             {33817, L"iCalendar"}, {32965, L"MS Project XML"}, {34006, L"Karvo Lumora XML"},
             {34034, L"Quantity XML"}, {33985, L"MS Project MPD"}})
        open.push_back(descr(id, text, 1));
    open.push_back(descr(34691, SecondLine(34691, L"Import\nProcurement data"), 1));
    open.push_back(descr(34936, SecondLine(34936, L"Procurement\nRead procurement data"), 1));
    m.push_back(WithMenu(Button(Cmd::FileOpen, S(1263, "Open"), 1, 1), std::move(open)));
    std::vector<RibbonItem> update;
    if (in.EnableXmlUpdate) {
        update.push_back(descr(34009, L"Karvo Lumora XML", 1));
        update.push_back(descr(34251, L"MS Project XML", 1));
    }
    update.push_back(descr(34692, SecondLine(34692, L"Update\nProcurement data"), 1));
    m.push_back(WithMenu(Button(33771, S(603, "Append"), 1, 1), std::move(update)));
    m.push_back(Button(Cmd::FileSave, S(1264, "Save"), 2, 2));
    std::vector<RibbonItem> saveAs;
    for (auto [id, text] : std::initializer_list<std::pair<int, const wchar_t*>>{
             {34026, L"Qumo"}, {57604, L"Karvo Lumora"}, {32964, L"MS Project XML"}, {34005, L"Karvo Lumora XML"}})
        saveAs.push_back(descr(id, text, 2));
    saveAs.push_back(descr(34937, SecondLine(34936, L"Procurement\nWrite procurement data"), 2));
    saveAs.push_back(descr(33816, L"iCalendar", 2));
    m.push_back(WithMenu(Button(Cmd::FileSaveAs, S(1265, "Save As"), 3, 3), std::move(saveAs)));
    const bool showImport = in.IsVisible(L"ShowImportOnMainMenu");
    const bool showExport = in.IsVisible(L"ShowExportOnMainMenu");
    if (showImport) {
        std::vector<RibbonItem> list{Button(34503, L"ASCII", -1, 17), Sep(),
                                     descr(Cmd::ChooseImportTransportFolder, S(636, "Choose template folder"), 1), Sep()};
        for (size_t k = 0; k < in.Templates.size(); ++k)
            list.push_back(descr(49409 + static_cast<int>(k), in.Templates[k], 0));
        m.push_back(WithMenu(Button(33592, S(509, "Import"), -1, 17), std::move(list)));
    }
    if (showExport) {
        std::vector<RibbonItem> list{descr(Cmd::ChooseExportTransportFolder, S(636, "Choose template folder"), 1), Sep()};
        for (size_t k = 0; k < in.Templates.size(); ++k)
            list.push_back(descr(49665 + static_cast<int>(k), in.Templates[k], 0));
        m.push_back(WithMenu(Button(33501, S(510, "Export"), -1, 18), std::move(list)));
    }
    m.push_back(Button(57612, S(507, "Send"), 10, 10));
    RibbonItem print = WithMenu(Button(Cmd::FilePrint, S(1266, "Print"), 6, 6),
                                {LabelItem(S(1267, "Preview and print the document")),
                                 descr(Cmd::FilePrintDirect, S(1268, "Quick Print"), 7), descr(Cmd::FilePrintPreview, S(1269, "Print Preview"), 8),
                                 descr(57606, S(1270, "Print Setup"), 11)});
    print.KeyTip = L"p";
    m.push_back(std::move(print));
    m.push_back(Sep());
    if (in.IsVisible(L"ShowPropertiesOnMainMenu")) m.push_back(Button(33779, S(575, "Options"), 4, 4));
    std::vector<RibbonItem> help = HelpListItems(in.HelpLines);
    if (!help.empty()) m.push_back(WithMenu(Button(Cmd::Help, S(34472, "Help"), -1, 19), std::move(help)));
    m.push_back(Sep());
    m.push_back(Button(Cmd::FileClose, S(1271, "Close"), 9, 9));

    out.Recent = RecentFileItems(in.RecentFiles);

    static const std::pair<int, const wchar_t*> kLanguages[] = {
        {33310, L"Suomi"}, {33311, L"English"}, {33391, L"Svenska"}, {34112, L"Deutsch"},
        {34325, L"Русский"}, {34392, L"Norsk"}, {34394, L"Dansk"}};
    for (auto [id, name] : kLanguages)
        if (std::find(in.Languages.begin(), in.Languages.end(), id) != in.Languages.end())
            out.AppBottom.push_back(Button(id, name));
    out.AppBottom.push_back(Button(57664, S(818, "About"), 14, 14));
    out.AppBottom.push_back(Button(Cmd::AppExit, S(1273, "Exit"), 15, 15));
}

// --- Home and Format ---

RibbonCategory Home(const RibbonInputs& in) {
    RibbonCategory c{L"Home", S(1274, "Home"), L"h", {}, 0};
    // Images appended after the base strip (25 images): 606/607 at 25, 26,
    // then 571's four at 27..30, then the 145 row from B = 31, then 654's
    // three; the icon buttons' strips follow them.
    const int base = 25;
    const int B = base + 6;
    int next = B;
    const int icons = B + 6 + 3;  // 600/527 icons: icons + i
    const int undoIcon = icons + 5;
    if (in.IsVisible(L"ShowClipboardPanelInRibbonHome")) {
        RibbonPanel p{L"ShowClipboardPanelInRibbonHome", S(1275, "Clipboard"), L"", {}};
        p.Items.push_back(Button(57637, S(1276, "Paste"), icons + 0, icons + 0));
        p.Items.push_back(Sep());
        // The home category fits 1280 pixels in every language: Cut stands
        // with Copy, the painters with Undo and Redo, three to a column.
        RibbonItem cut = Button(57635, S(1277, "Cut"), icons + 4, icons + 4);
        cut.MediumOnly = true;
        p.Items.push_back(std::move(cut));
        p.Items.push_back(Button(57634, S(1278, "Copy"), icons + 1, icons + 1));
        if (in.IsVisible(L"ShowFormatPaintersInRibbonHome")) {
            p.Items.push_back(Button(33782, S(631, "Format Painter"), icons + 2, icons + 2));
            p.Items.push_back(Sep());
            p.Items.push_back(Button(34578, SecondLine(34578, L"Painter\nAssignment Painter"), icons + 2, icons + 2));
        } else {
            p.Items.push_back(Sep());
        }
        RibbonItem undo = Button(Cmd::EditUndo, S(459, "Undo"), undoIcon, undoIcon);
        undo.Hybrid = true;
        RibbonItem redo = Button(Cmd::EditRedo, S(460, "Redo"), undoIcon + 1, undoIcon + 1);
        redo.Hybrid = true;
        p.Items.push_back(std::move(undo));
        p.Items.push_back(std::move(redo));
        c.Panels.push_back(std::move(p));
    }
    if (in.IsVisible(L"ShowHierarchyPanelInRibbonHome"))
        c.Panels.push_back({L"ShowHierarchyPanelInRibbonHome", S(63, "Hierarchy"), L"",
                            {Button(34684, SecondLine(63, L"Hierarchy\nOutline"), 14), Button(32797, S(475, "Indent"), 18),
                             Button(32798, S(476, "Outdent"), 19)}});
    if (in.IsVisible(L"ShowColumnPanelInRibbonHome")) {
        RibbonPanel p{L"ShowColumnPanelInRibbonHome", S(536, "Columns"), L"", {}};
        // 33735/33736 move the selected columns, 33737/33739 fit widths.
        // Three to a column: moving and inserting, removing and widths, text.
        p.Items = {LabelItem(S(539, "Move")), Button(33735, S(540, "Left"), 1), Button(33736, S(541, "Right"), 2),
                   LabelItem(S(536, "Columns")), Button(32783, S(544, "Insert"), 5), Sep(),
                   Button(32784, S(827, "Remove"), 6), LabelItem(S(548, "Width"))};
        p.Items.push_back(Button(33737, S(536, "Fit"), next++));
        p.Items.push_back(Button(33739, S(549, "Fit all"), next++));
        p.Items.push_back(Sep());
        p.Items.push_back(LabelItem(S(538, "Text")));
        p.Items.push_back(Button(33097, S(545, "Larger"), 9));
        p.Items.push_back(Button(33098, S(546, "Smaller"), 10));
        c.Panels.push_back(std::move(p));
    }
    if (in.IsVisible(L"ShowRowPanelInRibbonHome")) {
        RibbonPanel p{L"ShowRowPanelInRibbonHome", S(537, "Rows"), L"", {}};
        RibbonItem insert = Button(33806, S(544, "Insert"), 7);
        insert.MediumOnly = true;
        p.Items = {LabelItem(S(539, "Height")), Button(33646, S(542, "Taller"), 3), Button(33647, S(543, "Lower"), 4),
                   LabelItem(S(547, "Elements")), std::move(insert), Sep(),
                   Button(33812, S(484, "Delete"), 8), LabelItem(S(854, "Row height"))};
        p.Items.push_back(Button(34045, S(545, "Larger"), next++));
        p.Items.push_back(Button(34046, S(546, "Smaller"), next++));
        c.Panels.push_back(std::move(p));
    }
    if (in.IsVisible(L"ShowRATUPanelInRibbonHome")) {
        RibbonPanel p{L"ShowRATUPanelInRibbonHome", L"RATU", L"", {}};
        // The link dialog (34888) sits beside the palette: no menu offers it.
        for (auto [id, label] : {std::pair{34228, S(34228, "Work content")}, {34888, S(34888, "Link work content")},
                                 {34229, S(34229, "Work page")}}) {
            RibbonItem work = Button(id, label, next++);
            work.MediumOnly = true;
            p.Items.push_back(std::move(work));
        }
        c.Panels.push_back(std::move(p));
    }
    if (in.IsVisible(L"ShowGridPanelInRibbonHome")) {
        RibbonPanel p{L"ShowGridPanelInRibbonHome", S(463, "Table"), L"", {}};
        p.Items = {LabelItem(S(462, "Sort")), Button(32897, S(380, "Ascending"), 11),
                   Button(32898, S(381, "Descending"), 12), Sep(), Button(33820, S(33820, "Selected elements only"), 13),
                   Button(32900, S(707, "Group"), 14), Button(34425, S(535, "Find"), 15)};
        p.Items.push_back(Button(34486, SecondLine(34486, L"Select\nSelect All"), next++));
        p.Items.push_back(Button(34487, SecondLine(34487, L"Collapse\nCollapse All"), next++));
        p.Items.push_back(Button(34488, SecondLine(34488, L"Expand\nExpand All"), next++));
        c.Panels.push_back(std::move(p));
    }
    c.ImageCount = undoIcon + 2;
    return c;
}

RibbonItem Gallery(int id, std::wstring label, int image, GalleryKind kind) {
    RibbonItem item = Button(id, std::move(label), image, image);
    item.Type = Kind::Gallery;
    item.Gallery = static_cast<int>(kind);
    return item;
}

RibbonItem ColorButton(int id, std::wstring label, int image) {
    RibbonItem item = Button(id, std::move(label), image);
    item.Color = true;
    item.Hybrid = true;
    return item;
}

RibbonItem SmallOnly(RibbonItem item) {
    item.SmallOnly = true;
    return item;
}

RibbonItem Tool(RibbonItem item) {
    item.Tool = true;
    return item;
}

RibbonCategory Format(const RibbonInputs& in) {
    RibbonCategory c{L"Format", S(34071, "Format"), L"f", {}, 20};
    if (in.IsVisible(L"ShowTextStylePanelInRibbonFormat")) {
        RibbonPanel p{L"ShowTextStylePanelInRibbonFormat", S(34072, "Text Style"), L"zf", {}, true};
        p.Items.push_back(Combo(33800, L"", {}));
        p.Items.push_back(Combo(33809, L"",
                                {L"6", L"8", L"9", L"10", L"11", L"12", L"13", L"14", L"15", L"16", L"18", L"20",
                                 L"22", L"24", L"26", L"28", L"36", L"48", L"72"},
                                4));
        p.Items.push_back(Gallery(32884, S(35, "Fill"), 0, GalleryKind::ObjectFill));
        p.Items.push_back(Gallery(32894, S(112, "Text"), 1, GalleryKind::Text));
        // Toolbar 577: the text styles, the case menu (126) and the colour.
        p.Items.push_back(Tool(Button(33786, S(33786, "Bold"), 7)));
        p.Items.push_back(Tool(Button(33793, S(33793, "Italic"), 8)));
        p.Items.push_back(Tool(Button(33799, S(33799, "Underline"), 9)));
        p.Items.push_back(Tool(Button(33795, S(33795, "Strikeout"), 10)));
        // The toolbar's groups, which its two rows share out.
        p.Items.push_back(Tool(Sep()));
        p.Items.push_back(Tool(Button(33788, S(33788, "Regular"), 11)));
        p.Items.push_back(Tool(Button(33792, S(33792, "Grow Font"), 12)));
        p.Items.push_back(Tool(Button(33794, S(33794, "Shrink Font"), 13)));
        p.Items.push_back(Tool(Sep()));
        RibbonItem cases = WithMenu(Button(33910, S(33910, "Change Case"), 5),
                                    {Button(33911, S(33911, "Sentence case.")), Button(33912, S(33912, "Capitalize Each Word")),
                                     Button(33913, S(33913, "lowercase")), Button(33914, S(33914, "UPPERCASE")),
                                     Button(33915, S(33915, "tOGGLE cASE"))});
        cases.DropDownOnly = true;
        p.Items.push_back(Tool(std::move(cases)));
        p.Items.push_back(Tool(ColorButton(33810, S(33810, "Text Colour"), 6)));
        c.Panels.push_back(std::move(p));
    }
    if (in.IsVisible(L"ShowBarStylePanelInRibbonFormat")) {
        std::vector<std::wstring> transparency;
        for (int v = 0; v <= 100; v += 10) transparency.push_back(std::to_wstring(v));
        c.Panels.push_back({L"ShowBarStylePanelInRibbonFormat", S(34073, "Bar Style"), L"",
                            {Gallery(32895, S(491, "Symbol"), 2, GalleryKind::Symbol),
                             Gallery(32885, S(816, "Bar Fill"), 3, GalleryKind::BarFill), Sep(),
                             SmallOnly(ColorButton(33848, S(814, "Front Colour"), 1)),
                             SmallOnly(ColorButton(33849, S(815, "Back Colour"), 1)), Sep(),
                             Combo(33879, S(34076, "Transparency"), transparency), Combo(34048, S(439, "Bar Type"), {}),
                             // Whether the row's bar carries its texts, in the yes and no words its
                             // command writes.
                             Combo(34049, S(564, "Bar Text"), {S(34094, "No"), S(34093, "Yes")}),
                             // The dialog's launcher, a picture as the group's caption has it.
                             SmallOnly(Button(33635, S(33635, "Bar Styles"), 16))},
                            false, true});
    }
    if (in.IsVisible(L"ShowLineStylePanelInRibbonFormat")) {
        std::vector<std::wstring> widths;
        for (int v = 0; v <= 10; ++v) widths.push_back(std::to_wstring(v));
        RibbonItem lineStyles = Button(34074, S(34074, "Line Style"), 4, 4);
        lineStyles.DropDownOnly = true;
        lineStyles.Gallery = static_cast<int>(GalleryKind::LineStyle);
        lineStyles.SmallOnly = true;
        c.Panels.push_back({L"ShowLineStylePanelInRibbonFormat", S(34074, "Line Style"), L"",
                            {Gallery(32883, S(438, "Line"), 4, GalleryKind::Line), SmallOnly(ColorButton(33847, S(855, "Line Colour"), 3)),
                             std::move(lineStyles), Combo(548, S(548, "Width"), widths),
                             Combo(34050, S(119, "Line Kind"), {}), Combo(34051, S(563, "Line End"), {}),
                             SmallOnly(Button(33636, S(33636, "Line Styles"), 17))},
                            false, true});
    }
    if (in.IsVisible(L"ShowHighlightPanelInRibbonFormat")) {
        RibbonPanel p{L"ShowHighlightPanelInRibbonFormat", NoAmpersand(S(34404, "&Highlight")), L"", {}};
        p.Items.push_back(WithMenu(Button(34505, S(34532, "Highlight")),
                                   {Button(491, S(491, "Symbol")), Button(38, S(38, "Colour")), Button(35, S(35, "Fill"))}));
        p.Items.push_back(Button(34411, S(34533, "Clear Highlight")));
        if (in.ShowHighlightDialog) p.Items.push_back(Button(34932, S(34932, "Highlight Dialog")));
        c.Panels.push_back(std::move(p));
    }
    return c;
}

// --- Desktop, View, Edit, Project ---

// The workspace layouts: the first submenu of menu 421, when there is one.
RibbonItem LayoutsButton() {
    RibbonItem item = Button(34529, S(856, "Layouts"));
    if (HasResMenu(421)) {
        item = WithMenu(std::move(item), RibbonMenuItems(LoadResMenu(421)));
        item.DropDownOnly = true;
    }
    return item;
}

// The options' default styles of new views: the first submenu of menu 632.
RibbonItem DefaultStylesButton() {
    RibbonItem item = Button(Cmd::DefaultStyles, S(33303, "Default Styles"));
    if (HasResMenu(632)) {
        item = WithMenu(std::move(item), RibbonMenuItems(LoadResMenu(632)));
        item.DropDownOnly = true;
    }
    return item;
}

RibbonCategory Desktop(const RibbonInputs& in) {
    RibbonCategory c{L"Desktop", S(830, "Desktop"), L"d", {}, 16};
    if (in.IsVisible(L"ShowDesktopPanelOnRibbonDesktop")) {
        RibbonPanel p{L"ShowDesktopPanelOnRibbonDesktop", S(768, "Panes"), L"", {}};
        p.Items.push_back(Button(33828, S(769, "Outlook Bar"), 7, 7));
        if (in.IsVisible(L"ShowProjectPanelOnDesktop"))
            p.Items.push_back(Button(33904, SecondLine(33904, L"Projects\nProject Tree"), 15, 14));
        if (in.IsVisible(L"ShowProgressPanelOnDesktop")) p.Items.push_back(Button(33943, S(925, "Progress"), 13, 12));
        if (in.IsVisible(L"ShowInformationPanelOnDesktop")) p.Items.push_back(Button(33814, S(1157, "Information"), 9, 9));
        p.Items.push_back(WithMenu(Button(Cmd::Properties, S(609, "Properties"), 6, 6),
                                   {Button(33779, S(575, "Options")), Button(Cmd::PropertiesElement, S(576, "Element")),
                                    Button(33811, S(604, "Transport Export")), Button(33813, S(605, "Transport Import")),
                                    Button(Cmd::PropertiesProject, S(110, "Project")), Button(Cmd::PropertiesSummaryTask, S(912, "Summary Task"))}));
        p.Items.push_back(Sep());
        p.Items.push_back(Button(Cmd::ResetLayout, S(34587, "Reset Layout"), 7, 7));
        if (in.UserLevelCount >= 2) p.Items.push_back(Button(Cmd::UserLevel, S(34886, "User Level"), 7, 7));
        c.Panels.push_back(std::move(p));
    }
    if (in.IsVisible(L"ShowLayoutPanelOnRibbonDesktop"))
        c.Panels.push_back({L"ShowLayoutPanelOnRibbonDesktop", NoAmpersand(S(39, "&Layout")), L"",
                            {Check(1998, S(1295, "Caption Bar")), Check(59393, S(1289, "Status Bar")),
                             Button(34534, S(607, "Full Screen")), Check(33272, S(34077, "Grid Lines")),
                             Check(33274, S(34087, "Week Numbers")), Check(33273, S(34078, "Holidays")),
                             Check(33727, S(33727, "Note Rows")), LayoutsButton(), DefaultStylesButton(),
                             Check(34527, S(34387, "Legend"))}});
    return c;
}

RibbonCategory View(const RibbonInputs& in) {
    RibbonCategory c{L"View", S(594, "View"), L"v", {}, 0};
    const int icons = 25, V = icons + 9;
    if (in.IsVisible(L"ShowViewPanelInRibbonView"))
        c.Panels.push_back({L"ShowViewPanelInRibbonView", NoAmpersand(S(1290, "&Views")), L"",
                            {Button(32826, S(544, "Insert View"), icons, icons),
                             Button(32827, S(484, "Delete View"), icons + 1, icons + 1),
                             Button(33172, S(632, "Equal Heights"), icons + 2, icons + 2),
                             Button(33168, S(526, "Move Left"), icons + 3, icons + 3),
                             Button(33169, S(527, "Move Right"), icons + 4, icons + 4)}});
    if (in.IsVisible(L"ShowElementPanelInRibbonView")) {
        std::vector<RibbonItem> elements;
        for (size_t k = 0; k < in.Elements.size(); ++k) elements.push_back(Button(20001 + static_cast<int>(k), in.Elements[k]));
        c.Panels.push_back({L"ShowElementPanelInRibbonView", S(635, "Elements"), L"",
                            {Button(33104, S(544, "Add Element"), icons + 5, icons + 5),
                             Button(33105, S(484, "Remove Element"), icons + 6, icons + 6),
                             Button(33109, S(524, "Element Up"), icons + 7, icons + 7),
                             Button(33110, S(525, "Element Down"), icons + 8, icons + 8),
                             Check(34522, S(34171, "Names")), Check(34523, S(34172, "Values")),
                             Check(34524, S(34173, "Links")),
                             WithMenu(Button(34525, S(34085, "Predefined"), V + 2, V + 2), std::move(elements)),
                             ViewMenuButton(S(767, "Presets"))}});
    }
    if (in.IsVisible(L"ShowPeriodPanelInRibbonView"))
        c.Panels.push_back({L"ShowPeriodPanelInRibbonView", S(555, "Period"), L"",
                            {PeriodButton(S(555, "Period")), Button(Cmd::DoubleSpan, S(545, "Zoom Out"), V),
                             Button(Cmd::HalveSpan, S(546, "Zoom In"), V + 1), Button(34530, S(34382, "Previous")),
                             Button(34531, S(34383, "Next")), Check(34381, S(34381, "Own Time")),
                             // The focused graph's running sums.
                             Check(7100, S(757, "Running Sums"))}});
    if (in.IsVisible(L"ShowProgressPanelInRibbonView"))
        c.Panels.push_back(
            {L"ShowProgressPanelInRibbonView", S(925, "Progress"), L"",
             {Check(34563, S(702, "Progress Line")), Check(34520, S(712, "Actuals")),
              WithMenu(Button(34518, S(34405, "Progress Kind")),
                       {Button(34450, S(34539, "Amount")), Button(34451, S(34540, "Duration")),
                        Button(34452, S(34541, "Hours")), Button(34453, S(569, "Cost")), Button(34454, S(570, "Income"))}),
              Check(34521, S(711, "Targets")), Check(34565, S(34564, "Forecast")), Button(Cmd::StatusDate, S(602, "Status Date")),
              Check(34543, S(34543, "Snapshot Lines")), Check(34544, S(34544, "Snapshot Bars")),
              Button(34569, S(34567, "New Snapshot")), Check(34545, S(34545, "Delays")),
              Check(34546, S(34546, "Advances")), ListButton(34570, S(34568, "Snapshots"))}});
    // The matrix's comparison: the tolerance, the state measure, the
    // decimals and the four colours; the focused matrix shows its own.
    if (in.IsVisible(L"ShowMatrixPanelInRibbonView"))
        c.Panels.push_back(
            {L"ShowMatrixPanelInRibbonView", S(718, "Matrix"), L"",
             {Combo(7000, S(39987, "Tolerance"),
                    {S(39990, "Exact"), S(39991, "1 hour"), S(39992, "2 hours"), S(39993, "4 hours"), S(39994, "1 day"),
                     S(39995, "2 days"), S(39996, "1 week"), S(39997, "2 weeks"), S(39998, "30 days")},
                    0),
              Combo(7001, S(39988, "State"),
                    {S(39960, "None"), S(39961, "Progress"), S(39962, "Amount"), S(39963, "Hours"), S(39964, "Cost"),
                     S(39965, "Income")},
                    0),
              Combo(7003, S(39989, "Decimals"), {L"0", L"1", L"2", L"3"}, 0),
              Check(7004, S(39966, "Four colours"))}});
    c.ImageCount = V + 4;
    return c;
}

RibbonCategory Edit(const RibbonInputs& in) {
    RibbonCategory c{L"Edit", S(486, "Edit"), L"e", {}, 40};
    if (in.IsVisible(L"ShowHierarchyPanelInRibbonEdit"))
        c.Panels.push_back(
            {L"ShowHierarchyPanelInRibbonEdit", S(63, "Hierarchy"), L"",
             {Button(34684, SecondLine(63, L"Hierarchy\nOutline"), 14), Button(32797, S(475, "Indent"), 18),
              Button(32798, S(476, "Outdent"), 19), Sep(), Button(32799, S(519, "Move Up"), 20),
              Button(32800, S(520, "Move Down"), 21), Sep(), Button(32867, S(521, "Summary"), 30, 30),
              WithMenu(Button(33829, S(522, "Levels"), 14, 31),
                       {Button(32868, S(793, "Level 1")), Button(32869, S(794, "Level 2")),
                        Button(32870, S(795, "Level 3")), Button(32871, S(796, "Level 4")),
                        Button(32872, S(797, "All Levels"))}),
              Button(33291, S(523, "Level Styles"), 28), Button(34514, S(34208, "Renumber"), 29),
              Button(34601, S(34602, "Outline Codes"), 29)}});
    if (in.IsVisible(L"ShowTaskPanelInRibbonEdit"))
        c.Panels.push_back(
            {L"ShowTaskPanelInRibbonEdit", S(106, "Task"), L"",
             {Button(Cmd::TaskDialog, S(106, "Task") + L"...", 22),
              // The Split button is its menu: a click anywhere on it opens it.
              [] {
                  RibbonItem split = WithMenu(Button(34515, S(882, "Split"), 14, 32),
                                              {Button(33902, S(34211, "Split by Places")), Button(34160, S(34212, "Split in Two")),
                                               Button(34086, S(34086, "Places of the Task")),
                                               Button(Cmd::RowOption, S(34582, "Split by Step"))});
                  split.DropDownOnly = true;
                  return split;
              }(),
              Button(34516, S(34209, "Merge"), 31),
              WithMenu(Button(34517, S(34210, "Task Type"), 32),
                       {Button(33561, S(479, "Normal")), Button(33564, S(480, "Milestone")),
                        Button(33563, S(481, "Buffer")), Button(33562, S(437, "Summary")),
                        Button(33801, S(559, "Hammock"))}),
              Button(33893, S(880, "Clear Constraints"), 24), Button(34384, SecondLine(34384, L"Places\nAdd Places"), 22),
              Button(34385, SecondLine(34385, L"Pools\nAdd Pools"), 23),
              WithMenu(Button(34695, SecondLine(34695, L"Supply\nSupplies"), 35),
                       {Button(34634, S(34634, "Add Supply")), Button(34614, S(34614, "Remove Supply"))}),
              Button(734, SecondLine(734, L"Week\nWeek Tasks"), 33), Button(34671, SecondLine(34671, L"Check\nCheck Tasks"), 34)}});
    if (in.IsVisible(L"ShowLinkPanelInRibbonEdit"))
        c.Panels.push_back({L"ShowLinkPanelInRibbonEdit", S(621, "Links"), L"",
                            // Each label names the link type its command makes (33176 start-start,
                            // 33175 start-finish, 33174 finish-start, 33754 finish-finish).
                            {Button(33176, S(611, "Start to Start"), 26), Button(33175, S(613, "Start to Finish"), 26),
                             Button(33174, S(612, "Finish to Start"), 26), Button(33754, S(614, "Finish to Finish"), 26),
                             Button(33177, S(778, "Unlink"), 27), Button(34470, S(34475, "Unlink All"), 27)}});
    if (in.IsVisible(L"ShowActualPanelInRibbonEdit")) {
        RibbonPanel p{L"ShowActualPanelInRibbonEdit", S(712, "Actuals"), L"", {}};
        for (int v = 0; v <= 100; v += 10) p.Items.push_back(Button(33594 + v / 10, std::to_wstring(v), 25));
        p.Items.push_back(Button(33892, L"->| |", 25));
        p.Items.push_back(Sep());
        p.Items.push_back(Check(33894, S(34539, "Amount")));
        p.Items.push_back(Check(33895, S(34540, "Duration")));
        p.Items.push_back(Check(33896, S(34541, "Hours")));
        p.Items.push_back(Check(33897, S(569, "Cost")));
        p.Items.push_back(Check(33898, S(570, "Income")));
        p.Items.push_back(Check(463, S(463, "By Amount")));
        std::vector<std::wstring> choices{S(34960, "Planned"), S(34959, "Actual"), S(34764, "Remaining"),
                                          S(602, "Status Date"), S(387, "Start"), S(42, "Finish"), S(43, "Progress")};
        for (int n = 1; n <= 10; ++n) choices.push_back(S(34476, "Field ") + std::to_wstring(n));
        p.Items.push_back(Combo(34961, S(923, "Set Field"), choices));
        c.Panels.push_back(std::move(p));
    }
    return c;
}

RibbonCategory Project(const RibbonInputs& in) {
    RibbonCategory c{L"Project", S(110, "Project"), L"p", {}, 32};
    if (in.IsVisible(L"ShowInformationInRibbonProject"))
        c.Panels.push_back({L"ShowInformationInRibbonProject", S(34092, "Information"), L"",
                            {Button(34088, S(110, "Project"), 25, 25), Button(34091, S(71, "Forms"), 28, 28)}});
    if (in.IsVisible(L"ShowVersionInRibbonProject"))
        c.Panels.push_back({L"ShowVersionInRibbonProject", S(862, "Versions"), L"",
                            {ListButton(13400, S(485, "Show Version"), 29, 29), ListButton(13500, S(484, "Delete Version"), 29, 29),
                             Button(33880, S(544, "New Version"), 29, 29)}});
    if (in.IsVisible(L"ShowScheduleInRibbonProject")) {
        RibbonPanel p{L"ShowScheduleInRibbonProject", S(48, "Schedule"), L"",
                      {Button(Cmd::ProjectStart, S(905, "Project Start")), Button(Cmd::StatusDate, S(602, "Status Date")),
                       Button(33860, S(823, "Move Project"))}};
        if (in.IsVisible(L"ShowTaskBufferFields")) {
            p.Items.push_back(Check(34620, S(34620, "Buffers")));
            p.Items.push_back(Check(34635, S(34635, "Buffer Use")));
            p.Items.push_back(Button(34676, SecondLine(34676, L"Buffers\nSize Buffers")));
        }
        c.Panels.push_back(std::move(p));
    }
    if (in.IsVisible(L"ShowCalendarInRibbonProject"))
        c.Panels.push_back({L"ShowCalendarInRibbonProject", S(729, "Calendars"), L"",
                            {ListButton(13000, S(34079, "Task Calendar"), 30), ListButton(34512, S(34095, "Document Calendar"), 30),
                             ListButton(13100, S(34080, "Edit Calendar"), 30), Button(34081, S(34548, "New Calendar"), 30),
                             ListButton(13300, S(484, "Delete Calendar"), 30), Button(Cmd::ImportCalendarsToo, S(34586, "Import Calendars"), 30)}});
    if (in.IsVisible(L"ShowResourceInRibbonProject"))
        c.Panels.push_back({L"ShowResourceInRibbonProject", S(107, "Resources"), L"",
                            {Check(34509, S(34218, "Lock Pools")), Check(34510, S(34219, "Lock Resources")),
                             Check(34511, S(34220, "Lock Places")), Check(34623, S(34622, "Lock Supplies"))}});
    if (in.IsVisible(L"ShowTargetInRibbonProject"))
        c.Panels.push_back({L"ShowTargetInRibbonProject", S(711, "Targets"), L"",
                            {Button(34417, S(34549, "Set Target"), 30), Button(34507, S(487, "Previous Target"), 30),
                             Button(34508, S(488, "Next Target"), 30), ListButton(13600, S(485, "Show Target"), 30),
                             ListButton(13800, S(484, "Delete Target"), 30), ListButton(13700, S(486, "Edit Target"), 30)}});
    if (in.IsVisible(L"ShowLoadDataInRibbonProject")) {
        std::vector<RibbonItem> load;
        for (auto [id, text] : std::initializer_list<std::pair<int, const wchar_t*>>{
                 {34322, L"Everything"}, {33742, L"Views"}, {34434, L"Filters"}, {34423, L"Field Settings"},
                 {730, L"Task Pools"}, {731, L"Resource Pools"}, {733, L"Places"}, {732, L"Calendars"},
                 {34590, L"Supply Pools"}, {34794, L"Milestones"}})
            load.push_back(Button(id, RibbonText(id, text)));
        load.push_back(Button(33771, S(603, "Append Project")));
        // The button is its list: a click anywhere on it opens it.
        RibbonItem loadData = WithMenu(Button(34506, S(34432, "Load Data"), 37), std::move(load));
        loadData.DropDownOnly = true;
        c.Panels.push_back({L"ShowLoadDataInRibbonProject", S(34432, "Load Data"), L"",
                            {std::move(loadData),
                             Button(34675, S(34627, "Reload"), 38)}});
    }
    c.ImageCount = 44;
    return c;
}

RibbonCategory PreviewCategory() {
    RibbonCategory c{L"Preview", S(1267, "Print Preview"), L"", {}, 12};
    // The labels carry no "&".
    auto label = [](int id, const wchar_t* english) { return NoAmpersand(RibbonText(id, english)); };
    RibbonPanel print{L"", label(1266, L"Print"), L"", {}};
    print.Items = {Button(58116, label(58116, L"Print"), 4, 0), Button(57605, label(57605, L"Print Setup"), 11, 11),
                   Button(1072, L"PDF & EMAIL", 8, 8), Button(33959, L"PDF", 8, 8)};
    RibbonPanel zoom{L"", label(17093, L"Zoom"), L"", {}};
    std::vector<std::wstring> zooms;
    for (int z : {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 200, 300, 400})
        zooms.push_back(std::to_wstring(z) + L" %");
    RibbonItem zoomBox = Combo(1076, S(568, "Print zoom"), std::move(zooms));
    zoomBox.Width = 60 + 30;
    // The fit-to-pages menu of the preview's tool bar, which this build
    // has no other place for.
    zoom.Items = {Button(58117, label(58117, L"Zoom In"), 6, 1), Button(58118, label(58118, L"Zoom Out"), 7, 2),
                  Button(58113, label(58113, L"Pages"), 1, 4), Sep(), std::move(zoomBox),
                  EditBox(1089, S(908, "Number of pages"), 80), Button(1080, S(1080, "Fit to pages"), 9, 9)};
    RibbonPanel pages{L"", label(1269, L"Preview"), L"", {}};
    pages.Items = {Button(58114, label(58114, L"Next Page"), 2), Button(58115, label(58115, L"Previous Page"), 3), Sep(),
                   Button(58112, label(58112, L"Close Print Preview"), 5, 3)};
    RibbonPanel page{L"", S(40, "Page"), L"", {}};
    page.Items = {Check(1001, S(592, "Layout lines")), Check(1000, S(557, "Landscape")), Button(1071, S(632, "Reset layout")),
                  Sep(), Button(33259, S(545, "Double period"), 10), Button(33260, S(546, "Halve period"), 11),
                  Button(1075, S(555, "Print period"), 1), Check(1077, S(593, "Page notes")),
                  Button(33775, S(593, "Page notes") + L"...", 5), Button(33885, S(863, "Page setup"), 4, 4),
                  Button(57634, S(1278, "Copy"), 1, 1), Button(506, S(34478, "Save as picture..."), 3, 3), Sep(),
                  Check(33975, S(33975, "Poster")), EditBox(33976, S(33976, "Sheets across"), 50),
                  EditBox(33977, S(33977, "Sheets down"), 50)};
    c.Panels = {std::move(print), std::move(zoom), std::move(pages), std::move(page)};
    return c;
}

#undef S

void Collect(const std::vector<RibbonItem>& items, std::vector<int>& out) {
    for (const RibbonItem& i : items) {
        if (i.Id >= 0 && i.Type != Kind::Separator && i.Type != Kind::Label) out.push_back(i.Id);
        Collect(i.Menu, out);
    }
}

const RibbonItem* Find(const std::vector<RibbonItem>& items, int id) {
    for (const RibbonItem& i : items) {
        if (i.Id == id && i.Type != Kind::Separator) return &i;
        if (const RibbonItem* in = Find(i.Menu, id)) return in;
    }
    return nullptr;
}

}  // namespace

int OwnRibbonTextId(const std::wstring& english) {
    // The built-in English tables do not change while the program runs.
    static const std::map<std::wstring, int> ids = [] {
        std::map<std::wstring, int> out;
        for (int id = kFirstOwnRibbonText; id <= kLastOwnRibbonText; ++id) {
            std::wstring text = LoadEnglishResString(id);
            if (!text.empty()) out.emplace(std::move(text), id);
        }
        return out;
    }();
    auto at = ids.find(english);
    return at == ids.end() ? 0 : at->second;
}

std::wstring RibbonText(int id, const wchar_t* english) {
    // In English the ribbon's own texts: the shared tables' texts of these
    // ids name other things.
    const std::wstring& tag = Options().LanguageTag;
    if (tag.empty() || tag == L"[Eng]") return english;
    // Another language's text names this element only where the id's
    // English text is the element's own; elsewhere a translation of the
    // other thing would mislabel the command, and the element's own text
    // id gives its translation.
    if (LoadEnglishResString(id) != english) id = OwnRibbonTextId(english);
    std::wstring text = id ? LoadResString(id) : std::wstring();
    return text.empty() ? std::wstring(english) : text;
}

RibbonCategory PrintPreviewCategory() { return PreviewCategory(); }

bool RibbonCategory::HasVisibleElement() const {
    for (const RibbonPanel& p : Panels)
        for (const RibbonItem& i : p.Items)
            if (i.Type != Kind::Separator && i.Type != Kind::Label) return true;
    return false;
}

std::vector<RibbonItem> HelpListItems(const std::vector<std::wstring>& lines) {
    std::vector<RibbonItem> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::wstring> parts;
        std::wstring part;
        for (wchar_t ch : lines[i] + L";") {
            if (ch == L';') {
                if (!part.empty()) parts.push_back(part);
                part.clear();
            } else if (ch != L'\r' && ch != L'\n') {
                part += ch;
            }
        }
        const int id = Cmd::HelpFirst + static_cast<int>(i);
        if (parts.size() == 2) {
            out.push_back(Button(id, parts[0], 5, 5));
        } else if (parts.size() == 1) {
            RibbonItem header = Button(id, parts[0]);
            header.Type = Kind::Header;
            out.push_back(std::move(header));
        } else {
            out.push_back(Sep());
        }
    }
    return out;
}

std::vector<int> QuickAccessCommands(bool reset, const std::vector<int>& current) {
    if (reset) return {Cmd::FileSave, Cmd::FilePrintPreview, Cmd::EditUndo};
    return current;
}

std::vector<RibbonItem> RecentFileItems(const std::vector<std::wstring>& files) {
    std::vector<RibbonItem> items;
    for (size_t k = 0; k < files.size() && k < 16; ++k) items.push_back(Button(57616 + static_cast<int>(k), files[k]));
    return items;
}

RibbonLayout BuildRibbonLayout(const RibbonInputs& given) {
    RibbonInputs in = given;
    if (!in.IsVisible) in.IsVisible = [](const std::wstring&) { return true; };
    RibbonLayout out;
    AddAppMenu(in, out);
    out.Categories.push_back(Home(in));
    out.Categories.push_back(Format(in));
    if (in.ProblemReport)
        out.Categories[0].Panels.push_back({L"ProblemReport", RibbonText(33903, L"Problem"), L"", {Button(33903, RibbonText(33903, L"Report"), 18, 18)}});
    out.Categories.push_back(Desktop(in));
    out.Categories.push_back(View(in));
    out.Categories.push_back(Edit(in));
    out.Categories.push_back(Project(in));
    // From the last to the first: a category without a visible element goes.
    for (size_t k = out.Categories.size(); k-- > 0;)
        if (!out.Categories[k].HasVisibleElement()) out.Categories.erase(out.Categories.begin() + static_cast<long>(k));
    for (RibbonCategory& c : out.Categories) {
        int top = c.ImageCount;
        for (const RibbonPanel& p : c.Panels)
            for (const RibbonItem& i : p.Items) top = std::max({top, i.Small + 1, i.Large + 1});
        c.ImageCount = top;
    }
    out.TabRow = {Button(Cmd::MinimizeRibbon, L"^"), Button(-1, RibbonText(830, L"Desktop")),
                  Button(-1, RibbonText(1286, L"Skin")), Button(Cmd::Help, L"")};
    out.TabRow.back().KeyTip = L"a";
    return out;
}

std::vector<int> LayoutCommands(const RibbonLayout& layout) {
    std::vector<int> out;
    Collect(layout.AppMenu, out);
    Collect(layout.Recent, out);
    Collect(layout.AppBottom, out);
    for (const RibbonCategory& c : layout.Categories)
        for (const RibbonPanel& p : c.Panels) Collect(p.Items, out);
    Collect(layout.TabRow, out);
    return out;
}

const RibbonItem* FindLayoutItem(const RibbonLayout& layout, int id) {
    for (const auto* list : {&layout.AppMenu, &layout.Recent, &layout.AppBottom, &layout.TabRow})
        if (const RibbonItem* i = Find(*list, id)) return i;
    for (const RibbonCategory& c : layout.Categories)
        for (const RibbonPanel& p : c.Panels)
            if (const RibbonItem* i = Find(p.Items, id)) return i;
    return nullptr;
}

}  // namespace lumora
