#pragma once

#include <cstdint>

// The order in which a quiz visits the bank; one byte, values fixed because the mode dialog
// uses them as item indexes.
enum TQuizMode : std::uint8_t {
    qmSequential = 0,  // every question, in bank order
    qmRandom = 1,      // every question, shuffled
    qmFromID = 2,      // bank order, only IDs from the start ID on (the whole bank if none)
};
