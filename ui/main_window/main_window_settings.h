#pragma once

#include "platform/prop_storage.h"

#include <QRect>
#include <functional>
#include <vector>

class QMainWindow;
class TfrmMainComponents;

// The main window's stored settings: the list of 27 properties that its property storage keeps,
// and their way between the storage and the components and the window's frame.
class TMainWindowSettings {
public:
    // Lists the properties with the storage; all three outlive this object.
    TMainWindowSettings(QMainWindow& AWindow, TfrmMainComponents& AComponents, TPropStorage& AStorage);

    // Reads the file and applies its values, the window's place before its state. False when the
    // storage is switched off, which applies nothing.
    bool Restore();
    // Collects the values and writes the file, only when they were restored before; a failed
    // write is logged and shown.
    void Save();

private:
    struct TStoredProperty {
        const char* Name;
        TPropValue Default;
        std::function<TPropValue()> Read;
        std::function<void(const TPropValue&)> Write;
    };

    QMainWindow& FWindow;
    TPropStorage& FStorage;
    std::vector<TStoredProperty> FProperties;
    // The window's place and state are collected while the values are applied, then set together.
    QRect FRestoredGeometry;
    Qt::WindowStates FRestoredWindowState;
};
