#pragma once

/// The place of a table cell: its row, its column and its linear index (row x
/// columns + column). Handed to the table's delegate by pointer.
struct OZTableIndex {
    int mRow = 0;
    int mColumn = 0;
    int mIndex = 0;
};
