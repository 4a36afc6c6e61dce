// How the frequency setter reads the simulator's BCD frequency figures.
#pragma once

#include "records.h"

namespace gauge::kivo {

// The first four bytes of the variable's value, written in lowercase hex and
// read back as a decimal number: the longest leading run of digits, scaled by
// a power of ten when "d" or "e" and more digits follow. Text that does not
// start with a digit reads 0; a number too large for a double reads +infinity.
// A true BCD figure thus reads as the number its nibbles spell.
f64 ReadBcdNumber(const ModuleVar& var);

}  // namespace gauge::kivo
