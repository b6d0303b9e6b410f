// The machine makers' fixed thread tables. PES and JEF files name a thread by its 1-based
// index into the table of their format; the machine shows that entry's colour.
#pragma once

#include <array>
#include <string>

#include "core/convert/machine_colors.h"
#include "core/design/design.h"

namespace loomgate {

struct TMachineThread {
    TAlphaColor Color;     // 0xFFRRGGBB
    const char* Name;      // the maker's name of the thread colour
    const char* ThreadNo;  // three digits; several entries share one
};

extern const std::array<TMachineThread, 64> PesThreadPalette;
extern const std::array<TMachineThread, 78> JefThreadPalette;

// The number of entries of the format's table: 64 for the formats of the Brother chart (PES,
// PEC), 78 for any other format.
int MachineThreadCount(TStitchFileFormat format);

// Entry `index` (1-based) of the format's table, or nullptr outside the table.
const TMachineThread* FindMachineThread(int index, TStitchFileFormat format);

// 0 / "" when `index` lies outside the table.
TAlphaColor GetMachineThreadColor(int index, TStitchFileFormat format);
std::string GetMachineThreadName(int index, TStitchFileFormat format);
std::string GetMachineThreadNo(int index, TStitchFileFormat format);

}  // namespace loomgate
