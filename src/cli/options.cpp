#include "cli/options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace loomgate::cli {
namespace {

double ParseMillimetres(const std::string& option, const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value <= 0) {
        throw UsageError(option + " needs a positive number of millimetres, not \"" + text + "\"");
    }
    return value;
}

HoopSize ParseHoop(const std::string& option, const std::string& text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) {
        throw UsageError(option + " needs WIDTHxHEIGHT in millimetres, not \"" + text + "\"");
    }
    return {ParseMillimetres(option, text.substr(0, x)), ParseMillimetres(option, text.substr(x + 1))};
}

TStitchFileFormat ParseFormat(const std::string& option, const std::string& text) {
    if (text == "pes") return sffPES;
    if (text == "jef") return sffJEF;
    if (text == "vp3") return sffVP3;
    throw UsageError(option + " must be pes, jef or vp3, not \"" + text + "\"");
}

using ValueSetter = std::function<void(CliOptions&, const std::string& option, const std::string& value)>;
using FlagSetter = std::function<void(CliOptions&)>;

const std::map<std::string, ValueSetter>& ValueOptions() {
    static const std::map<std::string, ValueSetter> options = {
        {"--format", [](CliOptions& o, const auto& n, const auto& v) { o.format = ParseFormat(n, v); }},
        {"--cross-size", [](CliOptions& o, const auto& n, const auto& v) { o.crossSize = ParseMillimetres(n, v); }},
        {"--hoop", [](CliOptions& o, const auto& n, const auto& v) { o.hoop = ParseHoop(n, v); }},
        {"--max-stitch", [](CliOptions& o, const auto& n, const auto& v) { o.maxStitch = ParseMillimetres(n, v); }},
        {"--max-rhodes", [](CliOptions& o, const auto& n, const auto& v) { o.maxRhodes = ParseMillimetres(n, v); }},
        {"--config", [](CliOptions& o, const auto&, const auto& v) { o.configFile = v; }},
        {"--output-dir", [](CliOptions& o, const auto&, const auto& v) { o.outputDir = v; }},
    };
    return options;
}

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
        {"--no-preview", [](CliOptions& o) { o.noPreview = true; }},
        {"--dump-plan", [](CliOptions& o) { o.dumpPlan = true; }},
        {"--quiet", [](CliOptions& o) { o.quiet = true; }},
    };
    return options;
}

std::string LongName(const std::string& arg) {
    static const std::map<std::string, std::string> shortNames = {
        {"-h", "--help"}, {"-f", "--format"}, {"-o", "--output-dir"}, {"-q", "--quiet"}};
    const auto it = shortNames.find(arg);
    return it == shortNames.end() ? arg : it->second;
}

}  // namespace

CliOptions ParseOptions(std::span<const std::string> args) {
    CliOptions options;
    bool positionalOnly = false;
    auto setDesign = [&](const std::string& path) {
        if (!options.design.empty()) throw UsageError("only one design file can be given");
        options.design = path;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        name = LongName(name);
        if (const auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
            if (inlineValue) throw UsageError(name + " takes no value");
            flag->second(options);
        } else if (const auto valued = ValueOptions().find(name); valued != ValueOptions().end()) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
                inlineValue = args[++i];
            }
            valued->second(options, name, *inlineValue);
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    return options;
}

std::string HelpText() {
    return R"(Usage: loomgate-cli [OPTIONS] DESIGN

Turns a cross-stitch design file (.csd, .pad, .csc, .cscp) into embroidery machine files.

  --info                   print the design's summary line and its colour table
                           (palette, number, count and name per used colour, in display order)
  -h, --help               show this help
  --version                show the program version

Conversion (not available yet in this build):
  -f, --format pes|jef|vp3 machine file format
  --cross-size MM          edge length of one cross in millimetres
  --hoop WxH               hoop size in millimetres, for example 100x100
  --rotate-left            sew the design turned left by 90 degrees
  --frame, --no-frame      with or without the cutting frame
  --frame-distance, --no-frame-distance
                           with or without distance to the cutting frame
  --special-stitches, --no-special-stitches
                           with or without back stitches, French knots and Rhodes stitches
  --max-stitch MM          longest stitch in millimetres
  --max-rhodes MM          longest Rhodes stitch segment in millimetres
  --config FILE            settings file to use instead of the user's Config.cfg
  -o, --output-dir DIR     folder for the files written (default: the design's folder)
  --no-preview             do not write preview pictures
  --dump-plan              print the stitch plan
  -q, --quiet              print nothing but errors

Exit status: 0 on success, 1 when the design cannot be read or processed, 2 for a command
line that cannot be understood.
)";
}

}  // namespace loomgate::cli
