// A task of the document as the service's task model: the way tasks leave
// the program towards the service (the synchronisation sends one task at a
// time, the export a whole tree).
//
// A task that the service has not numbered goes under its phantom id, made
// once and kept on the task, until the service numbers it. Times go out as
// the instants of their wall-clock readings (ServiceFromLocal), the rule by
// which the load reads them. What the task has no value for (no start, no
// quantity) is left out, not sent as a stand-in.
#pragma once

#include <memory>
#include <string>

namespace lumora {
class CTask;
}

namespace lumora::erp {

class Task;

// "_generated" followed by a new random UUID in lower case.
std::wstring NewPhantomId();

// The service's text of a duration unit code: "second", "minute", "hour",
// "day", "week", "month", "year"; "day" for a code that names none.
std::string ServiceUnitText(int code);

// Fills the model from the task (the model may already carry
// "parentIndex"); with `withChildren` the sub-tasks follow under
// "children", each with its place among its siblings from 1. Changes the
// task only by giving it a phantom id when it needs one.
void MirvoTaskToModel(CTask& task, const std::shared_ptr<Task>& model, bool withChildren);

}  // namespace lumora::erp
