// The sheet window's costs for the largest sheet, snsFinalFantasy3 (about
// 36 KB, 644 entries): reading and rendering its document, and everything
// between a double-click on its row and the window shown with its document
// laid out. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <memory>

#include "catalogue/catalogue.h"
#include "rtf/reader.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/rich_text_view.h"
#include "ui/toolkit/rtf_to_qt.h"

namespace {

using namespace quorvantis;
using namespace quorvantis::ui;

constexpr std::string_view kLargest = "snsFinalFantasy3";

std::string_view largestSheet() { return Catalogue::instance().entryByKey(kLargest)->document; }

// The document model into a QTextDocument.
void BM_RenderLargestSheet(benchmark::State& state) {
    const rtf::Document model = rtf::parse(largestSheet());
    for (auto _ : state) {
        QTextDocument document;
        toolkit::renderRtf(model, document);
        benchmark::DoNotOptimize(document.blockCount());
    }
}
BENCHMARK(BM_RenderLargestSheet)->Unit(benchmark::kMillisecond);

// Laying the rendered document out at the view's width, all of it.
void BM_LayOutLargestSheet(benchmark::State& state) {
    const rtf::Document model = rtf::parse(largestSheet());
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<QTextDocument>();
        toolkit::renderRtf(model, *document);
        state.ResumeTiming();
        document->setTextWidth(719);
        benchmark::DoNotOptimize(document->documentLayout()->documentSize());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayOutLargestSheet)->Unit(benchmark::kMillisecond);

// What a double-click on the row does after resolving it: openSheet builds
// the window, loads the sheet and shows it (modeless, so that the call
// returns), then the document is laid out whole.
void BM_OpenLargestSheetWindow(benchmark::State& state) {
    QWidget mainWindow;
    mainWindow.move(40, 30);
    for (auto _ : state) {
        openSheet(kLargest, WindowMode::Modeless, &mainWindow);
        SheetWindow* window = openSheetWindow(kLargest);
        benchmark::DoNotOptimize(window->view()->document()->documentLayout()->documentSize());
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLargestSheetWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    toolkit::installFonts();
    Catalogue::instance();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
