// The worksheet of a run: one printable PDF with an overview of the design (picture with the
// piece map, totals, threads) and a sheet per piece: its file, size, hoop, centre, neighbours
// and thread sequence beside its placement template at full size (its cell, the outline of what
// its stitch file sews, the centre crosshair, an arrow to the top of the hoop, its number and
// cutting-frame line over the design drawn faintly) with two 100 mm scale bars. Where a piece's
// template is too big to share its page, the piece pages come without and the templates follow,
// tiled over as many pages as needed with overlap strips and join marks, or packed whole several
// to a page where that takes fewer. request.settings.FWorksheetPages leaves the templates out or
// gives them alone. The PDF asks viewers to print it at actual size.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <string>

#include "core/run/generation_run.h"
#include "core/util/atomic_file.h"
#include "qt/translation/text_translator.h"

namespace loomgate {

// The page margin and the band at the top of a template page (title, page coordinates,
// scale bar), in millimetres. A template page shows the design from its top-left corner
// (less the cutting-frame distance) in the area below the band, inside the margins.
inline constexpr double kWorksheetMarginMm = 12.0;
inline constexpr double kTemplateHeaderMm = 33.0;
// Neighbouring template pages overlap by a strip this wide, with alignment marks of
// kAlignmentMarkRgb every kAlignmentMarkSpacingMm along it at the same design coordinates on
// both pages: one page is laid over the other, marks on marks, instead of being cut exactly.
inline constexpr double kTemplateOverlapMm = 10.0;
inline constexpr double kAlignmentMarkSpacingMm = 50.0;
inline constexpr unsigned kAlignmentMarkRgb = 0xE07000;
// The scale bars: two solid bars of this colour, 100 mm long and kScaleBarWidthMm wide, at the
// top left of every template page: one across the page in the band above the templates, one
// down the page in the left margin, kVerticalBarGapMm left of the templates' area. The crosshair of
// each piece's centre has a ring of kTemplateCentreRgb around it, the arrow to the top of the hoop
// is filled with kTemplateArrowRgb; nothing else on a template page has these colours.
inline constexpr unsigned kScaleBarRgb = 0xFF0000;
inline constexpr unsigned kTemplateCentreRgb = 0x0000FF;
inline constexpr unsigned kTemplateArrowRgb = 0x00A000;
// The outline of the area each piece's stitch file covers; the design picture under the
// templates is drawn at this opacity (so light that none of its pixels has a colour above).
inline constexpr unsigned kStitchedAreaRgb = 0x7000A0;
inline constexpr double kStitchedAreaLineMm = 0.35;
inline constexpr double kTemplatePictureOpacity = 0.25;
inline constexpr double kScaleBarLengthMm = 100.0;
inline constexpr double kScaleBarWidthMm = 4.0;
inline constexpr double kVerticalBarGapMm = 4.0;

// The start of the message of a worksheet that could not be written (the reason follows).
inline constexpr const char* kWorksheetFailedText = "Cannot write the worksheet";
inline constexpr const char* kWorksheetOutOfMemoryText = "Not enough memory to write the worksheet";

// Qt's PDF writer puts the fonts of a document in the order of a hash table, which differs from
// one process to the next unless the hash seed is fixed: programs that write worksheets call this
// first thing, before any hash table exists.
void MakeWorksheetsDeterministic();

// The worksheet's texts in the user's language: base text -> text shown (a base text without
// entry is shown as it is). Made on the thread that owns the translator, read on the run's.
using WorksheetTexts = QHash<QString, QString>;

// Every base text the worksheet shows.
QStringList WorksheetBaseTexts();
WorksheetTexts TranslateWorksheetTexts(const TextTranslator& translate);

// The PDF of a finished run on the paper of request.settings.FPaperSize. The date printed and
// written into the document's information is request.jefDate (the run's date).
QByteArray BuildWorksheet(const GenerationRequest& request, const GenerationResult& result,
                          const WorksheetTexts& texts);

// Writes the worksheet to WorksheetFileName(request) under a temporary name, renamed into place,
// and returns its path. Throws GenerationError when that name is the design file itself, and
// FileSaveError when it cannot be written (nothing of it is left behind then).
std::string WriteWorksheet(const GenerationRequest& request, const GenerationResult& result,
                           const WorksheetTexts& texts, TemporaryFiles* temporaryFiles = nullptr);

}  // namespace loomgate
