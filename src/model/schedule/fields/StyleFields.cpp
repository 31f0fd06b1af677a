// Each element class's style fields and the members behind them. The table's
// samples, the style editor and the copy of a style go through these; the
// style kinds of GetStyleOf are another numbering and stay as they are.
#include "model/schedule/places/Area.h"
#include "model/schedule/places/AreaField.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolField.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/WeekTaskField.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/project/SnapshotField.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"

namespace lumora {


const CDrawing* CTask::GetFieldStyle(int field) const {
    const CTaskExtra& x = Extra();
    switch (field) {
        case TaskField::BGStyle: return &Fill();
        case TaskField::Bar: return &x.Bar;
        case TaskField::Font: return &x.Font;
        case TaskField::Line: return &x.Line;
        case TaskField::Symbol: return &x.Symbol;
        default: return nullptr;
    }
}

CDrawing* CTask::GetFieldStyleForWrite(int field) {
    if (field == TaskField::BGStyle) return &FillForWrite();
    if (!GetFieldStyle(field)) return nullptr;
    CTaskExtra& x = ExtraForWrite();
    switch (field) {
        case TaskField::Bar: return &x.Bar;
        case TaskField::Font: return &x.Font;
        case TaskField::Line: return &x.Line;
        default: return &x.Symbol;
    }
}

const CDrawing* CLink::GetFieldStyle(int field) const {
    if (field == 16) return &Extra().Line;
    return CBaseHier::GetFieldStyle(field);
}

CDrawing* CLink::GetFieldStyleForWrite(int field) {
    if (field == 16) return &ExtraForWrite().Line;
    return CBaseHier::GetFieldStyleForWrite(field);
}

const CDrawing* CPlace::GetFieldStyle(int field) const {
    switch (field) {
        case FillField: return &Fill();
        case BarField: return &Bar;
        case FontField: return &Font;
        case LineField: return &Line;
        default: return nullptr;
    }
}

const CDrawing* CArea::GetFieldStyle(int field) const {
    switch (field) {
        case AreaField::BGStyle: return &Fill();
        case BarField: return &Bar;
        case FontField: return &Font;
        case LineField: return &Line;
        case SymbolField: return &Symbol;
        default: return nullptr;
    }
}

const CDrawing* CNote::GetFieldStyle(int field) const {
    if (field == 10) return &Fill();
    if (field == 16) return &Font;
    return nullptr;
}

const CDrawing* CProgressInfo::GetFieldStyle(int field) const {
    switch (field) {
        case SnapshotField::Line: return &Line;
        case SnapshotField::TgtLine: return &TgtLine;
        case SnapshotField::Font: return &Font;
        default: return CBaseHier::GetFieldStyle(field);
    }
}

const CDrawing* CCalculationRow::GetFieldStyle(int field) const {
    switch (field) {
        case 50: return &Bar;
        case 51: return &Font;
        case 52: return &Line;
        case 53: return &Marker;
        default: return CBaseHier::GetFieldStyle(field);
    }
}

const CDrawing* CTaskPool::GetFieldStyle(int field) const {
    switch (field) {
        case TaskPoolField::Bar: return &Bar;
        case TaskPoolField::Font: return &Font;
        case TaskPoolField::Line: return &Line;
        case TaskPoolField::Symbol: return &Symbol;
        default: return CBaseHier::GetFieldStyle(field);
    }
}

const CDrawing* CWeekTask::GetFieldStyle(int field) const {
    switch (field) {
        case WeekTaskField::Font: return &Font;
        case WeekTaskField::Bar: return &Bar;
        case WeekTaskField::Line: return &Line;
        default: return CBaseHier::GetFieldStyle(field);
    }
}

const CDrawing* CWeekTaskPool::GetFieldStyle(int field) const {
    switch (field) {
        case BarField: return &Bar;
        case FontField: return &Font;
        case LineField: return &Line;
        case SymbolField: return &Symbol;
        default: return CBaseHier::GetFieldStyle(field);
    }
}

const CDrawing* CEffort::GetFieldStyle(int field) const {
    switch (field) {
        case FieldBar: return &Bar;
        case FieldFont: return &Font;
        case FieldLine: return &Line;
        case FieldSymbol: return &Symbol;
        default: return CBaseHier::GetFieldStyle(field);
    }
}

const CDrawing* CSupply::GetFieldStyle(int field) const {
    switch (field) {
        case SymbolField: return &Symbol;
        case FontField: return &Font;
        default: return CBaseHier::GetFieldStyle(field);
    }
}

const CDrawing* CSupplyPool::GetFieldStyle(int field) const {
    switch (field) {
        case SymbolField: return &Symbol;
        case FontField: return &Font;
        default: return CBaseHier::GetFieldStyle(field);
    }
}

const CDrawing* CPoleSpace::GetFieldStyle(int field) const {
    if (field == LineField) return &Line;
    return CBaseHier::GetFieldStyle(field);
}

const CDrawing* CRes::GetFieldStyle(int field) const {
    switch (field) {
        case 165: return &Bar;
        case 166: return &Font;
        case 174: return &Symbol;
        default: return CBaseHier::GetFieldStyle(field);
    }
}

const CDrawing* CResourcePool::GetFieldStyle(int field) const {
    switch (field) {
        case ResField::Bar: return &Bar;
        case ResField::Font: return &Font;
        case ResField::Symbol: return &Symbol;
        default: return CBaseHier::GetFieldStyle(field);
    }
}

}  // namespace lumora
