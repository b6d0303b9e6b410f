// The core as a WebAssembly module for the browser page (web/) and node: a design opened from
// bytes, and a generation run written into the module's in-memory file system. The JavaScript
// interface is described in docs/web.md; web/src/loomgate-api.js wraps these bindings.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "core/design/color_table_text.h"
#include "core/design/color_usage.h"
#include "core/design/design_reader.h"
#include "core/design/footer.h"
#include "core/design/xml_design.h"
#include "core/run/generation_error.h"
#include "core/run/generation_run.h"
#include "core/run/run_summary_json.h"
#include "core/settings/settings_file.h"
#include "core/util/loomgate_error.h"
#include "core/writers/jef_date.h"
#include "core/writers/stitch_formats.h"

using emscripten::val;

namespace loomgate {
namespace {

// The folder of the in-memory file system a run writes into; emptied before each run.
constexpr char kRunFolder[] = "/run";

[[noreturn]] void ThrowJsError(const std::string& message) {
    val::global("Error").new_(message).throw_();
}

// Runs `body`, turning the program's errors into JavaScript errors with their message (the
// message loomgate-cli prints after "loomgate-cli: ").
template <typename Body>
auto Guarded(Body body) -> decltype(body()) {
    std::string message;
    try {
        return body();
    } catch (const LoomgateError& e) {
        message = e.what();
    } catch (const std::bad_alloc&) {
        message = "Not enough memory";
    } catch (const std::exception& e) {
        message = std::string("internal error: ") + e.what();
    }
    ThrowJsError(message);
}

std::string Hex(TAlphaColor color) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4) text += digits[(color >> shift) & 0xF];
    return text;
}

// The settings that change the files, by their keys in "Config.cfg"; a key the object does not
// hold keeps its default.
TSettingsCore SettingsFrom(const val& object) {
    TSettingsCore settings;
    if (object.isUndefined() || object.isNull()) return settings;
    const auto number = [&](const char* key, double& field) {
        const val v = object[key];
        if (v.isNumber()) field = v.as<double>();
    };
    const auto flag = [&](const char* key, bool& field) {
        const val v = object[key];
        if (v.isTrue() || v.isFalse()) field = v.as<bool>();
    };
    number("threadThik", settings.FThreadThik);
    number("widthofCrosses", settings.FWidthofCrosses);
    number("heightofCrosses", settings.FHeightofCrosses);
    flag("writeBackStitches", settings.FWriteBackStitches);
    flag("stitchLikeCross", settings.FStitchLikeCross);
    flag("backStitchesAtEnd", settings.FBackStitchesAtEnd);
    flag("addFrameAround", settings.FAddFrameAround);
    flag("addFrameDistance", settings.FAddFrameDistance);
    number("machineFrameSizeX", settings.FMachineFrameSizeX);
    number("machineFrameSizeY", settings.FMachineFrameSizeY);
    number("maxStitchLengthGen", settings.FMaxStitchLengthGen);
    number("maxStitchLengthRho", settings.FMaxStitchLengthRho);
    flag("pecThumbnails", settings.FPecThumbnails);
    flag("tieStitches", settings.FTieStitches);
    const val speed = object["machineSpeed"];
    if (speed.isNumber()) settings.FMachineSpeed = speed.as<std::int32_t>();
    return settings;
}

TStitchFileFormat FormatFrom(const val& name) {
    std::string text = name.isString() ? name.as<std::string>() : "pes";
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (TStitchFileFormat format : {sffPES, sffJEF, sffVP3}) {
        if (text == GetStitchFormat(format).extension + 1) return format;
    }
    throw GenerationError("Unknown stitch file format: " + text);
}

// Every drawing call of a piece as four numbers (kind, x, y, colour), so that the page can draw
// the piece's preview as the desktop draws it.
class PreviewCalls : public PreviewSink {
  public:
    enum Kind { kSize = 0, kClear = 1, kJump = 2, kStitch = 3, kMarkStart = 4, kMarkEnd = 5 };

    void ImagePreviewSetSize(int widthCells, int heightCells, bool rotateLeft,
                             TAlphaColor background) override {
        calls_.clear();
        add(kSize, rotateLeft ? heightCells : widthCells, rotateLeft ? widthCells : heightCells,
            background);
    }
    void ClearStitchPreview(TAlphaColor background) override { add(kClear, 0, 0, background); }
    void PreviewJump(int x, int y) override { add(kJump, x, y, 0); }
    void PreviewStitch(int x, int y, TAlphaColor color) override { add(kStitch, x, y, color); }
    void PreviewMarkStart(TAlphaColor color) override { add(kMarkStart, 0, 0, color); }
    void PreviewMarkEnd(TAlphaColor color) override { add(kMarkEnd, 0, 0, color); }

    // The calls as an Int32Array of their own (the colours' bits as they are).
    val take() {
        val copy = val::global("Int32Array")
                       .new_(val(emscripten::typed_memory_view(calls_.size(), calls_.data())));
        calls_.clear();
        return copy;
    }

  private:
    void add(int kind, int x, int y, TAlphaColor color) {
        calls_.insert(calls_.end(), {kind, x, y, static_cast<std::int32_t>(color)});
    }
    std::vector<std::int32_t> calls_;
};

class WebDesign {
  public:
    // Reads a design from the bytes of its file; `name` is the file's name (a folder in it is
    // dropped). An .xml document is unpacked first, in memory, and the design it carries is
    // named as loomgate-cli names it ("rose_FromXML.csd"). Throws the import's, the reader's or
    // the colour table's message as a JavaScript error.
    static WebDesign* open(const std::string& name, const std::string& bytes) {
        return Guarded([&] {
            auto opened = std::make_unique<WebDesign>();
            opened->name_ = std::filesystem::path(name).filename().string();
            std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                               bytes.size());
            XmlDesign unpacked;
            if (IsXmlDocument(opened->name_)) {
                unpacked = DecodeXmlDesign(data, kXmlDesignSuffix);
                opened->name_ = unpacked.fileName();
                data = unpacked.bytes;
            }
            opened->design_ = ReadDesignBytes(data, opened->model_, opened->pictures_);
            opened->model_.ffilename = opened->name_;
            BuildColorTable(opened->design_, opened->model_);
            CountColorUsage(opened->design_, opened->model_, opened->colors_);
            return opened.release();
        });
    }

    val info() const {
        val info = val::object();
        info.set("fileName", name_);
        info.set("footer", FooterText(name_, design_));
        info.set("title", model_.Title);
        info.set("width", design_.width);
        info.set("height", design_.height);
        info.set("usedColors", design_.usedColors);
        info.set("background", Hex(static_cast<TAlphaColor>(design_.bg)));
        info.set("backStitches", static_cast<int>(design_.BackStitches.size()));
        info.set("frenchKnots", static_cast<int>(design_.frenchKnots.size()));
        info.set("rhodes", static_cast<int>(design_.Rhodes.size()));
        const CrossSizeLimits limits = GetCrossSizeLimits(design_);
        val cross = val::object();
        cross.set("min", limits.min);
        cross.set("max", limits.max);
        cross.set("default", DefaultCrossSize(design_, limits));
        cross.set("quarterStitchesOrSimilar", limits.quarterStitchesOrSimilar);
        info.set("crossSize", cross);
        return info;
    }

    // The design picture's colours, 0xAARRGGBB: `cells` row by row (the background for an empty
    // cell, 0 for a colour the design does not list) and `quarters`, the quarter positions on a
    // lattice twice as wide and high (0 where a cell shows through); empty without quarters.
    val picture() const {
        std::vector<std::uint32_t> byIndex(65536, 0);
        for (const auto& [index, color] : design_.Colors)
            if (index >= -32768 && index <= 32767) byIndex[Slot(index)] = color.matchColor;
        const std::uint32_t background = 0xFF000000u | static_cast<std::uint32_t>(design_.bg);
        std::vector<std::uint32_t> cells;
        cells.reserve(design_.Pixels.size());
        for (std::int16_t v : design_.Pixels.values())
            cells.push_back(v == -1 ? background : byIndex[Slot(v)]);
        std::vector<std::uint32_t> quarters;
        const CellMap& q = design_.QuarterStitchesPixels;
        if (!q.empty()) {
            quarters.assign(static_cast<std::size_t>(design_.width) * 2 * design_.height * 2, 0);
            const std::int32_t columns = std::min(q.width(), 2 * design_.width);
            const std::int32_t rows = std::min(q.height(), 2 * design_.height);
            for (std::int32_t y = 0; y < rows; ++y)
                for (std::int32_t x = 0; x < columns; ++x) {
                    const std::int32_t v = q.at(x, y);
                    if (v != -1)
                        quarters[static_cast<std::size_t>(y) * 2 * design_.width + x] =
                            byIndex[Slot(v)];
                }
        }
        val out = val::object();
        out.set("width", design_.width);
        out.set("height", design_.height);
        out.set("cells", Uint32Copy(cells));
        out.set("quarters", Uint32Copy(quarters));
        return out;
    }

    // The colour table as the design page shows it, in its order.
    val colors() const {
        val rows = val::array();
        int index = 0;
        for (const TColorSymbols& entry : colors_) {
            const TColorInfo* color = model_.Colors.find(entry.Color);
            if (color == nullptr) continue;
            const ColorTableRow row = ColorTableRows(model_, {entry}).front();
            val item = val::object();
            item.set("color", Hex(color->matchColor));
            item.set("symbolCode", static_cast<int>(color->symbolCode));
            item.set("symbolColor", Hex(color->symbolColor));
            item.set("palette", row.palette);
            item.set("number", row.number);
            item.set("count", row.count);
            item.set("name", row.name);
            rows.set(index++, item);
        }
        return rows;
    }

    // Runs a generation (see docs/web.md for the options) and returns {summary, files}.
    val generate(const val& options) {
        return Guarded([&] { return run(options); });
    }

  private:
    val run(const val& options) {
        const TSettingsCore settings = SettingsFrom(options["settings"]);
        const TStitchFileFormat format = FormatFrom(options["format"]);
        const CrossSizeLimits limits = GetCrossSizeLimits(design_);
        double crossSize = DefaultCrossSize(design_, limits);
        if (options["crossSize"].isNumber()) {
            crossSize = options["crossSize"].as<double>();
            if (!(crossSize >= limits.min && crossSize <= limits.max))
                throw GenerationError(CrossSizeOutsideText("Cross size", crossSize, limits));
        }
        JefDateTime date = JefDateTimeForWriting();
        if (options["sourceDateEpoch"].isString()) {
            if (const auto fixed =
                    DateTimeFromSourceDateEpoch(options["sourceDateEpoch"].as<std::string>()))
                date = *fixed;
        }

        std::error_code ec;
        std::filesystem::remove_all(kRunFolder, ec);
        std::filesystem::create_directories(kRunFolder);
        std::filesystem::current_path(kRunFolder);

        // Named by the file name alone in the current folder, as `loomgate-cli NAME` run in the
        // design's folder names it: the summary then holds the same texts.
        const GenerationRequest request{.design = design_,
                                        .model = model_,
                                        .settings = settings,
                                        .format = format,
                                        .rotateLeft = options["rotateLeft"].isTrue(),
                                        .usedCrossSize = crossSize,
                                        .designPath = name_,
                                        .jefDate = date};

        const val onPieceStarted = options["onPieceStarted"];
        const val onProgress = options["onProgress"];
        const val onPieceSaved = options["onPieceSaved"];
        PreviewCalls preview;
        GenerationHooks hooks;
        // What the run's result would be if it stopped after the piece just saved.
        GenerationResult sofar;
        sofar.stopped = true;
        sofar.machineSpeed = EstimateMachineSpeed(settings.FMachineSpeed);
        if (onPieceStarted.typeOf().as<std::string>() == "function") {
            hooks.pieceStarted = [&](int k, int total) {
                sofar.total = total;
                onPieceStarted(k, total);
            };
        } else {
            hooks.pieceStarted = [&](int, int total) { sofar.total = total; };
        }
        if (onProgress.typeOf().as<std::string>() == "function")
            hooks.progress = [&](int percent) { onProgress(percent); };
        const bool tellPieces = onPieceSaved.typeOf().as<std::string>() == "function";
        if (tellPieces) hooks.preview = &preview;
        hooks.pieceSaved = [&](const PieceReport& piece) {
            AddPieceReport(sofar, piece);
            if (!tellPieces) return;
            val report = val::object();
            report.set("index", piece.rect.index);
            report.set("written", piece.written);
            report.set("files", FileList(piece));
            report.set("preview", preview.take());
            report.set("summaryIfStopped", RunSummaryJson(request, sofar));
            onPieceSaved(report);
        };

        const GenerationResult result = GenerateStitchFiles(request, hooks);
        val files = val::array();
        int n = 0;
        for (const PieceReport& piece : result.pieces) {
            if (!piece.written) continue;
            const val list = FileList(piece);
            const int count = list["length"].as<int>();
            for (int i = 0; i < count; ++i) files.set(n++, list[i]);
        }
        val out = val::object();
        out.set("summary", RunSummaryJson(request, result));
        out.set("resultText", result.resultText);
        out.set("files", files);
        return out;
    }

    // The names of a written piece's files in the run's folder.
    static val FileList(const PieceReport& piece) {
        val list = val::array();
        if (!piece.written) return list;
        int i = 0;
        for (const std::string* name : {&piece.stitchFile, &piece.colorDoc}) {
            if (!name->empty()) list.set(i++, std::string(kRunFolder) + "/" + *name);
        }
        return list;
    }

    static std::size_t Slot(std::int32_t index) {
        return static_cast<std::size_t>(std::clamp(index, -32768, 32767) + 32768);
    }
    static val Uint32Copy(const std::vector<std::uint32_t>& values) {
        return val::global("Uint32Array")
            .new_(val(emscripten::typed_memory_view(values.size(), values.data())));
    }

    std::string name_;
    cscFile design_;
    TStitch model_;
    ColorSymbolList colors_;
    DesignPictures pictures_;
};

std::string WriteSettings(const val& object) { return WriteSettingsText(SettingsFrom(object)); }

}  // namespace
}  // namespace loomgate

EMSCRIPTEN_BINDINGS(loomgate) {
    using namespace loomgate;
    emscripten::class_<WebDesign>("Design")
        .class_function("open", &WebDesign::open, emscripten::allow_raw_pointers())
        .function("info", &WebDesign::info)
        .function("picture", &WebDesign::picture)
        .function("colors", &WebDesign::colors)
        .function("generate", &WebDesign::generate);
    emscripten::constant("maxDesignFileBytes", static_cast<double>(kMaxDesignFileBytes));
    emscripten::function(
        "designTooLargeText",
        +[](double size) { return DesignTooLargeMessage(static_cast<std::uintmax_t>(size)); });
    emscripten::constant("maxXmlDocumentBytes", static_cast<double>(kMaxXmlDocumentBytes));
    emscripten::function(
        "xmlDocumentTooLargeText",
        +[](double size) { return XmlDocumentTooLargeMessage(static_cast<std::uintmax_t>(size)); });
    emscripten::function("settingsText", &WriteSettings);
}
