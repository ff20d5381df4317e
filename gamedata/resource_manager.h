#pragma once

#include "platform/enhanced_memory_stream.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// The program's own packed resource file (pictures and font metrics). Layout, little-endian: a
// signed 32-bit count, that many unsigned 32-bit absolute offsets, and at each offset an unsigned
// 32-bit size followed by the resource's bytes. Resources are read on demand with positioned reads;
// the one read last is kept in memory.
class TResourceManager {
public:
    // Opens the file read-only and reads its table. Raises EDataFileError when the file cannot be
    // opened or its count is negative or larger than the file can hold.
    explicit TResourceManager(const QString& AFileName);
    TResourceManager(const TResourceManager&) = delete;
    TResourceManager& operator=(const TResourceManager&) = delete;
    ~TResourceManager();

    // The resource AIndex, positioned at 0. The stream belongs to the manager and stays valid until
    // a different resource is asked for. A number outside 0 .. Count - 1 gives an empty stream; a
    // resource cut short by the end of the file holds the bytes that are there.
    TEnhancedMemoryStream& GetResource(int32_t AIndex);

    std::unique_ptr<QFile> FileStream;
    int32_t Count = 0;
    std::vector<uint32_t> Offsets;
    int32_t CurrentResource = -1;
    std::unique_ptr<TEnhancedMemoryStream> ResourceStream;

private:
    std::unique_ptr<TEnhancedMemoryStream> ReadResource(uint32_t AOffset);
};

// The program's resource file, open for the whole run.
extern std::unique_ptr<TResourceManager> ResourceManager;

// Opens AFileName as ResourceManager; on failure raises and leaves ResourceManager empty.
void InitializeResourceManager(const QString& AFileName);
void FinalizeResourceManager();

// AExecutablePath with the extension of its file name replaced by ".dat", or ".dat" appended when
// the file name has none.
QString ResourceFilePathFor(const QString& AExecutablePath);
// The resource file beside the running executable; needs the application object.
QString ProgramResourceFilePath();
