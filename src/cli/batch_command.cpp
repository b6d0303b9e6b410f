// loomgate-cli with several designs or folders: each design converted as a call of its own
// would convert it, --jobs designs at a time, on threads of our own (each run itself goes to
// Qt's global thread pool, see GenerationRunner). What a design prints is kept until it and every
// design before it have ended, so the output is the same whatever finishes first.
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "core/design/design_formats.h"
#include "core/run/generation_run.h"
#include "core/run/run_summary_json.h"
#include "qt/worksheet/worksheet.h"

namespace loomgate::cli {

namespace {

namespace fs = std::filesystem;

// One design of the call, and what it needs while it runs.
struct Job {
    BatchDesign design;
    std::vector<std::size_t> after;  // earlier designs that may write the same files
    std::string out;                 // what it printed, kept until its turn
    std::string err;
};

// The designs in a folder (and its subfolders with `recursive`; links to folders are not
// followed), sorted by their path below the folder. A folder that cannot be read, or holds no
// design, is one failed entry.
void AddFolder(const std::string& folder, bool recursive, std::vector<Job>& jobs) {
    std::vector<std::string> found;
    std::error_code ec;
    auto add = [&](const fs::directory_entry& entry) {
        std::error_code fileEc;
        // A folder converted before holds our own preview pictures: they are no designs.
        const std::string name = entry.path().filename().string();
        const std::string_view preview = kPreviewFileSuffix;
        if (name.size() >= preview.size() &&
            name.compare(name.size() - preview.size(), preview.size(), preview) == 0)
            return;
        if (entry.is_regular_file(fileEc) && IsDesignFileName(entry.path())) {
            found.push_back(entry.path().lexically_relative(folder).string());
        }
    };
    if (recursive) {
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            add(*it);
        }
    } else {
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            add(*it);
        }
    }
    Job job;
    job.design.design = folder;
    job.design.outcome = DesignOutcome::Failed;
    if (ec) {
        job.design.message = "Cannot read the folder: " + ec.message();
    } else if (found.empty()) {
        job.design.message = recursive ? "No design files in the folder or its subfolders"
                                       : "No design files in the folder";
    }
    if (!job.design.message.empty()) {
        job.err = "loomgate-cli: " + folder + ": " + job.design.message + '\n';
        jobs.push_back(std::move(job));
        return;
    }
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) {
        jobs.emplace_back().design.design = (fs::path(folder) / name).string();
    }
}

// Whether two designs writing into the same folder may write files of the same name: the same
// name; one name the other's with "_" and digits (a piece of the other: "rose_1" and "rose");
// an .xml document, whose design's name is known only once it is unpacked.
bool MayWriteSameFiles(const fs::path& a, const fs::path& b) {
    if (IsXmlDocument(a) || IsXmlDocument(b)) return true;
    std::string x = a.stem().string(), y = b.stem().string();
    if (x.size() > y.size()) std::swap(x, y);
    if (y.compare(0, x.size(), x) != 0) return false;
    if (y.size() == x.size()) return true;
    return y[x.size()] == '_' && y.size() > x.size() + 1 &&
           std::all_of(y.begin() + static_cast<std::ptrdiff_t>(x.size()) + 1, y.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Designs that may write the same files run one after the other, in the order given, so that the
// files left are those of separate calls in that order.
void OrderSharedOutputs(const CliOptions& options, std::vector<Job>& jobs) {
    std::map<fs::path, std::vector<std::size_t>> byFolder;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].design.outcome == DesignOutcome::Failed) continue;
        const fs::path design(jobs[i].design.design);
        std::error_code ec;
        const fs::path folder =
            options.outputDir ? fs::path(*options.outputDir) : design.parent_path();
        const fs::path key = fs::absolute(folder, ec).lexically_normal();
        std::vector<std::size_t>& earlier = byFolder[key];
        for (std::size_t j : earlier) {
            if (MayWriteSameFiles(fs::path(jobs[j].design.design), design)) {
                jobs[i].after.push_back(j);
            }
        }
        earlier.push_back(i);
    }
}

// Every line a design printed on stderr names it: "loomgate-cli: PATH: message" for the
// program's own messages, "PATH: line" for the others.
std::string NameLines(const std::string& design, const std::string& text) {
    static constexpr std::string_view kProgram = "loomgate-cli: ";
    std::string named;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(kProgram, 0) == 0) {
            named += std::string(kProgram) + design + ": " + line.substr(kProgram.size());
        } else {
            named += design + ": " + line;
        }
        named += '\n';
    }
    return named;
}

void Convert(const CliOptions& options, const TSettingsCore& settings,
             const ThreadChart* threadChart, TemporaryFiles& temporaryFiles,
             const StopSignals& stop, Job& job) {
    std::ostringstream out, err;
    BatchDesign& d = job.design;
    try {
        OpenDesignOptions open;
        if (options.outputDir) open.xmlFolder = *options.outputDir;
        open.temporaryFiles = &temporaryFiles;
        const OpenedDesign opened = OpenDesign(d.design, open);
        Conversion conversion =
            ConvertDesign(options, settings, opened, temporaryFiles, stop, out, err, threadChart);
        d.run = std::move(conversion.run);
        d.result = std::move(conversion.result);
        d.outcome = conversion.status == 0              ? DesignOutcome::Converted
                    : conversion.status == kExitFailure ? DesignOutcome::Failed
                    : d.run                             ? DesignOutcome::Stopped
                                                        : DesignOutcome::NotStarted;
        if (d.outcome == DesignOutcome::Failed)
            d.message = std::string(kWorksheetFailedText) + ": " + d.result.worksheetFailure;
    } catch (...) {
        const Failure failure = DescribeFailure(std::current_exception());
        d.outcome = DesignOutcome::Failed;
        d.message = failure.message;
        err << "loomgate-cli: " << failure.message << '\n';
    }
    job.out = out.str();
    job.err = NameLines(d.design, err.str());
}

// Design, pieces written, stitches, estimated time, result; then the totals.
void PrintTable(std::span<const BatchDesign> designs, std::ostream& out) {
    std::vector<std::array<std::string, 5>> rows = {
        {"Design", "Pieces", "Stitches", "Time", "Result"}};
    for (const BatchDesign& d : designs) {
        if (d.run) {
            rows.push_back({d.design, std::to_string(d.result.written),
                            std::to_string(d.result.totals.counts.stitches),
                            FormatDuration(d.result.totals.estimatedSeconds),
                            OutcomeText(d.outcome)});
        } else {
            rows.push_back({d.design, "-", "-", "-", OutcomeText(d.outcome)});
        }
    }
    int pieces = 0, converted = 0;
    for (const BatchDesign& d : designs) {
        pieces += d.run ? d.result.written : 0;
        converted += d.outcome == DesignOutcome::Converted ? 1 : 0;
    }
    const SewingNumbers totals = BatchTotals(designs);
    rows.push_back(
        {"Total", std::to_string(pieces), std::to_string(totals.counts.stitches),
         FormatDuration(totals.estimatedSeconds),
         std::to_string(converted) + " of " + std::to_string(designs.size()) + " converted"});
    std::array<std::size_t, 5> width = {};
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    }
    for (const auto& row : rows) {
        std::string line = row[0] + std::string(width[0] - row[0].size(), ' ');
        for (std::size_t c = 1; c < 4; ++c) {
            line += "  " + std::string(width[c] - row[c].size(), ' ') + row[c];
        }
        out << line << "  " << row[4] << '\n';
    }
}

}  // namespace

int RunBatch(const CliOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<Job> jobs;
    for (const std::string& path : options.designs) {
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            AddFolder(path, options.recursive, jobs);
        } else {
            jobs.emplace_back().design.design = path;
        }
    }
    OrderSharedOutputs(options, jobs);
    const TSettingsCore settings = ConversionSettings(options, err);
    const std::optional<ThreadChart> chart = ConversionThreadChart(options, settings);
    // The summary of the whole call replaces each design's own.
    CliOptions each = options;
    each.json = false;

    TemporaryFiles temporaryFiles;
    const StopSignals stop(temporaryFiles);
    const int threads = static_cast<int>(std::min<std::size_t>(
        static_cast<std::size_t>(options.jobs.value_or(std::max(1, QThread::idealThreadCount()))),
        jobs.size()));
    // Every run under way holds a thread of the pool.
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(std::max(pool->maxThreadCount(), threads));

    enum class State { Waiting, Running, Done };
    std::vector<State> state(jobs.size(), State::Waiting);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].design.outcome == DesignOutcome::Failed) state[i] = State::Done;
    }
    std::mutex mutex;
    std::condition_variable changed;
    int working = threads;
    // The first waiting design whose earlier namesakes have ended, if any.
    auto next = [&]() -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            if (state[i] != State::Waiting) continue;
            if (std::all_of(jobs[i].after.begin(), jobs[i].after.end(),
                            [&](std::size_t j) { return state[j] == State::Done; })) {
                return i;
            }
        }
        return std::nullopt;
    };
    auto work = [&] {
        std::unique_lock lock(mutex);
        while (!stop.stopRequested() &&
               std::find(state.begin(), state.end(), State::Waiting) != state.end()) {
            const std::optional<std::size_t> i = next();
            if (!i) {
                changed.wait(lock);
                continue;
            }
            state[*i] = State::Running;
            lock.unlock();
            Convert(each, settings, chart ? &*chart : nullptr, temporaryFiles, stop, jobs[*i]);
            lock.lock();
            state[*i] = State::Done;
            changed.notify_all();
        }
        --working;
        changed.notify_all();
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) workers.emplace_back(work);

    // Each design's output in turn, as soon as it and those before it have ended.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return state[i] == State::Done || working == 0; });
        lock.unlock();
        Job& job = jobs[i];
        err << job.err;
        err.flush();
        if (!options.json && !options.quiet && !job.out.empty()) {
            out << "==> " << job.design.design << " <==\n" << job.out << '\n';
        }
        out.flush();
    }
    for (std::thread& worker : workers) worker.join();

    std::vector<BatchDesign> designs;
    designs.reserve(jobs.size());
    for (Job& job : jobs) designs.push_back(std::move(job.design));
    if (options.json) {
        out << BatchSummaryJson(designs);
    } else if (!options.quiet) {
        PrintTable(designs, out);
    }
    const auto count = [&designs](DesignOutcome outcome) {
        return std::count_if(designs.begin(), designs.end(),
                             [outcome](const BatchDesign& d) { return d.outcome == outcome; });
    };
    const auto notStarted = count(DesignOutcome::NotStarted);
    if (notStarted > 0 || count(DesignOutcome::Stopped) > 0) {
        err << "Stopped: " << notStarted << (notStarted == 1 ? " design" : " designs")
            << " not started\n";
        return kExitStopped;
    }
    return count(DesignOutcome::Failed) > 0 ? kExitFailure : 0;
}

}  // namespace loomgate::cli
