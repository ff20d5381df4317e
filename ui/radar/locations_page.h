#pragma once

#include "platform/locations_file.h"

#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QToolButton;
class QTreeWidget;

// The "Локации" page of the main window: named map positions in the order they were added or read,
// a double click jumps to one. The list lives in Locations.xml, read when the main window is made
// and written whole when it is freed.
class TLocationsPage : public QWidget {
    Q_OBJECT

public:
    struct THooks {
        // The view centre, for a new location.
        std::function<QPoint()> ViewPosition;
        // Moves the view (ignored outside the map).
        std::function<void(uint16_t AX, uint16_t AY)> SetViewPosition;
    };

    TLocationsPage(QWidget* AParent, THooks AHooks);

    // Clears the list, then reads the file. A malformed file is moved aside with a warning that
    // names it, and the list stays empty: the next write would otherwise replace it.
    void ReadLocations(const QString& AFileName);
    // Raises std::runtime_error when the file cannot be written.
    void WriteLocations(const QString& AFileName) const;

    std::vector<TLocation> Locations() const;
    void AddLocation(const TLocation& ALocation);

    void btnAddLocationClick();
    void btnDeleteLocationClick();
    void btnClearLocationsClick();
    void vstLocationsDblClick();

    QTreeWidget* vstLocations;
    QToolButton* btnAddLocation;
    QToolButton* btnDeleteLocation;
    QToolButton* btnClearLocations;

private:
    THooks FHooks;
};
