#pragma once

#include <vector>

#include "hand_built_file.h"

namespace jettest {

// A Jet 4.0 file whose table "All" holds a column of every type (descriptors stored out of
// column-number order) and the row shapes the writer never makes: the reader's tests check what
// it reads, and it seeds the fuzzer.
//
// Columns: Flag Boolean, Byte, Int Integer, Long, Money Currency, Single, Double, When DateTime,
// Guid, Exact Numeric(18, 4), Raw11 the unnamed type 0x11, Bin Binary(255), Text(255), Ole,
// Memo; numbered 0-14 in that order.
// Rows as read, in this order:
//   0: every column set: true, 200, -12345, -2000000000, -123456789 ten-thousandths, 1.5f,
//      -2.25, 45000.75, the bytes 0, 17, .., 255, -0.0001 * (2^32 + 2) as Numeric, 9 8 7 6,
//      bytes 0 1 2 255, "Hi你" (compressed, then two-byte units), an inline OLE 1 2 3, an
//      inline Memo "静夜思";
//   1: every column null (Flag false);
//   2: Bin, Text and Memo set and empty, Ole null;
//   3: reached through an overflow pointer on another page: only Memo set, "长值行" from a
//      long-value row of its own.
// A deleted row lies between 2 and 3, and the usage map is a reference map.
const std::vector<Column>& allTypesColumns();
Bytes allTypesFile();

}  // namespace jettest
