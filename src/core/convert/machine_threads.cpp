/*
 * Holds the two fixed machine thread tables and looks up their entries by a 1-based index and a
 * file format. Each lookup asks GetStitchFormat for the format's chart. The Brother chart selects
 * the 64-entry PES table, and any other chart, Design included, selects the 78-entry JEF table.
 * FindMachineThread does the bounds check and the index-to-slot shift once. The colour, name and
 * number getters all go through it and turn an index outside the table into 0 or an empty string.
 */
#include "core/convert/machine_threads.h"

#include "core/writers/stitch_formats.h"

namespace loomgate {

// Format value 0 selects the PES table, every other value the JEF table.

const std::array<TMachineThread, 64> PesThreadPalette = {{
    {0xFF0E1F7Cu, "Prussian Blue", "002"},    // 1
    {0xFF0A55A3u, "Blue", "005"},             // 2
    {0xFF008777u, "Teal Green", "025"},       // 3
    {0xFF4B6BAFu, "Cornflower Blue", "031"},  // 4
    {0xFFED171Fu, "Red", "015"},              // 5
    {0xFFD15C00u, "Reddish Brown", "800"},    // 6
    {0xFF913697u, "Magenta", "612"},          // 7
    {0xFFE49ACBu, "Light Lilac", "614"},      // 8
    {0xFF915FACu, "Lilac", "613"},            // 9
    {0xFF9ED67Du, "Mint Green", "509"},       // 10
    {0xFFE8A900u, "Deep Gold", "313"},        // 11
    {0xFFFEBA35u, "Orange", "205"},           // 12
    {0xFFFFFF00u, "Yellow", "203"},           // 13
    {0xFF70BC1Fu, "Lime Green", "505"},       // 14
    {0xFFBA9800u, "Brass", "215"},            // 15
    {0xFFA8A8A8u, "Silver", "707"},           // 16
    {0xFF7D6F00u, "Russet Brown", "800"},     // 17
    {0xFFFFFFB3u, "Cream Brown", "701"},      // 18
    {0xFF4F5556u, "Pewter", "707"},           // 19
    {0xFF000000u, "Black", "900"},            // 20
    {0xFF0B4191u, "Ultramarine", "002"},      // 21
    {0xFF770176u, "Royal Purple", "607"},     // 22
    {0xFF293133u, "Dark Gray", "707"},        // 23
    {0xFF2A1301u, "Dark Brown", "800"},       // 24
    {0xFFF64A8Au, "Deep Rose", "619"},        // 25
    {0xFFB27624u, "Light Brown", "706"},      // 26
    {0xFFFCBBC5u, "Salmon Pink", "085"},      // 27
    {0xFFFE370Fu, "Vermillion", "015"},       // 28
    {0xFFF0F0F0u, "White", "001"},            // 29
    {0xFF6A1C8Au, "Violet", "620"},           // 30
    {0xFFA8DDC4u, "Seacrest", "515"},         // 31
    {0xFF2584BBu, "Sky Blue", "005"},         // 32
    {0xFFFEB343u, "Pumpkin", "013"},          // 33
    {0xFFFFF36Bu, "Cream Yellow", "205"},     // 34
    {0xFFD0A660u, "Khaki", "523"},            // 35
    {0xFFD15400u, "Clay Brown", "706"},       // 36
    {0xFF66BA49u, "Leaf Green", "505"},       // 37
    {0xFF134A46u, "Peacock Blue", "002"},     // 38
    {0xFF878787u, "Gray", "707"},             // 39
    {0xFFD8CCC6u, "Warm Gray", "703"},        // 40
    {0xFF435607u, "Dark Olive", "513"},       // 41
    {0xFFFDD9DEu, "Flesh Pink", "085"},       // 42
    {0xFFF993BCu, "Pink", "085"},             // 43
    {0xFF003822u, "Deep Green", "513"},       // 44
    {0xFFB2AFD4u, "Lavender", "620"},         // 45
    {0xFF686AB0u, "Wisteria Violet", "606"},  // 46
    {0xFFEFE3B9u, "Beige", "703"},            // 47
    {0xFFF73866u, "Carmine", "019"},          // 48
    {0xFFB54B64u, "Amber Red", "012"},        // 49
    {0xFF132B1Au, "Olive Green", "523"},      // 50
    {0xFFC70156u, "Dark Fuschia", "611"},     // 51
    {0xFFFE9E32u, "Tangerine", "206"},        // 52
    {0xFFA8DEEBu, "Light Blue", "005"},       // 53
    {0xFF00673Eu, "Emerald Green", "505"},    // 54
    {0xFF4E2990u, "Purple", "612"},           // 55
    {0xFF2F7E20u, "Moss Green", "513"},       // 56
    {0xFFFFCCCCu, "Flesh Pink", "085"},       // 57
    {0xFFFFD911u, "Harvest Gold", "013"},     // 58
    {0xFF095BA6u, "Electric Blue", "002"},    // 59
    {0xFFF0F970u, "Lemon Yellow", "203"},     // 60
    {0xFFE3F35Bu, "Fresh Green", "505"},      // 61
    {0xFFFF9900u, "Orange", "205"},           // 62
    {0xFFFFF08Du, "Cream Yellow", "203"},     // 63
    {0xFFFFC8C8u, "Applique", "001"},         // 64
}};

// The trailing number of each entry is the 1-based index a file stores, one more than its array
// slot; because files hold only that index, inserting, removing or reordering an entry in either
// table changes which thread every later index names.
const std::array<TMachineThread, 78> JefThreadPalette = {{
    {0xFF000000u, "Black", "002"},          // 1
    {0xFFFFFFFFu, "White", "001"},          // 2
    {0xFFFFFF17u, "Yellow", "204"},         // 3
    {0xFFFF6600u, "Orange", "203"},         // 4
    {0xFF2F5933u, "Olive Green", "219"},    // 5
    {0xFF237336u, "Green", "226"},          // 6
    {0xFF65C2C8u, "Sky", "217"},            // 7
    {0xFFAB5A96u, "Purple", "208"},         // 8
    {0xFFF669A0u, "Pink", "201"},           // 9
    {0xFFFF0000u, "Red", "225"},            // 10
    {0xFFB1704Eu, "Brown", "214"},          // 11
    {0xFF0B2F84u, "Blue", "207"},           // 12
    {0xFFE4C35Du, "Gold", "003"},           // 13
    {0xFF481A05u, "Dark Brown", "205"},     // 14
    {0xFFAC9CC7u, "Pale Violet", "209"},    // 15
    {0xFFFCF294u, "Pale Yellow", "210"},    // 16
    {0xFFF999B7u, "Pale Pink", "211"},      // 17
    {0xFFFAB381u, "Peach", "212"},          // 18
    {0xFFC9A480u, "Beige", "213"},          // 19
    {0xFF970533u, "Wine Red", "215"},       // 20
    {0xFFA0B8CCu, "Pale Sky", "216"},       // 21
    {0xFF7FC21Cu, "Yellow Green", "218"},   // 22
    {0xFFE5E5E5u, "Silver Gray", "220"},    // 23
    {0xFF889B9Bu, "Gray", "221"},           // 24
    {0xFF98D6BDu, "Pale Aqua", "227"},      // 25
    {0xFFB2E1E3u, "Baby Blue", "228"},      // 26
    {0xFF368BA0u, "Powder Blue", "229"},    // 27
    {0xFF4F83ABu, "Bright Blue", "230"},    // 28
    {0xFF386A91u, "Slate Blue", "231"},     // 29
    {0xFF071650u, "Navy Blue", "232"},      // 30
    {0xFFF999A2u, "Salmon Pink", "233"},    // 31
    {0xFFF9676Bu, "Coral", "234"},          // 32
    {0xFFE3311Fu, "Burnt Orange", "235"},   // 33
    {0xFFE2A188u, "Cinnamon", "236"},       // 34
    {0xFFB59474u, "Umber", "237"},          // 35
    {0xFFE4CF99u, "Blond", "238"},          // 36
    {0xFFFFCB00u, "Sunflower", "239"},      // 37
    {0xFFE1ADD4u, "Orchid Pink", "240"},    // 38
    {0xFFC3007Eu, "Peony Purple", "241"},   // 39
    {0xFF80004Bu, "Burgundy", "242"},       // 40
    {0xFF540571u, "Royal Purple", "243"},   // 41
    {0xFFB10525u, "Cardinal Red", "244"},   // 42
    {0xFFCAE0C0u, "Opal Green", "245"},     // 43
    {0xFF899856u, "Moss Green", "246"},     // 44
    {0xFF5C941Au, "Meadow Green", "247"},   // 45
    {0xFF003114u, "Dark Green", "248"},     // 46
    {0xFF5DAE94u, "Aquamarine", "249"},     // 47
    {0xFF4CBF8Fu, "Emerald Green", "250"},  // 48
    {0xFF007772u, "Peacock Green", "251"},  // 49
    {0xFF595B61u, "Dark Gray", "252"},      // 50
    {0xFFFFFFF2u, "Ivory White", "253"},    // 51
    {0xFFB15818u, "Hazel", "254"},          // 52
    {0xFFCB8A07u, "Toast", "255"},          // 53
    {0xFF986C80u, "Salmon", "256"},         // 54
    {0xFF98692Du, "Cocoa Brown", "257"},    // 55
    {0xFF4D3419u, "Sienna", "258"},         // 56
    {0xFF4C330Bu, "Sepia", "259"},          // 57
    {0xFF33200Au, "Dark Sepia", "260"},     // 58
    {0xFF523A97u, "Violet Blue", "261"},    // 59
    {0xFF0D217Eu, "Blue Ink", "262"},       // 60
    {0xFF1E77ACu, "Sola Blue", "263"},      // 61
    {0xFFB2DD53u, "Green Dust", "264"},     // 62
    {0xFFF33689u, "Crimson", "265"},        // 63
    {0xFFDE649Eu, "Floral Pink", "266"},    // 64
    {0xFF984161u, "Wine", "267"},           // 65
    {0xFF4C5612u, "Olive Drab", "268"},     // 66
    {0xFF4C881Fu, "Meadow", "269"},         // 67
    {0xFFE4DE79u, "Mustard", "270"},        // 68
    {0xFFCB8A1Au, "Yellow Ocher", "271"},   // 69
    {0xFFCBA21Cu, "Old Gold", "272"},       // 70
    {0xFFFF9805u, "Honey Dew", "273"},      // 71
    {0xFFFCB257u, "Tangerine", "274"},      // 72
    {0xFFFFE505u, "Canary Yellow", "275"},  // 73
    {0xFFF0331Fu, "Vermilion", "202"},      // 74
    {0xFF1A842Du, "Bright Green", "206"},   // 75
    {0xFF386CAEu, "Ocean Blue", "222"},     // 76
    {0xFFE3C4B4u, "Beige Gray", "223"},     // 77
    {0xFFE3AC81u, "Bamboo", "224"},         // 78
}};

namespace {

// The Brother table for the formats that name Brother threads, the Janome table for any other.
bool UsesBrotherTable(TStitchFileFormat format) {
    // Only the chart recorded in the format's description decides, so a format whose chart is
    // Janome or Design both fall to the JEF table here.
    return GetStitchFormat(format).chart == ThreadTable::Brother;
}

}  // namespace

int MachineThreadCount(TStitchFileFormat format) {
    // The counts come from the arrays themselves, so the bounds check in FindMachineThread follows
    // any change to a table's length: 64 for the Brother chart, 78 for every other chart.
    return UsesBrotherTable(format) ? static_cast<int>(PesThreadPalette.size())
                                    : static_cast<int>(JefThreadPalette.size());
}

const TMachineThread* FindMachineThread(int index, TStitchFileFormat format) {
    // Rejects 0, negatives and indices past the chart's table before any access; for a
    // Brother-chart format 64 is the last valid index and 65 gives nullptr, while another chart
    // accepts up to 78.
    if (index < 1 || index > MachineThreadCount(format)) return nullptr;
    // The cast to an unsigned slot happens only after the check, so it never sees a negative
    // value; index 1 maps to slot 0.
    const auto slot = static_cast<std::size_t>(index - 1);
    // The pointer addresses an element of a constant table with static storage, so it stays valid
    // for the whole program and the caller never owns or frees it.
    return UsesBrotherTable(format) ? &PesThreadPalette[slot] : &JefThreadPalette[slot];
}

TAlphaColor GetMachineThreadColor(int index, TStitchFileFormat format) {
    const TMachineThread* thread = FindMachineThread(index, format);
    // An index outside the table gives 0, whose alpha byte is zero; every table colour carries the
    // 0xFF alpha byte, so 0 never equals a real entry.
    return thread ? thread->Color : 0;
}

std::string GetMachineThreadName(int index, TStitchFileFormat format) {
    const TMachineThread* thread = FindMachineThread(index, format);
    // Both branches are const char*, so the string is built from the table text or from an empty
    // literal; since every entry has a name, an empty result arises only from an out-of-range
    // index.
    return thread ? thread->Name : "";
}

std::string GetMachineThreadNo(int index, TStitchFileFormat format) {
    const TMachineThread* thread = FindMachineThread(index, format);
    // Thread numbers are not unique: in the PES table index 5 and index 28 both give "015", so a
    // number cannot be mapped back to a single index.
    return thread ? thread->ThreadNo : "";
}

}  // namespace loomgate
