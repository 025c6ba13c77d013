#pragma once

namespace korvane {

// Writes one BEL character to standard output for each of count rows of zeros an analysis met,
// flushed at once: the front ends' answer to ProgressObserver::RowsOfZeros.
void RingBell(int count);

}  // namespace korvane
