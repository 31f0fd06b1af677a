#include "views/ViewGlobals.h"
#include "views/RecentFilters.h"
#include "views/PlaceReplication.h"

#include <wx/html/helpctrl.h>

#include <cmath>
#include <memory>
#include <utility>

#include "document/VexoDoc.h"

namespace lumora {

namespace {
float g_screenScale = 1.0f;
bool g_rightToLeft = false;
bool g_elementInfo = true;
bool g_registerTypes = false;
std::wstring g_helpBook;
std::function<void(int)>& HelpHandler() {
    static std::function<void(int)> handler;
    return handler;
}
std::function<bool(const std::wstring&)>& UserLevelQuery() {
    static std::function<bool(const std::wstring&)> query;
    return query;
}
}  // namespace

float GetScreenScaleFactor() { return g_screenScale; }
void SetScreenScaleFactor(float factor) { g_screenScale = std::isfinite(factor) && factor > 0 ? factor : 1.0f; }
bool IsRightToLeft() { return g_rightToLeft; }
void SetRightToLeft(bool on) { g_rightToLeft = on; }
bool IsElementInfoShown() { return g_elementInfo; }
void SetElementInfoShown(bool on) { g_elementInfo = on; }
bool IsUserLevelShown(const std::wstring& key) { return !UserLevelQuery() || UserLevelQuery()(key); }
void SetUserLevelQuery(std::function<bool(const std::wstring&)> query) { UserLevelQuery() = std::move(query); }
bool AreRegisterTypesShown() { return g_registerTypes; }
void SetRegisterTypesShown(bool on) { g_registerTypes = on; }
namespace {
bool g_gridFieldState = false;
}  // namespace
bool IsGridFieldStateEnabled() { return g_gridFieldState; }
void SetGridFieldStateEnabled(bool on) { g_gridFieldState = on; }

namespace {
std::function<std::vector<CVexoDoc*>()>& ModelDocumentsQuery() {
    static std::function<std::vector<CVexoDoc*>()> query;
    return query;
}
}  // namespace
std::vector<CVexoDoc*> ModelDocuments() { return ModelDocumentsQuery() ? ModelDocumentsQuery()() : std::vector<CVexoDoc*>{}; }
void SetModelDocumentsQuery(std::function<std::vector<CVexoDoc*>()> query) { ModelDocumentsQuery() = std::move(query); }

namespace {
std::function<CVexoDoc*()>& BaseDocumentQuery() {
    static std::function<CVexoDoc*()> query;
    return query;
}
}  // namespace
CVexoDoc* BaseDocumentOf(CVexoDoc* doc) {
    CVexoDoc* base = doc && doc->BaseDocument ? doc->BaseDocument : (BaseDocumentQuery() ? BaseDocumentQuery()() : nullptr);
    return base == doc ? nullptr : base;
}
void SetBaseDocumentQuery(std::function<CVexoDoc*()> query) { BaseDocumentQuery() = std::move(query); }

void SetHelpBook(const std::wstring& path) { g_helpBook = path; }

namespace {
std::function<void(const std::wstring&, const std::wstring&)>& FindTextStore() {
    static std::function<void(const std::wstring&, const std::wstring&)> store;
    return store;
}
}  // namespace

void SetFindTextStore(std::function<void(const std::wstring&, const std::wstring&)> store) {
    FindTextStore() = std::move(store);
}
void StoreFindTexts(const std::wstring& find, const std::wstring& replace) {
    if (FindTextStore()) FindTextStore()(find, replace);
}
void SetHelpTopicHandler(std::function<void(int)> handler) { HelpHandler() = std::move(handler); }

void ShowHelpTopic(int topic) {
    if (HelpHandler()) {
        HelpHandler()(topic);
        return;
    }
    if (g_helpBook.empty()) return;
    // One controller for the program's life; the book is added once.
    static std::unique_ptr<wxHtmlHelpController> help;
    if (!help) {
        help = std::make_unique<wxHtmlHelpController>();
        if (!help->AddBook(wxString(g_helpBook))) {
            help.reset();
            return;
        }
    }
    help->Display(topic);
}

namespace {
RibbonControlAccess& RibbonAccess() {
    static RibbonControlAccess access;
    return access;
}
}  // namespace

void SetRibbonControlAccess(RibbonControlAccess access) { RibbonAccess() = std::move(access); }

bool GetRibbonSelection(int id, int& selected) {
    return RibbonAccess().Selected && RibbonAccess().Selected(id, selected);
}

bool SelectRibbonItem(int id, int item) { return RibbonAccess().Select && RibbonAccess().Select(id, item); }

void NoteRibbonViewFocus(wxWindow* window) {
    if (RibbonAccess().Focused) RibbonAccess().Focused(window);
}

namespace {
std::function<void(wxWindow&, const CQFilterArray&)>& RecentFilterReceiver() {
    static std::function<void(wxWindow&, const CQFilterArray&)> receiver;
    return receiver;
}
}  // namespace

void SetRecentFilterReceiver(std::function<void(wxWindow&, const CQFilterArray&)> receiver) {
    RecentFilterReceiver() = std::move(receiver);
}
void OfferRecentFilter(wxWindow& from, const CQFilterArray& set) {
    if (RecentFilterReceiver()) RecentFilterReceiver()(from, set);
}

namespace {
std::function<bool(wxWindow&, CTask&, CVexoGrid&)>& PlaceReplicationOpener() {
    static std::function<bool(wxWindow&, CTask&, CVexoGrid&)> opener;
    return opener;
}
}  // namespace

void SetPlaceReplicationOpener(std::function<bool(wxWindow&, CTask&, CVexoGrid&)> opener) {
    PlaceReplicationOpener() = std::move(opener);
}
bool CanOpenPlaceReplication() { return static_cast<bool>(PlaceReplicationOpener()); }
bool OpenPlaceReplication(wxWindow& from, CTask& task, CVexoGrid& places) {
    return PlaceReplicationOpener() && PlaceReplicationOpener()(from, task, places);
}

}  // namespace lumora
