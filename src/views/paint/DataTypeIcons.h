// The pictures of the data types on the view part's data-type button and in
// its menu, and of the part's link button, drawn by our own code from the
// image ids the commands name (579 task pools, 581 calendars, 582 places,
// 583 projects, 584 assignments, 585 resource pools, 588 tasks, 589/590 the
// link off and on, 591 efforts, 592 links, 596 period values, 597
// milestones, 391 progress and supplies, 413 week tasks).
#pragma once

class wxBitmap;

namespace lumora {

// The image of the id, `size` pixels square; an unknown id draws a plain
// frame.
wxBitmap DataTypeImage(int image, int size);
// The image the data-type button shows for a data type.
int DataTypeImageId(int dataType);

}  // namespace lumora
