// A task leaving the member lists of its pool and the pool's parents.
#pragma once

namespace lumora {

class CTask;
class CVexoDocBase;

// The walk up the pools is bounded by the document's pool count (64
// without a document), so a damaged parent chain cannot hold it.
void LeavePoolMemberLists(CTask& task, CVexoDocBase* doc);

}  // namespace lumora
