#pragma once
// The fuel panel's recording files ("*.SFC"): the recorder's line format, checked whole before
// a file replaces the recording in memory, so a damaged file never leaves half a recording.

#include <string>
#include <string_view>

// Why `bytes` are no recording the recorder wrote (a line without its ten numbers, a sample
// number out of order, a value that is not a finite number or beyond any bench quantity, more
// samples than the recorder holds, no sample at all); empty when they are one. Names the line.
std::string FuelRecordingProblem(std::string_view bytes);

// Reads the recording at `path` into the recorder's samples. A file that cannot be read or is
// damaged is refused with a message naming it and the recording in memory stays as it was.
// Returns the samples read, or -1 when refused.
int ReadFuelRecordingFile(const char* path);
