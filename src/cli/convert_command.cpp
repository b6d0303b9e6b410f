/*
 * Turns a parsed command line and an opened design into one generation run. The settings are
 * loaded from --config or the user's store, with the options laid over them, and a thread chart is
 * chosen. The cross size is checked against the design's limits, and a GenerationRequest is run
 * through GenerationRunner with hooks that pass on notes, saved-piece counts and stop requests.
 * The result is printed as JSON or as text with numbers per piece and per colour, and then mapped
 * to an exit status. RunConversion handles one design, while RunBatch reuses ConversionSettings,
 * ConversionThreadChart and ConvertDesign for each design.
 */
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <new>
#include <ostream>
#include <string>

#include "cli/commands.h"
#include "core/run/generation_run.h"
#include "core/run/run_summary_json.h"
#include "core/settings/settings_file.h"
#include "qt/run/generation_runner.h"
#include "qt/translation/translation_manager.h"
#include "qt/settings/settings_store.h"
#include "qt/settings/thread_charts.h"
#include "qt/util/file_io.h"

namespace loomgate::cli {

namespace {

// --config FILE, else the user's Config.cfg when it exists (read only; one that cannot be used
// is reported and the defaults are used), else the built-in defaults.
TSettingsCore LoadSettings(const CliOptions& options, std::ostream& err) {
    // With --config the store is not consulted at all, and nothing here falls back to the
    // defaults.
    if (options.configFile) return ReadSettingsFile(*options.configFile, CurrentLocalDateTime());
    const SettingsStore store;
    const SettingsLoadResult loaded = store.loadReadOnly(CurrentLocalDateTime());
    // loaded.settings is returned whatever the status, so the status only decides whether a
    // warning is printed.
    if (loaded.status == SettingsLoadStatus::Invalid) {
        err << "loomgate-cli: ignoring " << PathText(ToFsPath(store.settingsFile())) << ": "
            << loaded.message.toStdString() << '\n';
    }
    return loaded.settings;
}

double ChooseCrossSize(const CliOptions& options, const OpenedDesign& opened) {
    const CrossSizeLimits limits = GetCrossSizeLimits(opened.design);
    // The design's default size is returned as it is, without the limit check below.
    if (!options.crossSize) return DefaultCrossSize(opened.design, limits);
    const double size = *options.crossSize;
    // The bounds are inclusive: with limits 2.0 to 5.0, 5.0 passes, while 5.1 throws UsageError,
    // which DescribeFailure maps to exit status 2.
    if (size < limits.min || size > limits.max)
        throw UsageError(CrossSizeOutsideText("--cross-size", size, limits));
    return size;
}

// snprintf cuts any text longer than 255 characters and ends buf with a terminator.
std::string Formatted(const char* format, auto... values) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, values...);
    return buf;
}

// "1234 stitches, 12 jumps, 11 trims, 1 color changes, 96.0 x 131.3 mm, thread 4.21 m,
// about 0:05:12": the numbers of a piece or of the run.
std::string NumbersText(const SewingNumbers& n, const PlanSize* size) {
    std::string text =
        Formatted("%d stitches, %d jumps, %d trims, %d color changes", n.counts.stitches,
                  n.counts.jumps, n.counts.trims, n.counts.colorChanges);
    if (size) text += Formatted(", %.1f x %.1f mm", size->width, size->height);
    // Dividing by 1000 turns millimetres into metres, so 4210 mm prints as "thread 4.21 m".
    return text + Formatted(", thread %.2f m, about ", n.threadLengthMm / 1000) +
           FormatDuration(n.estimatedSeconds);
}

// "  1. 2000 Black (DMC 310 Black): 345 stitches, thread 1.20 m": one colour block.
std::string BlockLine(const BlockNumbers& block) {
    const TStitchColorInfo& c = block.color;
    std::string machine = c.Stitch_ThreadNo;
    // Non-empty parts are joined with single spaces, so thread number "2000" and name "Black" give
    // "2000 Black", and with no number the result is just "Black".
    if (!c.Stitch_ColorName.empty()) machine += (machine.empty() ? "" : " ") + c.Stitch_ColorName;
    std::string design = c.Orig_PaletteName;
    for (const std::string* part : {&c.Orig_OrderNumber, &c.Orig_ColorName}) {
        if (!part->empty()) design += (design.empty() ? "" : " ") + *part;
    }
    // block.block counts from zero, so the first block prints as "1.". The design's own colour is
    // added in brackets only when it differs from the machine text.
    std::string line = Formatted("  %d. ", block.block + 1) + machine;
    if (!design.empty() && design != machine) line += " (" + design + ")";
    return line + Formatted(": %d stitches, thread %.2f m", block.numbers.counts.stitches,
                            block.numbers.threadLengthMm / 1000);
}

void PrintNumbers(const GenerationResult& result, std::ostream& out) {
    for (const PieceReport& piece : result.pieces) {
        out << FileNamePart(piece.stitchFile) << ": ";
        // A piece with nothing to sew still gets its own line, so every piece of the result is
        // listed in order.
        if (!piece.written) {
            out << "nothing to sew, no files written\n";
            continue;
        }
        out << NumbersText(piece.numbers.numbers, &piece.numbers.size) << '\n';
        for (const BlockNumbers& block : piece.numbers.blocks) out << BlockLine(block) << '\n';
    }
    // The totals line passes a null size, so it has no width and height part.
    out << "Total (" << result.written << (result.written == 1 ? " piece" : " pieces") << " at "
        << result.machineSpeed << " stitches a minute): " << NumbersText(result.totals, nullptr)
        << '\n';
}

}  // namespace

// Each specific handler comes before std::exception, which would otherwise catch bad_alloc. An
// exception that does not derive from std::exception is not caught here and leaves this function.
Failure DescribeFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const UsageError& e) {
        return {kExitUsage, e.what()};
    } catch (const LoomgateError& e) {
        return {kExitFailure, e.what()};
    } catch (const std::bad_alloc&) {
        return {kExitFailure, "Not enough memory"};
    } catch (const std::exception& e) {
        // Not one of the program's messages: a fault of the program itself.
        return {kExitFailure, std::string("internal error: ") + e.what()};
    }
}

TSettingsCore ConversionSettings(const CliOptions& options, std::ostream& err) {
    TSettingsCore settings = LoadSettings(options, err);
    // The options are applied after loading, so a command-line option overrides the same value
    // from any settings file.
    ApplyOptions(options, settings);
    return settings;
}

std::optional<ThreadChart> ConversionThreadChart(const CliOptions& options,
                                                 const TSettingsCore& settings) {
    // --threads takes precedence over whatever chart the settings choose.
    if (options.threads) return ReadThreadChart(*options.threads);
    // The chart chosen in the settings, kept beside the settings file read.
    const QString settingsDir =
        options.configFile ? QFileInfo(QString::fromStdString(*options.configFile)).absolutePath()
                           : SettingsStore().settingsDir();
    return LoadChosenThreadChart(settingsDir, settings);
}

Conversion ConvertDesign(const CliOptions& options, const TSettingsCore& settings,
                         const OpenedDesign& opened, TemporaryFiles& temporaryFiles,
                         const StopSignals& stop, std::ostream& out, std::ostream& err,
                         const ThreadChart* threadChart) {
    // This check runs before the generation run, so a cross size out of range throws a usage error
    // before the runner is called.
    const double crossSize = ChooseCrossSize(options, opened);
    // What the reading of another program's pattern left out ("12 beads are added by hand").
    for (const std::string& note : opened.notes) err << note << '\n';

    const GenerationRequest request{.design = opened.design,
                                    .model = opened.model,
                                    .settings = settings,
                                    .format = options.format.value_or(sffPES),
                                    .rotateLeft = options.rotateLeft,
                                    .usedCrossSize = crossSize,
                                    .designPath = opened.path.string(),
                                    .outputDir = options.outputDir.value_or(""),
                                    .jefDate = JefDateTimeForWriting(),
                                    .dumpPlan = options.dumpPlan,
                                    .worksheet = options.worksheet,
                                    .threadChart = threadChart};

    GenerationRunner::Events events;
    GenerationHooks& hooks = events.hooks;
    // Notes come from the run's thread, the pieces saved from the saver's: one line at a time.
    std::mutex errMutex;
    // The lock covers one whole line, so text from the two threads never interleaves within a
    // line. The hooks capture these locals by reference, which holds because GenerationRunner::run
    // returns the finished result before this function ends.
    const auto say = [&err, &errMutex](const std::string& line) {
        const std::lock_guard lock(errMutex);
        err << line;
    };
    events.note = [&say](const std::string& note) { say(note + '\n'); };
    if (!options.quiet) {
        // "Piece k of N" once k pieces are on disk.
        events.piecesSaved = [&say](int saved, int total) {
            // A design of a single piece prints no progress lines.
            if (total > 1)
                say("Piece " + std::to_string(saved) + " of " + std::to_string(total) + '\n');
        };
    }
    // The run learns of a stop only through this hook, which reads the StopSignals passed in.
    hooks.stopRequested = [&stop] { return stop.stopRequested(); };
    hooks.temporaryFiles = &temporaryFiles;
    if (options.worksheet) {
        // In the language of the settings, as the window would write it.
        TTranslationManager translation;
        // The worksheet texts follow the language code in the settings.
        translation.SetLanguageCode(QString::fromStdString(settings.FLanguageCode));
        events.worksheetTexts = TranslateWorksheetTexts(translation.translator());
    }
    Conversion conversion;
    // A stop before the run starts leaves conversion.run empty, so RunBatch counts the design as
    // NotStarted rather than Stopped.
    if (stop.stopRequested()) {
        err << "Stopped before the first piece\n";
        conversion.status = kExitStopped;
        return conversion;
    }

    conversion.result = GenerationRunner::run(request, events, !options.noPreview);
    // conversion.run is set only after the runner returns, so if the run throws, nothing is
    // returned and the caller's handler sees the exception.
    conversion.run = RunDescription::of(request);
    const GenerationResult& result = conversion.result;

    // With --json the text output is replaced even under --quiet, while the stop and worksheet
    // messages below still go to err.
    if (options.json) {
        out << RunSummaryJson(request, result);
    } else if (!options.quiet) {
        if (!result.resultText.empty()) out << result.resultText << '\n';
        if (!result.worksheet.empty()) out << "Worksheet: " << result.worksheet << '\n';
        PrintNumbers(result, out);
    }
    // A stop takes precedence over a worksheet failure: only the stop is reported, with
    // kExitStopped. For example, a run stopped with 2 of 5 pieces done prints "Stopped after piece
    // 2 of 5".
    if (result.stopped) {
        err << "Stopped after piece " << result.pieces.size() << " of " << result.total << '\n';
        conversion.status = kExitStopped;
    } else if (!result.worksheetFailure.empty()) {
        err << "loomgate-cli: " << kWorksheetFailedText << ": " << result.worksheetFailure << '\n';
        conversion.status = kExitFailure;
    }
    return conversion;
}

int RunConversion(const CliOptions& options, const OpenedDesign& opened,
                  TemporaryFiles& temporaryFiles, const StopSignals& stop, std::ostream& out,
                  std::ostream& err) {
    const TSettingsCore settings = ConversionSettings(options, err);
    const std::optional<ThreadChart> chart = ConversionThreadChart(options, settings);
    // chart lives in this frame for the whole conversion, and an empty optional becomes a null
    // chart pointer.
    return ConvertDesign(options, settings, opened, temporaryFiles, stop, out, err,
                         chart ? &*chart : nullptr)
        .status;
}

}  // namespace loomgate::cli
