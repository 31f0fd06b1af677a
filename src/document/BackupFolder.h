// The backup folder's content: the backups listed for the outlook bar, and
// the purge of backups older than the kept days.
#pragma once

#include <string>
#include <vector>

namespace lumora {

// One line per "*.vxd" file of the folder: its name, "| " and its last
// write time in local time ("%d.%m.%y %H:%M"), sorted without regard to
// case. Plain files directly in the folder only.
std::vector<std::wstring> ListBackups(const std::wstring& folder);

// The file name that a list line stands for (the text before the "|").
std::wstring BackupNameOf(const std::wstring& line);

// Deletes the backups of the folder whose last write lies more than `days`
// days before `now` (seconds since the epoch; 0 days keeps every backup).
// Only plain "*.vxd" files directly in the folder go, never one reached
// through a link and never one whose lock someone holds. Nothing goes when
// the folder is one of `keepFolders` (the model, sample or multi-project
// folder, an open document's folder). Answers the names deleted.
std::vector<std::wstring> PurgeBackups(const std::wstring& folder, double days, long long now,
                                       const std::vector<std::wstring>& keepFolders);

}  // namespace lumora
