#include "views/CommandTable.h"

namespace lumora {

void CCommandTable::On(int id, std::function<void()> run, std::function<void(CCmdUI&)> update) {
    m_entries.push_back({id, id, run ? std::function<void(int)>([run](int) { run(); }) : nullptr,
                         update ? std::function<void(int, CCmdUI&)>([update](int, CCmdUI& ui) { update(ui); })
                                : nullptr});
}

void CCommandTable::OnRange(int first, int last, std::function<void(int)> run,
                            std::function<void(int, CCmdUI&)> update) {
    m_entries.push_back({first, last, std::move(run), std::move(update)});
}

bool CCommandTable::OnCommand(int id) {
    for (const Entry& e : m_entries)
        if (id >= e.First && id <= e.Last && e.Run) {
            // A key cannot run what the ribbon shows greyed.
            CCmdUI ui;
            if (e.Update) e.Update(id, ui);
            if (ui.Enabled) e.Run(id);
            return true;
        }
    return false;
}

bool CCommandTable::HasCommand(int id) {
    for (const Entry& e : m_entries)
        if (id >= e.First && id <= e.Last && e.Run) return true;
    return false;
}

bool CCommandTable::Names(int id) const {
    for (const Entry& e : m_entries)
        if (id >= e.First && id <= e.Last) return true;
    return false;
}

bool CCommandTable::OnUpdateCommand(int id, CCmdUI& ui) {
    for (const Entry& e : m_entries)
        if (id >= e.First && id <= e.Last && e.Update) {
            e.Update(id, ui);
            return true;
        }
    return false;
}

}  // namespace lumora
