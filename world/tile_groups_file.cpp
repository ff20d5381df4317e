#include "world/tile_groups_file.h"

#include "platform/ascii_case.h"
#include "platform/cp1251.h"
#include "platform/integer_text.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <optional>

namespace {

const QString kGroupElement = QStringLiteral("genericnode");
const QString kDefaultName = QStringLiteral("NoName");
constexpr int32_t kFirstStaticID = 0x4000;

// The list id of a tile element, or nothing for other elements and invalid ids.
std::optional<int32_t> tileListID(const QXmlStreamReader& AReader) {
    const QStringView name = AReader.name();
    const bool terrain = SameIgnoringAsciiCase(name, u"tile") || SameIgnoringAsciiCase(name, u"land");
    const bool item = SameIgnoringAsciiCase(name, u"item");
    if (!terrain && !item)
        return std::nullopt;
    std::optional<int32_t> id;
    bool present = false;
    for (const QXmlStreamAttribute& attribute : AReader.attributes())
        if (SameIgnoringAsciiCase(attribute.name(), u"id")) {
            present = true;
            id = ParseInteger(attribute.value());
        }
    if (!present || !id)
        return std::nullopt;
    return item ? int32_t(uint32_t(*id) + uint32_t(kFirstStaticID)) : *id;
}

TTileGroupNode groupOf(const QXmlStreamReader& AReader) {
    TTileGroupNode group;
    group.Name = kDefaultName;
    // In document order, so that of two spellings of one name the last counts.
    for (const QXmlStreamAttribute& attribute : AReader.attributes()) {
        if (SameIgnoringAsciiCase(attribute.name(), u"name"))
            group.Name = CP1251ToUTF8(UTF8ToCP1251(attribute.value()));
        else if (SameIgnoringAsciiCase(attribute.name(), u"nodes"))
            group.Info.Nodes = TileGroupDepth(attribute.value().toString());
    }
    return group;
}

[[noreturn]] void fail(const QXmlStreamReader& AReader) {
    throw TTileGroupsError(AReader.errorString(), AReader.lineNumber(), AReader.columnNumber());
}

} // namespace

TTileGroupsError::TTileGroupsError(const QString& AMessage, qint64 ALine, qint64 AColumn)
    : std::runtime_error(
          QStringLiteral("%1 (line %2, column %3)").arg(AMessage).arg(ALine).arg(AColumn).toStdString()),
      Message(AMessage), Line(ALine), Column(AColumn) {}

uint16_t TileGroupDepth(const QString& AText) {
    const std::optional<int32_t> depth = ParseInteger(AText);
    if (!depth || (*depth < 0 && *depth != -1))
        return 0;
    return uint16_t(uint32_t(*depth) & 0xFFFFu);
}

std::vector<TTileGroupNode> ReadTileGroups(QIODevice& ADevice) {
    QXmlStreamReader reader(&ADevice);
    std::vector<TTileGroupNode> groups;
    // The groups being read, from the outermost. Every other element is skipped whole, so each
    // start element met here lies directly under the root or under the innermost open group.
    std::vector<TTileGroupNode*> open;
    bool inRoot = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (!inRoot) {
                inRoot = true;
                continue;
            }
            TTileGroupNode* parent = open.empty() ? nullptr : open.back();
            if (SameIgnoringAsciiCase(reader.name(), kGroupElement) &&
                open.size() < size_t(kMaxTileGroupDepth)) {
                // Appending moves only the new group's siblings, none of which is open.
                std::vector<TTileGroupNode>& siblings = parent ? parent->Children : groups;
                siblings.push_back(groupOf(reader));
                open.push_back(&siblings.back());
                continue;
            }
            if (parent)
                if (const std::optional<int32_t> id = tileListID(reader))
                    parent->Info.Tiles.push_back(*id);
            reader.skipCurrentElement();
        } else if (token == QXmlStreamReader::EndElement && !open.empty()) {
            open.back()->Info.Count = int32_t(open.back()->Info.Tiles.size());
            open.pop_back();
        }
    }
    if (reader.hasError())
        fail(reader);
    return groups;
}
