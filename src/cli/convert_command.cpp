#include <cmath>
#include <cstdio>
#include <ostream>

#include "cli/commands.h"
#include "core/run/generation_run.h"
#include "core/settings/settings_file.h"
#include "qt/run/generation_runner.h"
#include "qt/settings/settings_store.h"
#include "qt/util/file_io.h"

namespace loomgate::cli {

namespace {

// --config FILE, else the user's Config.cfg when it exists (read only; one that cannot be used
// is reported and the defaults are used), else the built-in defaults.
TSettingsCore LoadSettings(const CliOptions& options, std::ostream& err) {
    if (options.configFile) return ReadSettingsFile(*options.configFile, CurrentLocalDateTime());
    const SettingsStore store;
    const SettingsLoadResult loaded = store.loadReadOnly(CurrentLocalDateTime());
    if (loaded.status == SettingsLoadStatus::Invalid) {
        err << "loomgate-cli: ignoring " << PathText(ToFsPath(store.settingsFile())) << ": "
            << loaded.message.toStdString() << '\n';
    }
    return loaded.settings;
}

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
}

std::string FormatMm(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

double ChooseCrossSize(const CliOptions& options, const OpenedDesign& opened) {
    const CrossSizeLimits limits = GetCrossSizeLimits(opened.design);
    if (!options.crossSize) return DefaultCrossSize(opened.design, limits);
    const double size = *options.crossSize;
    if (size < limits.min || size > limits.max) {
        throw UsageError(
            "--cross-size " + FormatMm(size) + " is outside " + FormatMm(limits.min) + ".." +
            FormatMm(limits.max) + " mm for this design" +
            (limits.quarterStitchesOrSimilar ? " (it has quarter stitches or French knots)" : ""));
    }
    return size;
}

std::string PieceLine(const PieceReport& piece) {
    std::string line = FileNamePart(piece.stitchFile) + ": ";
    if (!piece.written) return line + "nothing to sew, no files written";
    char buf[256];
    std::snprintf(buf, sizeof buf, "%d stitches, %d jumps, %d trims, %d color changes",
                  piece.counts.stitches, piece.counts.jumps, piece.counts.trims,
                  piece.counts.colorChanges);
    line += buf;
    if (piece.size) {
        std::snprintf(buf, sizeof buf, ", %.1f x %.1f mm", piece.size->width, piece.size->height);
        line += buf;
    }
    return line;
}

}  // namespace

int RunConversion(const CliOptions& options, const OpenedDesign& opened,
                  TemporaryFiles& temporaryFiles, const StopSignals& stop, std::ostream& out,
                  std::ostream& err) {
    TSettingsCore settings = LoadSettings(options, err);
    ApplyOptions(options, settings);
    const double crossSize = ChooseCrossSize(options, opened);

    const GenerationRequest request{opened.design,
                                    opened.model,
                                    settings,
                                    options.format.value_or(sffPES),
                                    options.rotateLeft,
                                    crossSize,
                                    opened.path.string(),
                                    options.outputDir.value_or(""),
                                    JefDateTimeForWriting(),
                                    options.dumpPlan};

    GenerationRunner::Events events;
    GenerationHooks& hooks = events.hooks;
    events.note = [&err](const std::string& note) { err << note << '\n'; };
    if (!options.quiet) {
        hooks.pieceStarted = [&err](int k, int total) {
            if (total > 1) err << "Piece " << (k + 1) << " of " << total << '\n';
        };
    }
    hooks.stopRequested = [&stop] { return stop.stopRequested(); };
    hooks.temporaryFiles = &temporaryFiles;
    if (stop.stopRequested()) {
        err << "Stopped before the first piece\n";
        return kExitStopped;
    }

    const GenerationResult result = GenerationRunner::Run(request, events, !options.noPreview);

    if (!options.quiet) {
        if (!result.resultText.empty()) out << result.resultText << '\n';
        for (const PieceReport& piece : result.pieces) out << PieceLine(piece) << '\n';
    }
    if (result.stopped) {
        err << "Stopped after piece " << result.pieces.size() << " of " << result.total << '\n';
        return kExitStopped;
    }
    return 0;
}

}  // namespace loomgate::cli
