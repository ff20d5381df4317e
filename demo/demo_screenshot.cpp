// Takes the README's picture: runs the program's own start-up against a running demo map server,
// fills in and confirms the real login dialog, waits until the map view around the place where
// the server opened the view is drawn, and saves the main window as a PNG.
#include "app/app_front_end.h"
#include "app/program_startup.h"
#include "gamedata/game_resource_manager.h"
#include "ui/common/application.h"
#include "ui/login/frm_login.h"
#include "ui/main_window/frm_main.h"
#include "ui/main_window/frm_main_components.h"
#include "ui/map_view/game_window_view.h"
#include "world/landscape.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The picture in 256 colours, so that the committed file stays small: a median cut over the
// picture's colours at 5 bits a channel, each colour shown as the mean of its box.
QImage withPalette(const QImage& AImage) {
    const QImage image = AImage.convertToFormat(QImage::Format_RGB32);
    // Red lands in bits 10 to 14, green in 5 to 9 and blue in 0 to 4, so keys run from 0 to 32767:
    // (255, 128, 8) gives 31, 16 and 1, which is key 32257.
    const auto key = [](QRgb AColor) {
        return (qRed(AColor) >> 3) << 10 | (qGreen(AColor) >> 3) << 5 | qBlue(AColor) >> 3;
    };
    std::vector<uint32_t> counts(32768);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[size_t(key(image.pixel(x, y)))];
    // Keys holds distinct colours, and Count is the number of pixels that have them; each split
    // must keep the two in step, since both the score and the cut point rely on Count.
    struct Box {
        std::vector<int> Keys;
        uint64_t Count = 0;
    };
    const auto channel = [](int AKey, int AChannel) { return (AKey >> (10 - 5 * AChannel)) & 31; };
    std::vector<Box> boxes(1);
    for (int k = 0; k < 32768; ++k)
        if (counts[size_t(k)]) {
            boxes[0].Keys.push_back(k);
            boxes[0].Count += counts[size_t(k)];
        }
    // A round adds one box, up to the 256 entries that an 8-bit index can reach.
    while (boxes.size() < 256) {
        // Split the box whose widest channel, weighted by its pixels, is largest.
        int best = -1, bestChannel = 0;
        double bestScore = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            // A box of one colour cannot be split. Two distinct keys differ in at least one
            // channel, so a larger box with pixels scores above zero.
            if (boxes[b].Keys.size() < 2)
                continue;
            for (int c = 0; c < 3; ++c) {
                int low = 31, high = 0;
                for (int k : boxes[b].Keys) {
                    low = std::min(low, channel(k, c));
                    high = std::max(high, channel(k, c));
                }
                // The square root keeps sheer pixel count from deciding alone: a range of 10 over
                // 10000 pixels scores 1000, a range of 31 over 100 pixels scores 310.
                const double score = double(high - low) * std::sqrt(double(boxes[b].Count));
                if (score > bestScore) {
                    bestScore = score;
                    best = int(b);
                    bestChannel = c;
                }
            }
        }
        // No box can be split further, so each colour already has its own palette entry.
        if (best < 0)
            break;
        // This reference points into the vector and may dangle after the push_back below, so the
        // lower half is finished before the upper one is added.
        Box& box = boxes[size_t(best)];
        std::sort(box.Keys.begin(), box.Keys.end(),
                  [&](int A, int B) { return channel(A, bestChannel) < channel(B, bestChannel); });
        uint64_t seen = 0;
        size_t cut = 0;
        // Both halves get at least one key: the first is taken even if it holds most of the
        // pixels, and the last is left. With counts 2, 3, 4, 1 the half is 5, so the cut falls
        // after the second key, with 5 pixels on each side.
        while (cut + 1 < box.Keys.size() &&
               (cut == 0 || seen + counts[size_t(box.Keys[cut])] <= box.Count / 2))
            seen += counts[size_t(box.Keys[cut++])];
        Box upper;
        upper.Keys.assign(box.Keys.begin() + long(cut), box.Keys.end());
        box.Keys.resize(cut);
        box.Count = seen;
        for (int k : upper.Keys)
            upper.Count += counts[size_t(k)];
        boxes.push_back(std::move(upper));
    }
    std::vector<uint8_t> index(32768);
    QVector<QRgb> palette;
    for (size_t b = 0; b < boxes.size(); ++b) {
        double r = 0, g = 0, bl = 0;
        for (int k : boxes[b].Keys) {
            // A key stands for eight values a channel, and adding 4 takes their middle: 0 becomes
            // 4 and 31 becomes 252. Weighting by pixels pulls the mean towards the frequent
            // colours.
            const double weight = counts[size_t(k)];
            r += weight * (channel(k, 0) * 8 + 4);
            g += weight * (channel(k, 1) * 8 + 4);
            bl += weight * (channel(k, 2) * 8 + 4);
            index[size_t(k)] = uint8_t(b);
        }
        // An empty picture leaves the first box without pixels; the floor of 1 avoids dividing by
        // zero.
        const double n = std::max<double>(1, double(boxes[b].Count));
        palette << qRgb(int(r / n), int(g / n), int(bl / n));
    }
    QImage result(image.size(), QImage::Format_Indexed8);
    result.setColorTable(palette);
    for (int y = 0; y < image.height(); ++y) {
        // Each row is fetched anew because image rows can be padded beyond their width.
        uchar* line = result.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            line[x] = index[size_t(key(image.pixel(x, y)))];
    }
    return result;
}

// Copies of this share the Result pointer, so the variable it points to must outlive the front
// end.
struct Options {
    TLoginInput Login;
    QString Output;
    QSize WindowSize;
    int* Result = nullptr;
};

// Works as a chain of single-shot timers on the event loop: the login hook queues the filling of
// the dialog, showing the main window starts the clock and the first poll, and Poll queues itself
// again until it ends the run through Finish.
class ScreenshotFrontEnd : public TAppFrontEnd {
public:
    explicit ScreenshotFrontEnd(const Options& AOptions) : FOptions(AOptions) {}

    bool ExecLoginDialog(TLoginInput& AInput) override {
        // One login; when it ends the program ends too.
        if (FLoginShown)
            return false;
        FLoginShown = true;
        // Queued before the base call, which returns only with the dialog's answer; the timer
        // fires once an event loop runs, when there is a dialog to fill.
        QTimer::singleShot(0, [this] { FillLoginDialog(); });
        return TAppFrontEnd::ExecLoginDialog(AInput);
    }

    void ShowMainWindow() override {
        TAppFrontEnd::ShowMainWindow();
        auto* window = qobject_cast<TfrmMain*>(MainWindow());
        if (!window)
            return;
        // A maximised or full-screen state is left first, so that the requested size can take
        // effect.
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(QRect(QPoint(0, 0), FOptions.WindowSize));
        // The limits of 3 and 20 seconds in Poll count from here, not from the login.
        FClock.start();
        QTimer::singleShot(200, [this] { Poll(); });
    }

private:
    void FillLoginDialog() {
        auto* dialog = qobject_cast<TfrmLogin*>(LoginDialog());
        if (!dialog)
            return;
        dialog->edHost->setText(FOptions.Login.Host);
        dialog->edPort->setValue(FOptions.Login.Port);
        dialog->edUsername->setText(FOptions.Login.Username);
        dialog->edPassword->setText(FOptions.Login.Password);
        dialog->edData->setText(FOptions.Login.DataDir);
        // Clicked last, once all five fields hold their values.
        dialog->btnOK->click();
    }

    // The server moves the view after the login; once the view has left the map's corner and
    // every block in its range has arrived, two more frames are drawn and the window is saved.
    void Poll() {
        auto* window = qobject_cast<TfrmMain*>(MainWindow());
        if (!window)
            return;
        // Tested before everything else, so that a view that never moves or blocks that never
        // arrive still end the run, with result 1.
        if (FClock.elapsed() > 20000) {
            std::fprintf(stderr, "the view was not drawn in time\n");
            Finish(window, 1);
            return;
        }
        const bool moved = window->edX->value() != 0 || window->edY->value() != 0;
        if (!moved && !FTypedPosition && FClock.elapsed() > 3000) {
            // A client that does not follow the server's position yet: go to the middle of the
            // map, where the demo opens, through the go-to fields as a user would.
            std::fprintf(stderr, "the view stayed at (0, 0); going to the middle of the map by hand\n");
            // Set before the attempt, so the position is typed at most once. On a map 512 cells
            // wide, X becomes 256.
            FTypedPosition = true;
            auto* landscape = GameResources ? GameResources->LandscapeAs<TLandscape>() : nullptr;
            if (landscape) {
                window->edX->setValue(landscape->CellWidth() / 2);
                window->edY->setValue(landscape->CellHeight() / 2);
                window->btnGoTo->click();
            }
        }
        // The position was read before any typing above, so a poll that has just typed it still
        // waits for another round.
        if (!moved || !ViewBlocksCached(*window)) {
            QTimer::singleShot(100, [this] { Poll(); });
            return;
        }
        // The first two complete polls each ask for a repaint and wait 300 ms; the third saves, at
        // least 600 ms after the view was first found complete.
        if (++FSettledPolls < 3) {
            window->oglGameWindow->update();
            QTimer::singleShot(300, [this] { Poll(); });
            return;
        }
        const QImage image = withPalette(WindowPicture(*window));
        QImageWriter writer(FOptions.Output, "png");
        writer.setQuality(0); // the strongest compression
        // A null picture is caught before the writer is used.
        if (image.isNull() || !writer.write(image)) {
            std::fprintf(stderr, "cannot save %s\n", qPrintable(FOptions.Output));
            Finish(window, 1);
            return;
        }
        std::printf("saved %s (%dx%d), view at (%d, %d)\n", qPrintable(FOptions.Output), image.width(),
                    image.height(), window->edX->value(), window->edY->value());
        Finish(window, 0);
    }

    // The window with the map view's frame laid in opaque: the frame's alpha channel holds what
    // blending left there (below 1 under translucent statics), which a window grab would
    // otherwise read as premultiplied colour.
    static QImage WindowPicture(TfrmMain& AWindow) {
        QImage picture = AWindow.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage frame = AWindow.oglGameWindow->grabFramebuffer();
        // Without a frame the plain window grab is still usable.
        if (frame.isNull())
            return picture;
        // The conversion settles the layout at 32 bits a pixel. The reinterpretation then only
        // relabels the pixels, leaving the colour bytes untouched, and needs both formats to have
        // the same depth.
        frame = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        frame.reinterpretAsFormat(QImage::Format_RGB32);
        QPainter painter(&picture);
        // The frame is scaled into the widget's rectangle within the window, so its pixel size
        // need not equal the widget's size.
        painter.drawImage(
            QRect(AWindow.oglGameWindow->mapTo(&AWindow, QPoint(0, 0)), AWindow.oglGameWindow->size()),
            frame);
        return picture;
    }

    static bool ViewBlocksCached(TfrmMain& AWindow) {
        // The visible range is read only after the screen buffer is reported as built.
        if (!AWindow.ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Built))
            return false;
        auto* landscape = GameResources ? GameResources->LandscapeAs<TLandscape>() : nullptr;
        if (!landscape)
            return false;
        const TVisibleRange& range = AWindow.VisibleRange();
        const int x = AWindow.edX->value();
        const int y = AWindow.edY->value();
        // Cells are divided by 8 to get blocks, with both ends included: y 100 with offsets -20
        // and 20 covers cells 80 to 120, hence blocks 10 to 15. One absent block is enough to keep
        // Poll waiting.
        for (int by = (y + range.LowOffsetY) / 8; by <= (y + range.HighOffsetY) / 8; ++by)
            for (int bx = (x + range.LowOffsetX) / 8; bx <= (x + range.HighOffsetX) / 8; ++bx)
                if (!landscape->GetMapBlock(uint16_t(bx), uint16_t(by)))
                    return false;
        return true;
    }

    // The result is stored before the close, because main reads it once the program has ended.
    void Finish(TfrmMain* AWindow, int AResult) {
        *FOptions.Result = AResult;
        // Closing the main window ends the program.
        AWindow->close();
    }

    Options FOptions;
    bool FLoginShown = false;
    QElapsedTimer FClock;
    // Counts the polls that found the view moved and its blocks present.
    int FSettledPolls = 0;
    bool FTypedPosition = false;
};

} // namespace

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    InstallMessageBoxes();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Saves a picture of the demo after the login"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port of the demo map server."),
                      QStringLiteral("port"), QStringLiteral("2597")});
    parser.addOption(
        {QStringLiteral("data"), QStringLiteral("The demo's game data folder."), QStringLiteral("folder")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("The PNG to write."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Main window size (default 1280x800)."),
                      QStringLiteral("WxH"), QStringLiteral("1280x800")});
    parser.addOption({QStringLiteral("resources"), QStringLiteral("The program's resource file."),
                      QStringLiteral("file"), QStringLiteral(VELLMAR_RESOURCE_FILE)});
    // Ends the process itself for the help option or an unknown option, so the code below sees
    // only parsed input.
    parser.process(application);

    Options options;
    options.Login.Host = QStringLiteral("127.0.0.1");
    options.Login.Port = uint16_t(parser.value(QStringLiteral("port")).toUInt());
    options.Login.Username = QStringLiteral("demo");
    options.Login.Password = QStringLiteral("demo");
    options.Login.DataDir = parser.value(QStringLiteral("data"));
    options.Output = parser.value(QStringLiteral("out"));
    const QStringList size = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
    // Text without exactly one x falls back to the default size. A part that is not a number
    // becomes 0, as in 1280xabc, and the empty size is then refused below with exit code 2.
    options.WindowSize = size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize(1280, 800);
    if (options.Login.DataDir.isEmpty() || options.Output.isEmpty() || options.WindowSize.isEmpty()) {
        std::fprintf(stderr, "--data and --out are needed\n");
        return 2;
    }

    // Starts as a failure, so a run that ends before Finish, such as one whose login does not
    // succeed, does not report success.
    int result = 1;
    options.Result = &result;
    TStartupParts parts = DefaultStartupParts();
    parts.ResourceFile = parser.value(QStringLiteral("resources"));
    // The lambda refers to the local options, which stay alive throughout RunProgram.
    parts.CreateFrontEnd = [&] { return std::make_unique<ScreenshotFrontEnd>(options); };
    const int exitCode = RunProgram(application, parts);
    // The program's own failure code wins; the picture's result counts only after a normal exit.
    return exitCode != 0 ? exitCode : result;
}
