/*
 * Reads and writes a list of named X/Y points as XML. Read gathers them in a local list and hands
 * it over only when the whole document parsed and its root is "Locations"; a malformed file is
 * renamed through SetFileAside and reported in the result. Write builds the document in a
 * QSaveFile and reports failure by throwing instead.
 */
#include "platform/locations_file.h"

#include "platform/cp1251.h"
#include "platform/file_set_aside.h"
#include "platform/integer_text.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <stdexcept>

namespace {

const QString kRoot = QStringLiteral("Locations");
const QString kLocation = QStringLiteral("Location");
const QString kName = QStringLiteral("Name");
const QString kX = QStringLiteral("X");
const QString kY = QStringLiteral("Y");

// Encoding drops the characters Windows-1251 lacks, so the way back yields the name without them.
// Read and Write both use it, so names follow one rule in either direction.
QString throughCP1251(const QString& AText) {
    return CP1251ToUTF8(UTF8ToCP1251(AText));
}

uint16_t coordinate(const QXmlStreamAttributes& AAttributes, const QString& AName) {
    // A missing or unreadable number counts as 0, and others keep their low 16 bits: "65537"
    // becomes 1 and "-1" becomes 65535.
    return uint16_t(uint32_t(ParseInteger(AAttributes.value(AName)).value_or(0)) & 0xFFFF);
}

} // namespace

TLocationsFile::TReadResult TLocationsFile::Read(const QString& AFileName) {
    TReadResult result;
    QFile file(AFileName);
    // A missing file is no error: the list is simply empty.
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.Error = QStringLiteral("%1: %2").arg(AFileName, file.errorString());
        return result;
    }

    QXmlStreamReader reader(&file);
    std::vector<TLocation> locations;
    bool rootSeen = false;
    bool ours = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!rootSeen) {
            rootSeen = true;
            ours = reader.name() == kRoot;
            // The loop still runs to the document's end, so damage is noticed under a foreign root
            // as well. A well-formed file of that kind gives an empty list, no error, and stays
            // where it is.
            if (!ours)
                reader.skipCurrentElement();
            continue;
        }
        // A child of the root: only "Location" counts, and nothing inside any child.
        if (reader.name() == kLocation) {
            const QXmlStreamAttributes attributes = reader.attributes();
            locations.push_back({coordinate(attributes, kX), coordinate(attributes, kY),
                                 throughCP1251(attributes.value(kName).toString())});
        }
        // Consumes the child with all its contents, so the next start element is again a child of
        // the root. The attributes must be read before this.
        reader.skipCurrentElement();
    }
    // The whole document must be well-formed, also past the part that was read.
    if (reader.hasError() || !rootSeen) {
        // Closed before the rename, which Windows can refuse while the file is open.
        file.close();
        result.Error = QStringLiteral("%1, line %2: %3")
                           .arg(AFileName)
                           .arg(reader.lineNumber())
                           .arg(rootSeen ? reader.errorString() : QStringLiteral("no root element"));
        result.SetAsideFileName = SetFileAside(AFileName);
        return result;
    }
    if (ours)
        result.Locations = std::move(locations);
    return result;
}

void TLocationsFile::Write(const QString& AFileName, const std::vector<TLocation>& ALocations) {
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(AFileName, file.errorString()).toStdString());
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(kRoot);
    for (const TLocation& location : ALocations) {
        writer.writeStartElement(kLocation);
        writer.writeAttribute(kName, throughCP1251(location.Name));
        writer.writeAttribute(kX, QString::number(location.X));
        writer.writeAttribute(kY, QString::number(location.Y));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    // A writer error skips commit, and without commit QSaveFile leaves the previous file in place.
    if (writer.hasError() || !file.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(AFileName, file.errorString()).toStdString());
}
