/*
 * Keeps a list of named presets, each a set of tile IDs, in a DOM document that is edited in place
 * and written back whole. Read replaces the document and fills FPresets, the list of keys and
 * names. Callers refer to an element by an integer key, which KeyOf assigns and FElements maps
 * back to the element. SavePreset and RemovePreset have to keep the document, FElements and
 * FPresets in step.
 */
#include "platform/random_presets_document.h"

#include "platform/ascii_case.h"
#include "platform/cp1251.h"
#include "platform/file_set_aside.h"
#include "platform/integer_text.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace {

const QString kRootName = QStringLiteral("RandomPresets");
const QString kPresetName = QStringLiteral("Preset");
const QString kTileName = QStringLiteral("Tile");
const QString kNameAttribute = QStringLiteral("Name");
const QString kIDAttribute = QStringLiteral("ID");

} // namespace

TRandomPresetsDocument::TRandomPresetsDocument() {
    Reset();
}

// The round trip gives a name the form it has after being stored, so that names from callers and
// from the file compare alike.
QString TRandomPresetsDocument::StoredName(const QString& AName) {
    return CP1251ToUTF8(UTF8ToCP1251(AName));
}

// FNextKey is left as it is, so a key from before the reset is not handed out again for another
// element.
void TRandomPresetsDocument::Reset() {
    FDocument = QDomDocument();
    FDocument.appendChild(FDocument.createElement(kRootName));
    FPresets.clear();
    FElements.clear();
}

TRandomPresetsDocument::TReadResult TRandomPresetsDocument::Read(const QString& AFileName) {
    Reset();
    FSetAsideFileName.clear();
    FReadError.clear();
    QFile file(AFileName);
    if (!file.exists())
        return TReadResult::NoFile;
    // Parsed into a local document, so that a failure leaves the empty one from Reset in use.
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly)) {
        FReadError = file.errorString();
    } else {
        QString message;
        int line = 0;
        int column = 0;
        if (!document.setContent(&file, &message, &line, &column))
            FReadError = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        else if (document.documentElement().isNull())
            FReadError = QStringLiteral("no root element");
    }
    // Closed before the rename below, because Windows can refuse to rename an open file.
    file.close();
    if (!FReadError.isEmpty()) {
        FSetAsideFileName = SetFileAside(AFileName);
        return TReadResult::SetAside;
    }
    FDocument = document;
    for (QDomElement child = FDocument.documentElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        if (child.tagName() == kPresetName)
            FPresets.push_back({KeyOf(child), StoredName(child.attribute(kNameAttribute))});
    return TReadResult::Read;
}

int TRandomPresetsDocument::KeyOf(const QDomElement& AElement) {
    // QDomElement compares by node identity, not content, so two presets with equal names and
    // tiles still get separate keys.
    for (const auto& [key, element] : FElements)
        if (element == AElement)
            return key;
    const int key = FNextKey++;
    FElements.emplace(key, AElement);
    return key;
}

// Returns the first match in document order, ignoring ASCII case, or -1.
int TRandomPresetsDocument::FindPresetNode(const QString& AName) {
    for (QDomElement child = FDocument.documentElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        if (SameIgnoringAsciiCase(StoredName(child.attribute(kNameAttribute)), AName))
            return KeyOf(child);
    return -1;
}

// Entries that do not parse or lie outside 0 to AMaxListID are left out of the result but stay in
// the document: with a maximum of 63, the IDs "5", "x" and "70" give only 5.
std::vector<int32_t> TRandomPresetsDocument::TileIds(int AKey, int32_t AMaxListID) const {
    std::vector<int32_t> ids;
    const auto found = FElements.find(AKey);
    if (found == FElements.end())
        return ids;
    for (QDomElement tile = found->second.firstChildElement(); !tile.isNull();
         tile = tile.nextSiblingElement())
        if (tile.tagName() == kTileName)
            if (const std::optional<int32_t> id = ParseInteger(tile.attribute(kIDAttribute));
                id && *id >= 0 && *id <= AMaxListID)
                ids.push_back(*id);
    return ids;
}

int TRandomPresetsDocument::SavePreset(const QString& AName, const std::vector<int32_t>& AIds,
                                       bool& ACreated) {
    int key = FindPresetNode(AName);
    ACreated = key < 0;
    QDomElement preset;
    if (ACreated) {
        preset = FDocument.createElement(kPresetName);
        preset.setAttribute(kNameAttribute, StoredName(AName));
        FDocument.documentElement().appendChild(preset);
        key = KeyOf(preset);
        FPresets.push_back({key, StoredName(AName)});
    } else {
        preset = FElements.at(key);
        // Only the children go; the element stays, so its key, its stored name and its place in
        // the file remain valid.
        while (!preset.firstChild().isNull())
            preset.removeChild(preset.firstChild());
    }
    for (const int32_t id : AIds) {
        QDomElement tile = FDocument.createElement(kTileName);
        tile.setAttribute(kIDAttribute, QString::number(id));
        preset.appendChild(tile);
    }
    return key;
}

void TRandomPresetsDocument::RemovePreset(int AKey) {
    const auto found = FElements.find(AKey);
    if (found == FElements.end())
        return;
    QDomNode parent = found->second.parentNode();
    // Must precede the erase, which destroys the element handle that found refers to.
    parent.removeChild(found->second);
    FElements.erase(found);
    std::erase_if(FPresets, [AKey](const TPreset& APreset) { return APreset.Key == AKey; });
}

QString TRandomPresetsDocument::NameOf(int AKey) const {
    const auto found = FElements.find(AKey);
    return found == FElements.end() ? QString() : StoredName(found->second.attribute(kNameAttribute));
}

void TRandomPresetsDocument::Write(const QString& AFileName) const {
    QSaveFile file(AFileName);
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray bytes = FDocument.toByteArray(2);
        // A short write skips the commit, so the existing file survives and the exception below
        // reports the error.
        if (file.write(bytes) == bytes.size() && file.commit())
            return;
    }
    throw std::runtime_error(
        QStringLiteral("cannot write \"%1\": %2").arg(AFileName, file.errorString()).toStdString());
}
