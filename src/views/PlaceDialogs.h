// How the tables open the dialogs that make and chain tasks over places:
// the views ask through this seam, the user interface installs the real
// dialogs at start and tests script them. Each dialog changes the model
// only on its OK, as one edit commit of its own (the create-places dialog:
// one from its first generation to its end).
#pragma once

#include <functional>
#include <vector>

class wxWindow;

namespace lumora {

class CBaseData;
class CTaskPool;
class CVexoDoc;

struct CPlaceDialogRequest {
    wxWindow* Parent = nullptr;
    CVexoDoc* Document = nullptr;
    // The table's current task pool (the order and places dialogs).
    CTaskPool* Pool = nullptr;
    // Elements chosen beforehand: the table's selected pools or places.
    std::vector<CBaseData*> Pools, Places;
    // The frame's import of task pools (730) and of places (733); the
    // dialogs' import buttons are off while it is empty.
    std::function<void(int command)> Import;
};

class IPlaceDialogs {
public:
    virtual ~IPlaceDialogs() = default;
    // Each runs its dialog modally; true for OK.
    // The places of one pool (single) or of two or more (`Pools`, multi).
    virtual bool PoolPlaces(const CPlaceDialogRequest& request) = 0;
    // The working order of one pool's tasks.
    virtual bool PoolTasksOrder(const CPlaceDialogRequest& request) = 0;
    // The order of the tasks on the `Places`.
    virtual bool PlaceTasks(const CPlaceDialogRequest& request) = 0;
    // New tasks of the checked pools on the checked places (`Pools` and
    // `Places` checked at the start).
    virtual bool InsertTasks(const CPlaceDialogRequest& request) = 0;
    // A new place tree in place of the document's.
    virtual bool CreatePlaces(const CPlaceDialogRequest& request) = 0;
};

// The installed dialogs; null while none is.
IPlaceDialogs* PlaceDialogs();
void SetPlaceDialogs(IPlaceDialogs* dialogs);

}  // namespace lumora
