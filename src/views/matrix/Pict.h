// The picture view: one raster picture with sprites over it, carrying the
// matrix's options record. Every view part holds one with itself and
// stores, loads and copies its settings, its picture and its sprites with
// its own; its window is made only where the part is asked to show it.
//
// Editing: the pointer hovers over the drawn sprites' points, edges and
// insides; a left drag moves what it hovers (a point, a sprite) or else
// pans the picture, a right drag zooms; Ctrl+click adds a point to the
// hovered sprite or makes a sprite on the table's current task. Each
// gesture and each menu command is one undo step.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include <wx/bitmap.h>

#include "views/MenuModel.h"
#include "views/gantt/Gantt.h"
#include "views/matrix/MatrixOptions.h"
#include "views/matrix/Sprite.h"
#include "views/matrix/StoredPicture.h"

class wxBitmapButton;
class wxButton;
class wxSlider;

namespace lumora {

class CEditCommit;
class CVexoViewPart;

class CPICT : public CGANTT, public CMatrixOptions {
public:
    void CopyPartSettings(const CTimeScale& from) override;
    void TakePictureOf(const CTimeScale& from) override;
    static constexpr size_t kReservedBytes = 1024;
    enum : int {
        IdToolMenu = 194,
        IdFollowSelectionButton = 195,
        IdZoomSlider = 666,
        IdTolerance = 7000,
        IdAddFieldButton = 9899,
        IdFieldButtonBase = 9900,
        IdAddFieldBase = 10000,
        IdChangeFieldBase = 10600,
        IdShowSpriteBase = 11000,
        IdRemoveSpriteBase = 12000,
        IdFadeBase = 13000,
        IdPresetFirst = 14201,
        IdPresetLast = 14221,
        IdCopyFirst = 17000,
        IdCopyLast = 17050,
        // Key field f of level k: IdKeyFieldBase + 500 k + f, on ids no
        // other command of the view uses.
        IdKeyFieldBase = 24500,
        IdKeyFieldLast = 28499,
        IdDeleteField = 33135,
        IdToFront = 33399,
        IdToBack = 33400,
        IdOpenPicture = 33963,
        IdZoomReset = 34332,
        IdResetPlacement = 34587,
        IdRemovePicture = 34892,
        IdNewPolygon = 34894,
        IdNewPolyline = 34895,
        IdNewEllipse = 34896,
        IdNewRectangle = 34897,
        IdDeletePoint = 34904,
        IdDeleteSprite = 484,
    };
    // The zoom's range (the slider's is 0.1 .. 8).
    static constexpr float kMinZoom = 0.05f, kMaxZoom = 20.0f;

    CPICT();
    ~CPICT() override;

    // The chart window with the follow-selection button, the zoom slider
    // and its reset button on the bottom row.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);
    void PositionToolButtons() override;

    // The base record, the options record, zoom, scroll offsets and the
    // picture's place in the archive given (the part's revision-300
    // archive); the picture and the sprites in that archive's revision-300
    // link, the fade and the reserved block in its revision-400 link.
    void SerializeSettings(CVexoArchive& ar) override;
    void ForgetElements(const std::unordered_set<const CBaseData*>& doomed) override;
    // The option commands it shares with the matrix, before the chart's.
    void BuildChartCommands(CCommandTable& table) override;
    // The ribbon's tolerance, state measure, decimals and comparison-colours
    // boxes act on this view while it has the focus, as on the matrix.
    void InvalidateCommand(unsigned id) override;

    // Takes another picture view's options and styles with the chart's
    // display record and tolerance; not its picture, sprites, zoom, scroll
    // offsets, fade, data set or progress bars.
    CPICT& CopySettings(const CPICT& source);
    void SetFollowSelection(int on);
    // The chart frame, the picture at its place and zoom, faded by
    // `PictureFade`, and the sprites whose element is shown, labelled from
    // it; records them in `DrawnSprites`.
    void Draw(BaseGraphics& g) override;
    // A sprite's element is shown: selected in the table while following
    // the selection, and passing the not-started, started and finished
    // switches by its actual start and finish.
    bool IsElementShown(CBaseData* element);
    // The same for many elements: the table's selected elements gathered
    // once (none needed unless the view follows the selection).
    bool IsElementShown(CBaseData* element, const std::unordered_set<const CBaseData*>* selected);
    std::unordered_set<const CBaseData*> SelectedElements();
    // The picture as the painter draws it, decoded once per change of its
    // bytes, size or fade; not OK when the bytes do not decode. Code that
    // writes Picture's bytes in place calls PictureChanged.
    const wxBitmap& DecodedPicture();
    void PictureChanged() { ++m_pictureRevision; }
    // The collection the part's table shows; null without a part.
    CBaseArray* ShownCollection();

    CStoredPicture Picture;
    // Where the picture lies at zoom 1 before scrolling: left, top, right,
    // bottom in view pixels.
    std::array<int32_t, 4> PictureRect{};
    int32_t PictureFade = 0;  // percent
    // Stored and read back unchanged.
    std::array<uint8_t, kReservedBytes> ReservedBlock{};
    CSpriteArray Sprites;
    // The sprites the last paint drew, in drawing order (not owned).
    std::vector<CSprite*> DrawnSprites;
    float Zoom = 1.0f;
    int32_t ScrollX = 0, ScrollY = 0;
    // The picture's width and height in view pixels at the zoom (the
    // client area's without a picture): the scale of sprite points.
    void SpriteSpace(float& w, float& h);
    // A sprite point in client pixels and back.
    PointF ToView(const CSprite::Point& p);
    CSprite::Point FromView(float x, float y);

    // --- Editing by the mouse (client coordinates; tests call these) ---
    bool HandleViewMouse(wxMouseEvent& event) override;
    void PressAt(wxPoint point, bool ctrl);
    void MoveAt(wxPoint point, bool left, bool right, bool ctrl);
    void ReleaseAt(wxPoint point);
    void RightPressAt(wxPoint point);
    // Ends a right drag; a right click without a drag opens the sprite's or
    // the picture's menu.
    void RightReleaseAt(wxPoint point);
    // A sprite on a task: the task's dialog; no sprite: the picture opener.
    void DoubleClickAt(wxPoint point);
    // The hover test over the drawn sprites: their points, then their
    // edges, then their insides, topmost first; true on a hit.
    bool HoverAt(wxPoint point);
    // The hovered edge's mark and the menu's sprite highlight.
    void DrawOverlay(BaseGraphics& g) override;
    void DrawSelectionOverlay() override { RefreshOverlay(); }
    void DrawHoverMark() override { RefreshOverlay(); }
    void ClearHoverMark() override { RefreshOverlay(); }
    // The zoom, the slider following.
    void SetZoom(float zoom);
    CSprite* CurrentSprite();
    int SelectedPoint = -1;
    int HoverEdge = -1;
    bool PointEditActive = false;
    CSprite* MenuHighlightSprite = nullptr;  // not owned

    // --- Menus ---
    CMenuNode BuildSpriteMenu(CSprite& sprite);
    CMenuNode BuildPictureMenu();
    // A chosen entry at a client point: the sprite's, else the picture's.
    void RunSpriteMenu(int id, CSprite& sprite, wxPoint at);
    void RunPictureMenu(int id, wxPoint at);

    // --- The picture and the sprites' own pictures ---
    // The open dialog, then OpenPictureFile.
    bool OpenPicture();
    // The file's picture becomes the background, one step; a file that is
    // no picture that can be shown gives a message and changes nothing.
    bool OpenPictureFile(const std::wstring& path);
    bool OpenSpritePicture(CSprite& sprite, const std::wstring& path);
    // The file asked for (tests answer in the dialog's place); false for
    // Cancel.
    static void SetPictureFileQuestion(std::function<bool(std::wstring&)> question);

    // --- Commands ---
    // The view's commands by id; `index` is the tolerance item of 7000
    // (-1: the ribbon's). False for what the chart does not take.
    bool OnPictureCommand(int id, int index = -1, bool ctrl = false);
    void OnButtonMenuCommand(int id) override { OnPictureCommand(id); }
    void ApplyPreset(int id, bool ctrl);
    void SetKeyField(int level, int field);
    void AddValueField(int field);
    bool CopySettingsFromPart(int n);
    bool OnDataSetCommand(int id);
    // Menu 488 with the copies, the date formats, the presets and the data
    // sets appended, less the matrix's cell, export and copy entries,
    // which the picture view has not.
    CMenuNode BuildToolMenu();
    // Menu 491 with the add-field and change-field popups in front.
    CMenuNode BuildValueFieldMenu(int i);
    CBaseArray* DataSetCollection();
    int PartType();

    wxSlider* ZoomSlider = nullptr;
    wxButton* ZoomResetButton = nullptr;
    wxBitmapButton* FollowSelectionButton = nullptr;

private:
    // The state image of the picture, its placement and the sprites, the
    // undo steps' object.
    class EditState;
    EditState* m_editState = nullptr;
    void SerializeEditState(CVexoArchive& ar);
    // The step of a gesture: opened before its first change, pushed at its
    // end, so that a whole drag is one step.
    void BeginEditStep(int caption);
    void FinishEditStep();
    // One command as one step.
    void EditStep(int caption, const std::function<void()>& change);
    std::unique_ptr<CEditCommit> m_step;
    int m_stepCaption = -1;
    // The sprites about to go: no view, pane or mark keeps them.
    void ForgetSprites(const std::vector<CSprite*>& going);
    CSprite* NewSprite(int shape, CBaseData* link, std::vector<CSprite::Point> points);
    void RemoveSprite(CSprite* sprite);
    void MoveSprite(CSprite* sprite, bool toFront);
    void ShowInProperties(CBaseData* element);
    // The pane shows a value field by its pointer: it lets go before the
    // field list changes or is read again.
    void ReleaseFieldInProperties();
    bool m_fieldInProperties = false;
    void ValueFieldMenu(int i);
    void OnZoomSlider();
    bool AskPictureFile(std::wstring& path);

    wxPoint m_last{0, 0};
    PointF m_rightLast{0, 0};
    bool m_buttonDown = false, m_rightDown = false, m_zoomed = false;
    wxBitmap m_decoded;
    struct DecodedKey {
        const uint8_t* Data = nullptr;
        size_t Size = 0;
        int32_t Width = 0, Height = 0, Fade = 0;
        bool Present = false;
        uint64_t Revision = 0;
        bool operator==(const DecodedKey&) const = default;
    };
    DecodedKey m_decodedKey;
    bool m_decodedOnce = false;
    uint64_t m_pictureRevision = 0;
    // Read sprites bind to their elements once the document is at hand:
    // a part's record may be read before the part knows its document.
    bool m_linksPending = false;
    void BindReadSprites();
};

}  // namespace lumora
