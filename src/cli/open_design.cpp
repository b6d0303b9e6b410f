/*
 * Opens a design for the command line. An .xml document, recognised by its suffix in any case, is
 * first unpacked beside itself under the "_FromXML" suffix. The design file is then read into the
 * model and pictures, its colour table is built and the colours' usage is counted.
 */
#include <QFileInfo>
#include <QString>

#include "cli/commands.h"
#include "core/design/color_usage.h"
#include "qt/design/xml_import.h"

namespace loomgate::cli {

namespace {

bool IsXmlDocument(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).suffix().compare("xml", Qt::CaseInsensitive) ==
           0;
}

std::string UnpackXmlDesign(const std::string& xmlPath) {
    const QString path = QString::fromStdString(xmlPath);
    return ImportXmlDesign(path, QFileInfo(path).absolutePath(), "_FromXML").toStdString();
}

}  // namespace

OpenedDesign OpenDesign(const std::string& path) {
    OpenedDesign opened;
    // From here on the model's file name and every read use the unpacked file's path, not the .xml
    // document's.
    opened.path = IsXmlDocument(path) ? UnpackXmlDesign(path) : path;
    opened.model.ffilename = opened.path;
    opened.design = ReadDesignFile(opened.path, opened.model, opened.pictures);
    BuildColorTable(opened.design, opened.model);
    CountColorUsage(opened.design, opened.model, opened.colors);
    return opened;
}

}  // namespace loomgate::cli
