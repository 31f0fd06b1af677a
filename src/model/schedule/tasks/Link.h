// A link: a dependency between two tasks of one project, with a type, a lag
// and the calendar the lag is measured in. The project's link list owns every
// link; the two ends are non-owning pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/records/BaseHier.h"
#include "model/records/Styles.h"
#include "model/core/Types.h"
#include "model/core/Values.h"

namespace lumora {

class CLinkDBRecord;
class CCalendar;
class CTask;

// Link types as the system numbers them.
namespace LinkType {
enum : int32_t { None = 0, StartStart = 1, FinishStart = 2, StartFinish = 3, FinishFinish = 4 };
}

// The members of a link that the run never reads and most links leave at
// their defaults (see CLink::Extra).
struct CLinkExtra {
    std::wstring Name;
    CLine Line;
};

class CLink : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CLink)
public:
    CLink();
    ~CLink() override;
    // Links of this exact class come from a pool of large blocks, as tasks
    // do (platform/SlabPool.h).
    static void* operator new(size_t size);
    static void operator delete(void* link, size_t size);

    void CopyFrom(const CLink& other);

    // --- Slots of the common interface ---
    void Serialize(CVexoArchive& ar) override;
    // The undo image: the archive layout with the ids as they stand and the
    // lag always present.
    void SerializeWith(CVexoArchive& ar, bool flag) override;
    // Final, so that the link's own rules call it without a look at the
    // object's first line.
    CCalendarRecord* GetCalendarRecord() final;
    int GetTypeCode(std::wstring* name = nullptr) override;
    // Kind 8 the fill, kinds 16 and 19 the line.
    void GetStyleOf(int field, CDrawing& style) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldTextPlain(int field, std::wstring& text) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    bool SetFieldText(int field, std::wstring& text) override;
    CPeriod GetDuration() override { return CPeriod(static_cast<int64_t>(Lag.Seconds)); }
    CLine* GetLineStyle() override { return &ExtraForWrite().Line; }
    const CLine* ReadLineStyle() const override { return &Extra().Line; }
    const CDrawing* GetFieldStyle(int field) const override;
    CDrawing* GetFieldStyleForWrite(int field) override;
    bool IsRelatedTo(int kind, CBaseData* other, int depth, int flag) override;
    const wchar_t* GetXmlName() override { return L"Link"; }
    void GetLabel(std::wstring& text, int mode) override;
    void AppendSqlColumns(std::wstring& columns, std::wstring& values) override;

    // Both ends set, in one project, and not marked deleted.
    virtual bool IsActive() const;
    CLine* GetLine() { return &ExtraForWrite().Line; }

    // The name and line live in a block made on the first write; a link
    // without one reads the defaults, so that the link list stays small.
    const CLinkExtra& Extra() const { return m_extra ? *m_extra : DefaultExtra(); }
    CLinkExtra& ExtraForWrite() {
        if (!m_extra) m_extra = std::make_unique<CLinkExtra>();
        return *m_extra;
    }
    bool HasExtra() const { return m_extra != nullptr; }
    static const CLinkExtra& DefaultExtra();
    // Takes the line; the default line leaves a link without its block so.
    void SetLine(const CLine& line);

    // --- Lag ---
    // The effective lag: the stored lag, or the share of the predecessor's
    // duration for a percentage lag (stored as the new lag).
    CPeriod GetLag();
    // Stores a lag (a percentage lag stays a percentage of the new size).
    int64_t SetLag(int64_t seconds);

    // --- Dates ---
    // The date the link leaves the predecessor from.
    TimeValue GetPredDate();
    void PushSuccessor();
    void PushPredecessor();
    // Computes the link's free float; true when it is 0.
    bool CalcFloat();
    CPeriod GetTotalFloat();
    // The link is critical.
    bool HasConflict();
    void MarkEndsForRecalc();

    // --- Types ---
    static std::wstring GetTypeText(int type);
    // Sets the type from a text; an unknown text leaves it.
    void ParseType(const std::wstring& text);
    // The type a text names (the interface's short form or another
    // program's), LinkType::None when it names none.
    static int32_t TypeOfText(const std::wstring& text);
    // Fills the link from a row of the exchange database's "Link" table.
    void SetFromRecord(const CLinkDBRecord& row);
    // The type's code at the ERP service; -1 for none.
    int GetErpLinkType() const;

    // --- Members ---
    // What the run does not read first, so that the members it reads share
    // the link's fourth cache line below and the link fills four lines.
    int32_t PredId = -1;
    int32_t SuccId = -1;

private:
    std::unique_ptr<CLinkExtra> m_extra;

public:
    // The ends, the lag, the float, the type and the calendar choice: each
    // push and float of the passes reads these, so they start a cache line
    // of their own (a pooled link starts at a line).
    alignas(64) CTask* Pred = nullptr;
    CTask* Succ = nullptr;
    CPeriod Lag;
    CPeriod LinkFloat;
    // 0: the lag is absolute; otherwise this share of the predecessor's
    // duration.
    double DurPct = 0.0;
    int32_t Type = LinkType::None;
    // Whose calendar measures the lag: 0 the link's own, 1 the
    // predecessor's, 2 the successor's.
    int32_t TaskCalendar = 1;
    // The rest of the run's line holds members that every link has but the
    // run does not read.
    int32_t XmlPredId = -1;
    int32_t ErpId = 0;
    // Set by the project just before it destroys the link.
    uint8_t DeletedMark = 0;
    // Set while a link inserted in a table waits for its ends.
    uint8_t Pending = 0;
    // Set by every edit; the ERP synchronisation sends the links that have it.
    uint8_t ErpChanged = 0;
    // Set when the link is made outside the ERP load: the synchronisation
    // sends it as new until the service has taken it.
    uint8_t ErpAdded = 0;
    // A forced link is kept even where the link rules refuse it, and loop
    // searches do not follow it.
    uint8_t Forced = 0;
    // Made by the operations that lay tasks over places, which replace such
    // links when they refresh; not stored.
    uint8_t Generated = 0;

private:
    void SerializeBody(CVexoArchive& ar, bool undoImage);
    // The end of the link that is active in a field of 11 or 12.
    bool SetEnd(int field, const std::wstring& text);
};

}  // namespace lumora
