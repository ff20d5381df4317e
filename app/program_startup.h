#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <memory>

class TNetworkFrontEnd;
class TTcpClient;

// The application name that the per-user configuration folder is formed from.
QString GetProductAppName();

// What start-up builds the connection module from; the program uses the real windows and socket.
struct TStartupParts {
    std::function<std::unique_ptr<TNetworkFrontEnd>()> CreateFrontEnd;
    std::function<std::unique_ptr<TTcpClient>()> CreateClient;
    QString ResourceFile;
};
TStartupParts DefaultStartupParts();

// The program's main block: makes the toolkit's application object, then runs the program.
int ProgramStartup(int argc, char** argv);

// Brings the modules up in order, runs the first login and the message loop, and tears everything
// down in reverse order. Returns the process exit code.
int RunProgram(QCoreApplication& AApplication, const TStartupParts& AParts);
