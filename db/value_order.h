#pragma once

#include "engine/jet_value.h"

namespace db {

// Orders two values of one column by their typed value: <0, 0 or >0. A null sorts before every
// other value. Numbers compare as numbers (NaN after every other number), Boolean true before
// false (the engine stores true as -1), texts by Unicode code point with ASCII letters folded
// to one case, binary data byte by byte.
int compareValues(const jet::Value& a, const jet::Value& b);

}  // namespace db
