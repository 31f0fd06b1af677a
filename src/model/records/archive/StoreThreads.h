// How many threads write the records of a list in a save.
#pragma once

namespace lumora {

struct StoreThreads {
    // The elements that pay for one more writing thread: each writer's
    // ranges need fresh room, which costs more than writing a few thousand
    // elements. Tests lower it so that small lists are written in ranges.
    static int ElementsPerWriter;
    // Threads that read the ranges of a list loaded from an image of the
    // program's own; -1 leaves it to the machine and the list's size.
    static int ReadWorkers;
};

}  // namespace lumora
