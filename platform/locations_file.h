#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// One saved map position: a cell and the name the user gave it.
struct TLocation {
    uint16_t X = 0;
    uint16_t Y = 0;
    QString Name;
    bool operator==(const TLocation&) const = default;
};

// "Locations.xml": a root element "Locations" with one element "Location" per saved position,
// carrying the attributes Name, X and Y in list order. Names pass through Windows-1251 both ways,
// so characters it cannot represent are lost, as in every file the program shares names through.
class TLocationsFile {
public:
    struct TReadResult {
        std::vector<TLocation> Locations;
        // Set when the file was not well-formed XML: why, and where it lies now (empty when it could
        // not be moved aside).
        QString Error;
        QString SetAsideFileName;
    };

    // A missing file or a root of another name gives an empty list. X and Y are read with the
    // program's integer syntax, their low 16 bits kept; what does not parse is 0. A file that is
    // not well-formed is moved aside, so that the next write cannot destroy it, and gives an empty
    // list.
    static TReadResult Read(const QString& AFileName);
    // Replaces the file as a whole, also for an empty list; raises std::runtime_error on failure.
    static void Write(const QString& AFileName, const std::vector<TLocation>& ALocations);
};
