// The label forms that GetLabel takes: which parts of an object a list, a
// message or a tooltip shows. Each class answers the forms it knows, with
// its own parts, and leaves the text empty for the others.
#pragma once

namespace lumora {

namespace LabelForm {
enum : int {
    Full = 0,           // code, name, duration, start and finish
    Dated = 1,          // number, name, duration and start
    PlaceAndStart = 2,  // number, name, place and start
    Reference = 3,      // number, name and place: a task named in a message
    Row = 10,           // the longer row label of a list
    NameText = 11,      // the text of the name field (a place's path)
    CodeName = 12,      // code and name
    IdAndPlace = 13,
    IdAndFullPlace = 14,
    WithTask = 18,      // an assignment with its task's name
    Listed = 19,        // outline number, code and name
    Details = 20,       // one line per field: caption and value
    FullPath = 21,
};
}  // namespace LabelForm

}  // namespace lumora
