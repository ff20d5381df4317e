#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

// "RandomPresets.xml" held whole in memory: a root ("RandomPresets" when made here) with "Preset"
// elements named by their "Name", each holding "Tile" elements whose "ID" is a list id. Whatever
// else the file holds is kept and written back. Presets are named to the user by a key that
// stays valid until the preset is removed or the document read again.
class TRandomPresetsDocument {
public:
    enum class TReadResult { NoFile, Read, SetAside };

    struct TPreset {
        int Key;
        QString Name;
    };

    TRandomPresetsDocument();

    // Reads AFileName; without a file a new document is started. A file that cannot be read or
    // parsed is moved aside (see SetFileAside) and a new document started: the file is written
    // again at the end of every login, which would replace it.
    TReadResult Read(const QString& AFileName);
    // The name the damaged file was moved to (empty when it could not be moved), and why it was
    // rejected, after Read gave SetAside.
    const QString& SetAsideFileName() const { return FSetAsideFileName; }
    const QString& ReadError() const { return FReadError; }

    // The root's children named exactly "Preset", in document order.
    const std::vector<TPreset>& Presets() const { return FPresets; }
    // The first child element of the root whose "Name" equals AName ignoring the case of ASCII
    // letters, whatever its own name; -1 for none. Such an element gets a key here.
    int FindPresetNode(const QString& AName);
    // The preset's "Tile" entries whose "ID" is an integer from 0 to AMaxListID, in order.
    std::vector<int32_t> TileIds(int AKey, int32_t AMaxListID) const;
    // Stores AIds as the preset named AName: an existing preset found by FindPresetNode loses its
    // entries and keeps the name as stored; otherwise a new "Preset" is appended. Returns its key;
    // ACreated tells which.
    int SavePreset(const QString& AName, const std::vector<int32_t>& AIds, bool& ACreated);
    void RemovePreset(int AKey);
    QString NameOf(int AKey) const;

    // Writes the whole document through a temporary file that replaces AFileName only once it is
    // complete. Throws std::runtime_error naming the file when that fails.
    void Write(const QString& AFileName) const;

    // A name as the file keeps it: the characters that Windows-1251 cannot represent dropped.
    static QString StoredName(const QString& AName);

private:
    void Reset();
    int KeyOf(const QDomElement& AElement);

    QDomDocument FDocument;
    std::vector<TPreset> FPresets;
    std::map<int, QDomElement> FElements;
    int FNextKey = 1;
    QString FSetAsideFileName;
    QString FReadError;
};
