/*
 * Turns the argument list into CliOptions and later lays the chosen values over the loaded
 * settings. ParseOptions walks the arguments once: words that are not options become designs,
 * short names are mapped to long ones, and each name is looked up first among the flags and then
 * among the options that take a value. The setters of the valued options call the Parse helpers
 * below, which check and convert the text. Every refusal is thrown as UsageError quoting the
 * rejected text. ApplyOptions writes a setting only for those of its optionals that hold a value.
 */
#include "cli/options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "core/settings/settings_core.h"
#include "core/writers/stitch_formats.h"

namespace loomgate::cli {
namespace {

// Accepts the text only if from_chars consumes all of it and the result is finite. "2.5" passes,
// but "2.5mm" stops at 'm' and fails. "" fails with invalid_argument, and a leading '+' or space
// is not accepted either. "inf" and "nan" parse but are refused by isfinite.
bool ReadNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Applies the same whole-text rule to integers, plus an inclusive range. With min 1 and max 256,
// "256" passes while "257" and "0" fail. "1.5" fails because parsing stops at '.', and a number
// too large for int fails with result_out_of_range.
bool ReadWholeNumber(const std::string& text, int min, int max, int& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= min && value <= max;
}

// Accepts any finite number above zero and refuses zero and negatives. No upper bound is applied
// here. Both --cross-size and each side of ParseHoop go through it, so their messages carry the
// option name and the raw text.
double ParseMillimetres(const std::string& option, const std::string& text) {
    double value = 0;
    if (!ReadNumber(text, value) || value <= 0) {
        throw UsageError(option + " needs a positive number of millimetres, not \"" + text + "\"");
    }
    return value;
}

// The stitch length limits keep the bounds of the settings page.
double ParseLengthLimit(const std::string& option, const std::string& text) {
    double value = 0;
    // Both ends are inclusive. The check uses the constants, but the message spells the bounds out
    // as literal text, so the two change together.
    if (!ReadNumber(text, value) || value < kMinStitchLimitMm || value > kMaxStitchLimitMm) {
        throw UsageError(option + " must be between 3.0 and 10.0 mm, not \"" + text + "\"");
    }
    return value;
}

// Both sides within the bounds of the settings page.
HoopSize ParseHoop(const std::string& option, const std::string& text) {
    // Splits at the first 'x' or 'X', so "130x180" gives 130 and 180 mm. Each side must first pass
    // ParseMillimetres: "130x" fails on the empty height, and "130x180x5" fails because "180x5"
    // does not parse completely.
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) {
        throw UsageError(option + " needs WIDTHxHEIGHT in millimetres, not \"" + text + "\"");
    }
    const HoopSize hoop{ParseMillimetres(option, text.substr(0, x)),
                        ParseMillimetres(option, text.substr(x + 1))};
    // Parse errors come first, so "0x180" gets the positive-number message. Only a positive side
    // outside kMinHoopSideMm..kMaxHoopSideMm gets this range message, whose numbers are literal
    // text.
    for (double side : {hoop.width, hoop.height}) {
        if (side < kMinHoopSideMm || side > kMaxHoopSideMm) {
            throw UsageError(option + " sides must be between 20 and 2000 mm, not \"" + text +
                             "\"");
        }
    }
    return hoop;
}

// Stitches a minute, within the bounds of the settings page.
int ParseSpeed(const std::string& option, const std::string& text) {
    // Only whole numbers are accepted, so "600.5" is refused. The message builds its bounds from
    // the same constants the check uses.
    int value = 0;
    if (!ReadWholeNumber(text, kMinMachineSpeed, kMaxMachineSpeed, value)) {
        throw UsageError(option + " must be a whole number of stitches a minute between " +
                         std::to_string(kMinMachineSpeed) + " and " +
                         std::to_string(kMaxMachineSpeed) + ", not \"" + text + "\"");
    }
    return value;
}

// Designs at a time: 1 to kMaxJobs.
int ParseJobs(const std::string& option, const std::string& text) {
    // The range runs from 1 to kMaxJobs inclusive, so "0" and "257" are refused.
    int value = 0;
    if (!ReadWholeNumber(text, 1, kMaxJobs, value)) {
        throw UsageError(option + " must be a whole number of designs from 1 to " +
                         std::to_string(kMaxJobs) + ", not \"" + text + "\"");
    }
    return value;
}

// Matching is exact and case-sensitive, so "A4" is refused.
PaperSize ParsePaper(const std::string& option, const std::string& text) {
    if (text == "a4") return PaperSize::A4;
    if (text == "letter") return PaperSize::Letter;
    throw UsageError(option + " must be a4 or letter, not \"" + text + "\"");
}

// Matching is exact and case-sensitive, so "All" or "no_templates" is refused.
WorksheetPages ParseWorksheetPages(const std::string& option, const std::string& text) {
    if (text == "all") return WorksheetPages::All;
    if (text == "no-templates") return WorksheetPages::NoTemplates;
    if (text == "templates-only") return WorksheetPages::TemplatesOnly;
    throw UsageError(option + " must be all, no-templates or templates-only, not \"" + text + "\"");
}

// The formats' names in lower case, as the command line takes them: "pes", "jef" ...
std::string FormatArgument(const StitchFormat& row) {
    // Each byte goes through unsigned char before std::tolower, because a negative char value
    // passed to tolower is undefined behaviour.
    std::string name = row.name;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// "pes, jef, vp3, dst, exp, xxx or pec"
std::string FormatChoices() {
    // Puts ", " between names and " or " before the last one. Tracing three rows a, b, c: "a",
    // then "a, b", then "a, b or c". Two rows give "a or b", one row gives its bare name, and no
    // rows give an empty string.
    const std::span<const StitchFormat> rows = StitchFormats();
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) text += i + 1 == rows.size() ? " or " : ", ";
        text += FormatArgument(rows[i]);
    }
    return text;
}

// Matching is exact and case-sensitive, like the other word choices.
ThreadMatching ParseThreadMatching(const std::string& option, const std::string& text) {
    if (text == "document") return ThreadMatching::Document;
    if (text == "perceptual") return ThreadMatching::Perceptual;
    throw UsageError(option + " must be document or perceptual, not \"" + text + "\"");
}

// Compares against each row's lower-cased name, so the accepted words follow StitchFormats() and
// only lower case matches: "PES" is refused. The first matching row wins.
TStitchFileFormat ParseFormat(const std::string& option, const std::string& text) {
    for (const StitchFormat& row : StitchFormats()) {
        if (text == FormatArgument(row)) return row.format;
    }
    throw UsageError(option + " must be " + FormatChoices() + ", not \"" + text + "\"");
}

using ValueSetter =
    std::function<void(CliOptions&, const std::string& option, const std::string& value)>;
using FlagSetter = std::function<void(CliOptions&)>;

// Built once on first call as a function-local static, which the language initialises
// thread-safely, and returned by reference. Each setter receives the long option name for its
// error message. --threads, --config and --output-dir store their text as given.
const std::map<std::string, ValueSetter>& ValueOptions() {
    static const std::map<std::string, ValueSetter> options = {
        {"--format",
         [](CliOptions& o, const auto& n, const auto& v) { o.format = ParseFormat(n, v); }},
        {"--cross-size",
         [](CliOptions& o, const auto& n, const auto& v) { o.crossSize = ParseMillimetres(n, v); }},
        {"--hoop", [](CliOptions& o, const auto& n, const auto& v) { o.hoop = ParseHoop(n, v); }},
        {"--max-stitch",
         [](CliOptions& o, const auto& n, const auto& v) { o.maxStitch = ParseLengthLimit(n, v); }},
        {"--max-rhodes",
         [](CliOptions& o, const auto& n, const auto& v) { o.maxRhodes = ParseLengthLimit(n, v); }},
        {"--speed",
         [](CliOptions& o, const auto& n, const auto& v) { o.speed = ParseSpeed(n, v); }},
        {"--jobs", [](CliOptions& o, const auto& n, const auto& v) { o.jobs = ParseJobs(n, v); }},
        {"--paper",
         [](CliOptions& o, const auto& n, const auto& v) { o.paper = ParsePaper(n, v); }},
        {"--worksheet-pages", [](CliOptions& o, const auto& n,
                                 const auto& v) { o.worksheetPages = ParseWorksheetPages(n, v); }},
        {"--thread-matching", [](CliOptions& o, const auto& n,
                                 const auto& v) { o.threadMatching = ParseThreadMatching(n, v); }},
        {"--threads", [](CliOptions& o, const auto&, const auto& v) { o.threads = v; }},
        {"--config", [](CliOptions& o, const auto&, const auto& v) { o.configFile = v; }},
        {"--output-dir", [](CliOptions& o, const auto&, const auto& v) { o.outputDir = v; }},
    };
    return options;
}

// Each --x/--no-x pair sets the same optional to true or false, so whichever comes last on the
// command line wins. The unpaired flags only ever set true.
const std::map<std::string, FlagSetter>& FlagOptions() {
    static const std::map<std::string, FlagSetter> options = {
        {"--help", [](CliOptions& o) { o.help = true; }},
        {"--version", [](CliOptions& o) { o.version = true; }},
        {"--info", [](CliOptions& o) { o.info = true; }},
        {"--rotate-left", [](CliOptions& o) { o.rotateLeft = true; }},
        {"--frame", [](CliOptions& o) { o.frame = true; }},
        {"--no-frame", [](CliOptions& o) { o.frame = false; }},
        {"--frame-distance", [](CliOptions& o) { o.frameDistance = true; }},
        {"--no-frame-distance", [](CliOptions& o) { o.frameDistance = false; }},
        {"--special-stitches", [](CliOptions& o) { o.specialStitches = true; }},
        {"--no-special-stitches", [](CliOptions& o) { o.specialStitches = false; }},
        {"--pec-thumbnails", [](CliOptions& o) { o.pecThumbnails = true; }},
        {"--no-pec-thumbnails", [](CliOptions& o) { o.pecThumbnails = false; }},
        {"--tie-stitches", [](CliOptions& o) { o.tieStitches = true; }},
        {"--no-tie-stitches", [](CliOptions& o) { o.tieStitches = false; }},
        {"--json", [](CliOptions& o) { o.json = true; }},
        {"--recursive", [](CliOptions& o) { o.recursive = true; }},
        {"--no-preview", [](CliOptions& o) { o.noPreview = true; }},
        {"--dump-plan", [](CliOptions& o) { o.dumpPlan = true; }},
        {"--worksheet", [](CliOptions& o) { o.worksheet = true; }},
        {"--quiet", [](CliOptions& o) { o.quiet = true; }},
    };
    return options;
}

// Maps the six short forms to their long names. Any other text, including an unknown short option
// or a long name, comes back unchanged and is judged by the tables. Short forms cannot take "=":
// "-f=pes" is looked up whole and reported as unknown, and bundled forms such as "-qr" are unknown
// too.
std::string LongName(const std::string& arg) {
    static const std::map<std::string, std::string> shortNames = {
        {"-h", "--help"},  {"-f", "--format"}, {"-o", "--output-dir"},
        {"-q", "--quiet"}, {"-j", "--jobs"},   {"-r", "--recursive"}};
    const auto it = shortNames.find(arg);
    return it == shortNames.end() ? arg : it->second;
}

}  // namespace

CliOptions ParseOptions(std::span<const std::string> args) {
    CliOptions options;
    // Set by "--". From then on every argument, even one starting with '-', is taken as a design.
    bool positionalOnly = false;
    auto setDesign = [&](const std::string& path) { options.designs.push_back(path); };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Empty arguments, words not starting with '-' and a lone "-" are designs. Designs
        // accumulate in the order given, unlike options.
        if (positionalOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            setDesign(arg);
            continue;
        }
        if (arg == "--") {
            positionalOnly = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Only arguments starting with "--" split, and they split at the first '='.
        // "--hoop=130x180" gives name "--hoop" and value "130x180", while "--threads=a=b.gpl"
        // gives value "a=b.gpl". "--format=" yields an empty value that still reaches the parser.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        name = LongName(name);
        // Flags are looked up first. A flag written with "=" is refused even when the value after
        // it is empty, as in "--help=".
        if (const auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
            if (inlineValue) throw UsageError(name + " takes no value");
            flag->second(options);
        } else if (const auto valued = ValueOptions().find(name); valued != ValueOptions().end()) {
            // Without "=", the next argument is the value whatever it looks like, so "--output-dir
            // --quiet" sets the folder to "--quiet". Advancing i keeps that argument from being
            // read again as an option.
            if (!inlineValue) {
                if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
                inlineValue = args[++i];
            }
            // A repeated option overwrites the earlier one: "--speed 600 --speed 800" leaves 800.
            valued->second(options, name, *inlineValue);
        } else {
            // The message quotes the argument as typed, for example "--size=5" or "-x", not the
            // name after LongName.
            throw UsageError("unknown option " + arg);
        }
    }
    // Checked after the loop, so order does not matter: "a.csd --info b.csd" fails here. Several
    // designs without --info are allowed, and a bad option value elsewhere is reported before
    // this.
    if (options.info && options.designs.size() > 1) {
        throw UsageError("only one design file can be given");
    }
    return options;
}

// Returned as one raw string literal, so its lines and alignment spaces print exactly as written.
// The ranges and format names in it are plain text and do not follow the constants or
// StitchFormats().
std::string HelpText() {
    return R"(Usage: loomgate-cli [OPTIONS] DESIGN
       loomgate-cli [OPTIONS] DESIGN|FOLDER...

Turns a cross-stitch design file (.csd, .pad, .csc, .cscp, or a design wrapped in .xml, which
is first unpacked beside itself as NAME_FromXML.EXT, or NAME_FromXML_2.EXT and so on when that
name holds something else; no file is ever replaced), a pattern of another program (.oxs) or a
pixel picture (.png, .gif, .bmp: one cross per pixel) into embroidery machine files, split into
hoop-sized pieces. Per piece it writes the stitch file, a colour document (PES, PEC and JEF:
the thread the machine shows for each colour and the one to load; DST and EXP: the threads to
load at the start and at each stop), for EXP the thread colours NAME.inf, and a preview
picture, named after the design, into the design's folder.

  -f, --format pes|jef|vp3|dst|exp|xxx|pec
                           machine file format (default pes): PES (Brother, Babylock), JEF
                           (Janome), VP3 (Husqvarna Viking, Pfaff), DST (Tajima; read by almost
                           every machine), EXP (Melco, Bernina), XXX (Singer), PEC (older
                           Brother machines)
  --cross-size MM          edge length of one cross in millimetres (default: the design's grid,
                           kept within 1.5..5.0, or 3.0..5.0 with quarter stitches or French
                           knots; a value outside these limits is refused)
  --hoop WxH               hoop size in millimetres, for example 130x180 (sides 20..2000)
  --rotate-left            sew the design turned left by 90 degrees
  --frame, --no-frame      with or without the cutting frame around each piece
  --frame-distance, --no-frame-distance
                           with or without a quarter inch between piece and cutting frame
  --special-stitches, --no-special-stitches
                           with or without French knots and Rhodes stitches
  --max-stitch MM          longest stitch in millimetres (3.0..10.0)
  --max-rhodes MM          longest Rhodes stitch segment in millimetres (3.0..10.0)
  --pec-thumbnails, --no-pec-thumbnails
                           PES: with or without the design's picture on the machine's screen
                           (a picture of all colours and one per colour block)
  --tie-stitches, --no-tie-stitches
                           with or without lock stitches at the start and end of each run
  --speed N                the machine's speed in stitches a minute (100..1500), for the
                           estimated sewing time
  --thread-matching document|perceptual
                           how design colours are matched to the machine's threads:
                           document (a weighted RGB distance, most used colour first) or
                           perceptual (CIEDE2000, all colours at once with the smallest sum
                           of differences) (default: the settings' "threadMatching")
  --threads FILE           the stitcher's own thread chart, a GIMP palette (.gpl) or a CSV file
                           of brand, number, name and #RRGGBB: each colour then also names the
                           chart's closest thread (default: the chart chosen in the settings)
  --config FILE            take the settings from this Config.cfg (default: the user's
                           Config.cfg when it exists, else the built-in defaults)
  -o, --output-dir DIR     folder for the files written, the design unpacked from an .xml
                           document included (default: the design's folder)
  --no-preview             do not write preview pictures
  --dump-plan              also write each piece's converted stitch plan as NAME_plan.txt
  --worksheet              also write NAME_Worksheet.pdf after the pieces: an overview of the
                           design, one page per piece (threads in sewing order) and placement
                           templates at full size (print at 100 %), in the settings' language
  --paper a4|letter        the worksheet's paper (default: the settings' "paperSize", else
                           Letter in the United States and Canada and A4 elsewhere)
  --worksheet-pages all|no-templates|templates-only
                           what the worksheet holds: everything, everything but the
                           placement templates, or the templates alone (default: the
                           settings' "worksheetPages", else all)
  --info                   print the design's summary line and its colour table
                           (palette, number, count and name per used colour, in display order);
                           writes nothing, an .xml document is decoded in memory
  --json                   print the run's summary as one JSON document on stdout instead of
                           the text lines (pieces, files, sizes, counts, threads in sewing
                           order, thread lengths and estimated times)
  -r, --recursive          with a FOLDER: the designs in its subfolders too
  -j, --jobs N             with several designs: how many are converted at a time (1..256,
                           default: the number of processor cores)
  -q, --quiet              print nothing but errors
  -h, --help               show this help
  --version                show the program version

After the run it prints, per piece, its stitches, jumps, trims, colour changes, size, thread
length and estimated sewing time, each colour block's thread, and the totals of the run (the
time counts the machine's speed, 5 s per trim and 60 s per colour change).

A piece whose stitch plan fails ends the run: its message goes to stderr, that piece's files
are neither written nor removed, and the files of earlier pieces stay. Each piece's files are
renamed into place together once all of them are complete. Ctrl-C (SIGINT), SIGTERM and
SIGHUP stop the run after the piece being written; a second one stops it at once, removing
the files being written.

Several designs, or a FOLDER (its .csd, .pad, .csc, .cscp, .xml, .oxs, .png, .gif and .bmp
files, in name order):
each design is converted exactly as a call of its own would convert it. What each one prints
comes in the order the designs were given, its heading "==> DESIGN <==" on stdout and its
name before each of its lines on stderr; then a table: design, pieces, stitches, estimated
time and result (converted, failed, stopped, not started). With --json, one document for the
whole call instead. Designs that would write files of the same names into one folder are
converted one after the other, in the order given. The first signal lets every design under
way finish its piece and starts no further design.

A worksheet that cannot be written is reported on stderr and leaves the pieces as they are;
the exit status is then 1.

Exit status: 0 on success, 1 when the design cannot be read or processed or its worksheet
cannot be written (with several: when any of them failed, the others still converted), 2 for a command line that cannot be
understood, 130 when stopped (by any of the three signals).
)";
}

// Writes a field only when its optional holds a value. An explicit --no-frame therefore writes
// false, while an absent option keeps the settings file's value. A hoop sets both frame sides
// together. format, crossSize, jobs, threads, configFile, outputDir and the plain bools are not
// touched here.
void ApplyOptions(const CliOptions& options, TSettingsCore& settings) {
    if (options.hoop) {
        settings.FMachineFrameSizeX = options.hoop->width;
        settings.FMachineFrameSizeY = options.hoop->height;
    }
    if (options.frame) settings.FAddFrameAround = *options.frame;
    if (options.frameDistance) settings.FAddFrameDistance = *options.frameDistance;
    if (options.specialStitches) settings.FWriteBackStitches = *options.specialStitches;
    if (options.maxStitch) settings.FMaxStitchLengthGen = *options.maxStitch;
    if (options.maxRhodes) settings.FMaxStitchLengthRho = *options.maxRhodes;
    if (options.pecThumbnails) settings.FPecThumbnails = *options.pecThumbnails;
    if (options.tieStitches) settings.FTieStitches = *options.tieStitches;
    if (options.speed) settings.FMachineSpeed = *options.speed;
    if (options.paper) settings.FPaperSize = *options.paper;
    if (options.threadMatching) settings.FThreadMatching = *options.threadMatching;
    if (options.worksheetPages) settings.FWorksheetPages = *options.worksheetPages;
}

}  // namespace loomgate::cli
